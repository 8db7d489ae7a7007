/*
 * Runs a table of byte strings through VisibleText and compares each result with the text
 * expected. Printable ASCII and well-formed visible characters are to come back unchanged, while
 * control, invisible and malformed bytes are to come back as \xHH with upper-case digits.
 */
#include "core/VisibleText.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TVisibleCase {
    const char* name;
    // A std::string, so that a row can hold a NUL: NulByte gives the length 3, without which its
    // text would end after "a".
    std::string bytes;
    std::string shown;
};

class TVisibleText : public testing::TestWithParam<TVisibleCase> { };

TEST_P(TVisibleText, ShowsEveryByte)
{
    EXPECT_EQ(::VisibleText(GetParam().bytes), GetParam().shown);
}

// Literals are split where a digit follows a hex escape, since such an escape takes in all the hex
// digits after it: "\xBF" "1" is two bytes, "\xBF1" a single escape out of range.
const TVisibleCase VisibleCases[] = {
        {"PrintableAscii", "x2 -$", "x2 -$"},
        {"AccentedLetter", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {"FourByteCharacter", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"ByteOrderMarkBeforeNumber",
         "\xEF\xBB\xBF"
         "1",
         "\\xEF\\xBB\\xBF1"},
        {"NoBreakSpace", "1\xC2\xA0", "1\\xC2\\xA0"},
        {"SoftHyphen", "\xC2\xAD", "\\xC2\\xAD"},
        {"C1Control", "\xC2\x85", "\\xC2\\x85"},
        {"ZeroWidthSpace", "\xE2\x80\x8B", "\\xE2\\x80\\x8B"},
        {"WordJoiner", "\xE2\x81\xA0", "\\xE2\\x81\\xA0"},
        {"VariationSelector", "\xEF\xB8\x8F", "\\xEF\\xB8\\x8F"},
        {"Tag", "\xF3\xA0\x81\x81", "\\xF3\\xA0\\x81\\x81"},
        {"TokenPads",
         "5\x1E\x1F"
         "6",
         "5\\x1E\\x1F6"},
        {"Delete", "\x7F", "\\x7F"},
        {"NulByte", std::string("a\0b", 3), "a\\x00b"},
        {"LoneContinuationByte", "\x80", "\\x80"},
        {"OverlongSlash", "\xC0\xAF", "\\xC0\\xAF"},
        {"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"BeyondUnicode", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"CutSequenceThenDigit",
         "\xE2\x82"
         "1",
         "\\xE2\\x821"},
        {"Latin1Byte", "caf\xE9", "caf\\xE9"},
};

INSTANTIATE_TEST_SUITE_P(Table, TVisibleText, testing::ValuesIn(VisibleCases), RowName);

} // namespace
