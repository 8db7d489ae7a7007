#include "core/ControlBytes.h"

#include <cstring>

namespace {

constexpr std::uint64_t EveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t HighBits = EveryByte * 0x80U;

// Whether any byte of `word` is above `limit` (limit at most 127). Adding 127 - limit
// to a byte below 128 sets its high bit exactly when the byte is above the limit;
// or-ing the word itself catches bytes from 128 on, whose sums may carry into the next
// byte, but then the answer is yes whatever the carry did.
bool HasByteAbove(std::uint64_t word, std::uint8_t limit)
{
    return ((word + EveryByte * (127U - limit)) | word) & HighBits;
}

} // namespace

const std::uint8_t* SkipControlSeparators(const std::uint8_t* begin, const std::uint8_t* end)
{
    constexpr std::uint8_t LastControl = FirstTokenByte - 1;
    while (end - begin >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, begin, sizeof word);
        if (HasByteAbove(word, LastControl)) {
            break;
        }
        begin += 8;
    }
    while (begin != end && IsControlSeparator(*begin)) {
        ++begin;
    }
    return begin;
}
