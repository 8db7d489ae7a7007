#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Converts a trimmed token to its number: a decimal integer with at most one leading
// "+" or "-" (-2147483647 to 2147483647), or "$" and hexadecimal digits (0 to
// FFFFFFFF, a 32-bit pattern). Leading zeros are allowed in both forms. Returns
// nullopt for anything else, out-of-range numbers and the empty text included.
std::optional<std::int64_t> ParseNumber(std::string_view trimmed);

// The low 8 bits of `number` in two's complement: 300 gives 44, -1 gives 255.
std::uint8_t LowByte(std::int64_t number);
