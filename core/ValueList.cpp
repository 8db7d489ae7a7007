#include "core/ValueList.h"

#include "core/ValueListInput.h"
#include "core/ValueListReading.h"

void ReadValueList(const std::filesystem::path& path, TValueBuffer& buffer, const TValueSink& sink)
{
    TValueListInput input(path);
    ReadValues(input, path, buffer, sink);
}
