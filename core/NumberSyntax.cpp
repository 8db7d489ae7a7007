/*
 * Turns a token's text into a number, and a number into its byte. ParseNumber takes off the "$" or
 * the sign, has ParseDigits check and convert the rest, then applies the limit of that form; a
 * refusal at either step comes back as nullopt. LowByte is independent of this and cannot fail.
 */
#include "core/NumberSyntax.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::uint64_t LargestDecimal = 2147483647;
constexpr std::uint64_t LargestHexadecimal = 0xFFFFFFFF;

bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexadecimalDigit(char c)
{
    return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// from_chars alone would accept a prefix and stop at the first stranger, so every
// character is checked to be a digit first.
std::optional<std::uint64_t> ParseDigits(std::string_view digits, int base, bool (*isDigit)(char))
{
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit)) {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    // A magnitude beyond 64 bits is refused here; a smaller one such as 4294967296 passes and is
    // left to the caller's limit.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return magnitude;
}

} // namespace

std::optional<std::int64_t> ParseNumber(std::string_view trimmed)
{
    if (trimmed.starts_with('$')) {
        const auto pattern = ParseDigits(trimmed.substr(1), 16, IsHexadecimalDigit);
        if (!pattern || *pattern > LargestHexadecimal) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(*pattern);
    }
    const bool negative = trimmed.starts_with('-');
    if (negative || trimmed.starts_with('+')) {
        // One sign at most is removed: "+-5" leaves "-5", which ParseDigits refuses, like the
        // empty text left by a lone "+".
        trimmed.remove_prefix(1);
    }
    const auto magnitude = ParseDigits(trimmed, 10, IsDecimalDigit);
    // Checked before the sign is applied, so -2147483648 is refused too.
    if (!magnitude || *magnitude > LargestDecimal) {
        return std::nullopt;
    }
    const auto number = static_cast<std::int64_t>(*magnitude);
    return negative ? -number : number;
}

std::uint8_t LowByte(std::int64_t number)
{
    // The unsigned conversion wraps modulo 2^64, which keeps the low bits: -300 gives 212.
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(number) & 0xFFU);
}
