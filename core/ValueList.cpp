#include "ValueList.h"

#include "ValueListInput.h"
#include "ValueListReading.h"

void ReadValueList(const std::filesystem::path& path, TValueBuffer& buffer, const TValueSink& sink)
{
    TValueListInput input(path);
    ReadValues(input, path, buffer, sink);
}
