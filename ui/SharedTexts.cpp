#include "ui/SharedTexts.h"

#include <charconv>
#include <new>

namespace {

std::string FailureMessage(const std::exception_ptr& failure)
{
    // The handler for std::bad_alloc must precede the one for its base std::exception, or what()
    // would be shown instead. The failure must not be null.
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
    return WithNonBreakingGuillemetSpaces(FailureMessage(failure)) + '.';
}

std::string WithNonBreakingGuillemetSpaces(std::string text)
{
    static constexpr std::string_view Space = " ";
    static constexpr std::string_view NoBreakSpace = "\u00A0";
    static constexpr std::string_view Opening = "«";
    static constexpr std::string_view Closing = "»";
    std::string spaced;
    spaced.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view rest = std::string_view(text).substr(at);
        if (rest.starts_with(Opening) && rest.substr(Opening.size()).starts_with(Space)) {
            spaced.append(Opening).append(NoBreakSpace);
            at += Opening.size() + Space.size();
        } else if (rest.starts_with(Space) && rest.substr(Space.size()).starts_with(Closing)) {
            spaced.append(NoBreakSpace).append(Closing);
            at += Space.size() + Closing.size();
        } else {
            // Copying one byte at a time keeps longer characters whole, since no match can start
            // inside a UTF-8 sequence.
            spaced += text[at];
            ++at;
        }
    }
    return spaced;
}

std::u16string ApplicationTitleFrom(std::u16string_view programPath, const TLowerCase& lowerCase)
{
    const std::size_t folderEnd = programPath.find_last_of(u"/\\");
    const std::u16string_view fileName = folderEnd == std::u16string_view::npos
            ? programPath
            : programPath.substr(folderEnd + 1);
    // Without a period, find returns npos and the whole name stays; ".profile" leaves nothing,
    // hence an empty title.
    const std::u16string_view name = fileName.substr(0, fileName.find(u'.'));
    if (name.empty())
        return {};
    const std::size_t firstLength = name.size() > 1 && IsHighSurrogate(name[0]) ? 2 : 1;
    return std::u16string(name.substr(0, firstLength)) + lowerCase(name.substr(firstLength));
}

void TListingText::Add(std::uint8_t value)
{
    // Three digits suffice, as the largest value is 255.
    char digits[3];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    if (!lines_.empty())
        lines_ += '\n';
    lines_.append(digits, end);
}
