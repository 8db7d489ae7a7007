#include "SharedTexts.h"

#include <charconv>
#include <new>

namespace {

std::string FailureMessage(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return std::string(OutOfMemoryMessage);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return std::string(UnexpectedFailureMessage);
    }
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

} // namespace

std::string ErrorBoxText(const std::exception_ptr& failure)
{
    return FailureMessage(failure) + '.';
}

std::u16string ApplicationTitleFrom(std::u16string_view programPath, const TLowerCase& lowerCase)
{
    const std::size_t folderEnd = programPath.find_last_of(u"/\\");
    const std::u16string_view fileName = folderEnd == std::u16string_view::npos
            ? programPath
            : programPath.substr(folderEnd + 1);
    const std::u16string_view name = fileName.substr(0, fileName.find(u'.'));
    if (name.empty())
        return {};
    const std::size_t firstLength = name.size() > 1 && IsHighSurrogate(name[0]) ? 2 : 1;
    return std::u16string(name.substr(0, firstLength)) + lowerCase(name.substr(firstLength));
}

void TListingText::Add(std::uint8_t value)
{
    char digits[3];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    if (!lines_.empty())
        lines_ += '\n';
    lines_.append(digits, end);
}
