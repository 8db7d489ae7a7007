#include "TextPosition.h"

namespace {

constexpr std::uint8_t LineFeed = '\n';
constexpr std::uint8_t CarriageReturn = '\r';

bool EndsLine(std::uint8_t byte)
{
    return byte == LineFeed || byte == CarriageReturn;
}

} // namespace

void TTextPositionCounter::Count(const std::uint8_t* begin, const std::uint8_t* end)
{
    if (begin == end) {
        return;
    }
    // Line ends are counted without a branch per byte, so that long runs of padding
    // cost about what skipping them costs: every CR ends a line, and so does every LF
    // that does not follow a CR.
    std::uint64_t lineEnds = 0;
    bool previousIsCarriageReturn = afterCarriageReturn_;
    for (const std::uint8_t* byte = begin; byte != end; ++byte) {
        const bool isCarriageReturn = *byte == CarriageReturn;
        lineEnds += static_cast<std::uint64_t>(isCarriageReturn
                                               | (*byte == LineFeed && !previousIsCarriageReturn));
        previousIsCarriageReturn = isCarriageReturn;
    }
    afterCarriageReturn_ = previousIsCarriageReturn;

    const std::uint8_t* lastLineEnd = end;
    while (lastLineEnd != begin && !EndsLine(*(lastLineEnd - 1))) {
        --lastLineEnd;
    }
    const auto afterLastLineEnd = static_cast<std::uint64_t>(end - lastLineEnd);
    if (lastLineEnd == begin) {
        next_.column += afterLastLineEnd;
        return;
    }
    next_.line += lineEnds;
    next_.column = 1 + afterLastLineEnd;
}
