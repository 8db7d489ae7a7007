#include "core/ByteImage.h"

#include "core/ImageFile.h"

#include <cassert>
#include <vector>

void WriteByteImage(const std::filesystem::path& path, const TValueBuffer& buffer,
                    const TValueSink& sink)
{
    assert(buffer.count >= 0 && buffer.count <= MaxValues);
    // Every byte is listed before any is written, so the caller lists them all even
    // when the file then cannot be written. The copy guarantees that what is written
    // is what was listed, whatever the sink does.
    const std::vector<std::uint8_t> bytes(buffer.values.begin(),
                                          buffer.values.begin() + buffer.count);
    if (sink) {
        for (const std::uint8_t byte : bytes) {
            sink(byte);
        }
    }
    WriteImageFile(path, bytes);
}
