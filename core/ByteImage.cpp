#include "ByteImage.h"
#include "ConvertErrors.h"

void WriteByteImage(const std::string&, const TValueBuffer&, const TValueSink&) {
    throw EFileError("not built yet");
}
