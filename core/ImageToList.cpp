#include "core/ImageToList.h"

#include "core/ConvertErrors.h"
#include "core/ImageFile.h"
#include "core/Messages.h"
#include "core/StandardStreamAccess.h"
#include "core/ValueListFile.h"

#include <charconv>
#include <optional>

namespace {

// Fills `buffer` with what `read` gives, up to its end; false when a byte is left past
// MaxValues. One byte more is asked for, never the rest: an image of any size, or a pipe
// without end, costs no more than a full buffer.
template <typename TRead>
bool FillBuffer(TValueBuffer& buffer, TRead read)
{
    std::span<std::uint8_t> free(buffer.values);
    while (!free.empty()) {
        const std::size_t count = read(free);
        if (count == 0) {
            break;
        }
        free = free.subspan(count);
    }
    buffer.count = static_cast<std::int32_t>(buffer.values.size() - free.size());
    if (!free.empty()) {
        return true;
    }
    std::uint8_t past = 0;
    return read(std::span<std::uint8_t>(&past, 1)) == 0;
}

TImageBytes BytesOf(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace

void ReadByteImage(const std::filesystem::path& path, TValueBuffer& buffer)
{
    TValueListFile file(path, {CannotOpenImageMessage, CannotReadImageMessage});
    if (!FillBuffer(buffer, [&file](std::span<std::uint8_t> into) { return file.Read(into); })) {
        // The size said is the file's now; one that shrank meanwhile is only known to
        // have had more.
        const std::int64_t size = file.Size();
        throw ETooManyValues(
                ImageTooLargeMessage(path, size > MaxValues ? std::optional(size) : std::nullopt));
    }
}

void ReadByteImageFromStandardInput(const std::filesystem::path& name, TValueBuffer& buffer)
{
    if (!FillBuffer(buffer, [&name](std::span<std::uint8_t> into) {
            return ReadStandardInput(into, name, {CannotOpenImageMessage, CannotReadImageMessage});
        })) {
        throw ETooManyValues(ImageTooLargeMessage(name, std::nullopt));
    }
}

std::string ValueListText(const TValueBuffer& buffer, std::string_view lineEnd)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(buffer.count) * (3 + lineEnd.size()));
    for (std::int32_t index = 0; index < buffer.count; ++index) {
        char digits[3];
        const auto end = std::to_chars(std::begin(digits), std::end(digits),
                                       buffer.values[static_cast<std::size_t>(index)])
                                 .ptr;
        text.append(digits, end);
        text += lineEnd;
    }
    return text;
}

void WriteValueList(const std::filesystem::path& path, const TValueBuffer& buffer,
                    std::string_view lineEnd)
{
    WriteImageFile(path, BytesOf(ValueListText(buffer, lineEnd)));
}

void WriteValueListToStandardOutput(const std::filesystem::path& name, const TValueBuffer& buffer,
                                    std::string_view lineEnd)
{
    WriteStandardOutput(BytesOf(ValueListText(buffer, lineEnd)), name);
}
