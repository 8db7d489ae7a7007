#include "core/Token.h"

#include "core/ConvertErrors.h"
#include "core/Messages.h"
#include "core/NumberSyntax.h"
#include "core/VisibleText.h"

#include <string_view>

namespace {

constexpr std::uint8_t LastBlank = 32; // trimming removes this byte and all below it

bool IsBlank(std::uint8_t byte)
{
    return byte <= LastBlank;
}

// Bytes 30 and 31 are the only ones below the space that a token can hold.
bool IsPad(char c)
{
    return c == '\x1E' || c == '\x1F';
}

std::string_view TrimEnd(std::string_view text)
{
    while (!text.empty() && IsBlank(static_cast<std::uint8_t>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(static_cast<std::uint8_t>(text.front()))) {
        text.remove_prefix(1);
    }
    return TrimEnd(text);
}

} // namespace

void TToken::Clear()
{
    length_ = 0;
    shown_.clear();
    notShown_ = 0;
    notShownBlankRun_ = 0;
    folded_.clear();
    foldedOverflow_ = false;
}

void TToken::Append(std::uint8_t byte)
{
    ++length_;
    const char c = static_cast<char>(byte);

    if (shown_.size() < ShownLimit) {
        if (!shown_.empty() || !IsBlank(byte)) {
            shown_ += c;
        }
    } else {
        ++notShown_;
        notShownBlankRun_ = IsBlank(byte) ? notShownBlankRun_ + 1 : 0;
    }

    // A run of pads means what one pad means: trimmed at either end, fatal inside.
    // Zeros that follow a leading zero do not change the number.
    if (foldedOverflow_ || (IsPad(c) && !folded_.empty() && IsPad(folded_.back()))
        || (c == '0' && IsLeadingZeroRun())) {
        return;
    }
    if (folded_.size() == FoldedLimit) {
        foldedOverflow_ = true;
        return;
    }
    folded_ += c;
}

bool TToken::IsLeadingZeroRun() const
{
    std::string_view text = folded_;
    if (!text.empty() && IsPad(text.front())) {
        text.remove_prefix(1);
    }
    return text == "0" || text == "+0" || text == "-0" || text == "$0";
}

std::optional<std::int64_t> TToken::Number() const
{
    if (foldedOverflow_) {
        return std::nullopt;
    }
    return ParseNumber(Trim(folded_));
}

std::string TToken::Shown() const
{
    const std::uint64_t cutOff = notShown_ - notShownBlankRun_;
    if (cutOff == 0) {
        return VisibleText(TrimEnd(shown_));
    }
    return VisibleText(shown_) + CutOffNote(cutOff);
}

void StoreToken(const TToken& token, TTextPosition position, const std::filesystem::path& name,
                TValueBuffer& buffer, const TValueSink& sink)
{
    const auto number = token.Number();
    if (!number) {
        throw EConvertError(NotAnIntegerMessage(token.Shown()), position);
    }
    if (buffer.count >= MaxValues) {
        throw ETooManyValues(TooManyValuesMessage(name), position);
    }
    const std::uint8_t value = LowByte(*number);
    buffer.values[static_cast<std::size_t>(buffer.count)] = value;
    ++buffer.count;
    if (sink) {
        sink(value);
    }
}
