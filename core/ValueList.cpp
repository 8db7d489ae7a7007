#include "ValueList.h"
#include "ConvertErrors.h"

void ReadValueList(const std::string&, TValueBuffer&, const TValueSink&) {
    throw EFileError("not built yet");
}
