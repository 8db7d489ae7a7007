#pragma once

#include <cstdint>

// Bytes 0 to 29 separate tokens and are dropped, however many stand in a row.
inline constexpr std::uint8_t FirstTokenByte = 30;

inline bool IsControlSeparator(std::uint8_t byte)
{
    return byte < FirstTokenByte;
}

// The first byte in [begin, end) that is not a control separator, or end. Looks at
// eight bytes at a time, since value lists padded with long runs of tabs and line
// breaks are read at the speed this allows.
const std::uint8_t* SkipControlSeparators(const std::uint8_t* begin, const std::uint8_t* end);
