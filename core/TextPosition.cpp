#include "core/TextPosition.h"

#include <bit>
#include <cstring>

namespace {

constexpr std::uint8_t LineFeed = '\n';
constexpr std::uint8_t CarriageReturn = '\r';

constexpr std::uint64_t EveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t LowBits = EveryByte * 0x7FU;
constexpr std::uint64_t FirstByteHighBit = 0x80U;

// The high bit of each byte of `word` that equals `byte`, and no other bit: a byte of
// the difference that is zero is the only one whose low bits carry nothing into its high
// bit and whose high bit is clear.
std::uint64_t BytesEqual(std::uint64_t word, std::uint8_t byte)
{
    const std::uint64_t difference = word ^ (EveryByte * byte);
    return ~(((difference & LowBits) + LowBits) | difference | LowBits);
}

// How many bytes of `mask`, made by BytesEqual, have their high bit set: a multiply
// sums them into the top byte, cheaper than a population count on processors without
// its instruction.
std::uint64_t CountBytes(std::uint64_t mask)
{
    return ((mask >> 7) * EveryByte) >> 56;
}

} // namespace

void TTextPositionCounter::Count(const std::uint8_t* begin, const std::uint8_t* end)
{
    // Every CR ends a line, and so does every LF but one right after a CR.
    std::uint64_t lineEnds = 0;
    bool afterCarriageReturn = afterCarriageReturn_;
    // The last word that holds a line end, and where they stand in it.
    const std::uint8_t* lastEndsWord = nullptr;
    std::uint64_t lastEnds = 0;
    const std::uint8_t* byte = begin;
    // Eight bytes at a time, as the separators are skipped, so that long runs of them
    // cost about what skipping them costs. The bytes of a word stand in it lowest first.
    if constexpr (std::endian::native == std::endian::little) {
        for (; end - byte >= 8; byte += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, byte, sizeof word);
            const std::uint64_t carriageReturns = BytesEqual(word, CarriageReturn);
            const std::uint64_t lineFeeds = BytesEqual(word, LineFeed);
            const std::uint64_t ends = carriageReturns | lineFeeds;
            if (ends != 0) {
                const std::uint64_t carriageReturnBefore =
                        carriageReturns << 8 | (afterCarriageReturn ? FirstByteHighBit : 0U);
                lineEnds += CountBytes(carriageReturns | (lineFeeds & ~carriageReturnBefore));
                lastEndsWord = byte;
                lastEnds = ends;
            }
            afterCarriageReturn = (carriageReturns >> 63) != 0;
        }
    }
    const std::uint8_t* afterLastLineEnd = lastEndsWord == nullptr
            ? nullptr
            : lastEndsWord + (63 - std::countl_zero(lastEnds)) / 8 + 1;
    for (; byte != end; ++byte) {
        const bool isCarriageReturn = *byte == CarriageReturn;
        if (isCarriageReturn || *byte == LineFeed) {
            if (isCarriageReturn || !afterCarriageReturn) {
                ++lineEnds;
            }
            afterLastLineEnd = byte + 1;
        }
        afterCarriageReturn = isCarriageReturn;
    }
    afterCarriageReturn_ = afterCarriageReturn;

    if (afterLastLineEnd == nullptr) {
        next_.column += static_cast<std::uint64_t>(end - begin);
        return;
    }
    next_.line += lineEnds;
    next_.column = 1 + static_cast<std::uint64_t>(end - afterLastLineEnd);
}
