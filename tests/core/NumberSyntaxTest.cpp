/*
 * Checks how one token is parsed as a decimal or $-prefixed hexadecimal number, and which byte is
 * kept of it. Each row goes through ParseNumber and, when a number is both expected and found,
 * through LowByte. A row without a number stands for a refusal.
 */
#include "core/NumberSyntax.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct TNumberCase {
    const char* name;
    std::string text;                   // a trimmed token
    // 64 bits wide so that $FFFFFFFF, which is 4294967295, and -1 both fit and stay distinct.
    std::optional<std::int64_t> number; // nullopt: refused
    std::uint8_t storedByte = 0;
};

class TNumberSyntax : public testing::TestWithParam<TNumberCase> { };

TEST_P(TNumberSyntax, ParsesOrRefuses)
{
    const auto& row = GetParam();
    const auto number = ParseNumber(row.text);
    EXPECT_EQ(number, row.number) << "text: " << row.text;
    // A refused row has no byte to compare, and a mismatch has already been reported above.
    // Testing both sides also keeps an empty `number` from being dereferenced.
    if (number && row.number) {
        EXPECT_EQ(LowByte(*number), row.storedByte);
    }
}

// Decimals run from -2147483647 to 2147483647 and hexadecimal up to $FFFFFFFF, whatever the number
// of leading zeros. The byte is the number's lowest eight bits: 300 is 256 + 44 and gives 44,
// while -2147483647 is 80000001 in 32-bit two's complement and gives 1.
const TNumberCase NumberCases[] = {
        {"Zero", "0", 0, 0},
        {"Small", "12", 12, 12},
        {"ByteMax", "255", 255, 255},
        {"ThreeHundredKeepsLowBits", "300", 300, 44},
        {"TwoFiftySixWrapsToZero", "256", 256, 0},
        {"MinusOneIsAllOnes", "-1", -1, 255},
        {"ExplicitPlus", "+5", 5, 5},
        {"MinusZero", "-0", 0, 0},
        {"LargestDecimal", "2147483647", 2147483647, 255},
        {"SmallestDecimal", "-2147483647", -2147483647, 1},
        {"LeadingZerosDoNotCountAgainstRange", std::string(40, '0') + "2147483647", 2147483647,
         255},
        {"LeadingZerosAfterSign", "-" + std::string(30, '0') + "1", -1, 255},
        {"HexLower", "$ff", 255, 255},
        {"HexUpper", "$FF", 255, 255},
        {"HexAboveByte", "$1FF", 0x1FF, 255},
        {"HexTopBit", "$80000000", 0x80000000, 0},
        {"HexLargest", "$FFFFFFFF", 0xFFFFFFFF, 255},
        {"HexLeadingZeros", "$" + std::string(30, '0') + "1a", 0x1A, 0x1A},
        {"DecimalJustAboveRange", "2147483648", std::nullopt},
        {"SmallestInt32Refused", "-2147483648", std::nullopt},
        {"FarAboveRange", "99999999999999999999999", std::nullopt},
        {"HexAbove32Bits", "$100000000", std::nullopt},
        {"SignBeforeDollar", "-$5", std::nullopt},
        {"PlusBeforeDollar", "+$5", std::nullopt},
        {"CPrefix", "0x10", std::nullopt},
        {"DecimalPoint", "1.0", std::nullopt},
        {"DigitGrouping", "1_000", std::nullopt},
        {"DoubleSign", "++1", std::nullopt},
        {"MixedSigns", "-+1", std::nullopt},
        {"LoneSign", "+", std::nullopt},
        {"LoneMinus", "-", std::nullopt},
        {"LoneDollar", "$", std::nullopt},
        {"DollarNotHex", "$g", std::nullopt},
        {"HexDigitsWithoutDollar", "ff", std::nullopt},
        {"TrailingLetter", "12a", std::nullopt},
        {"Empty", "", std::nullopt},
        {"InnerSpace", "1 2", std::nullopt},
        {"Exponent", "1e3", std::nullopt},
        {"FullWidthDigit", "\xEF\xBC\x91", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Table, TNumberSyntax, testing::ValuesIn(NumberCases), RowName);

} // namespace
