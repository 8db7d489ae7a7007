#include "core/ValueList.h"
#include "core/ConvertErrors.h"
#include "core/StandardStreams.h"
#include "tests/core/ListTestFiles.h"
#include "tests/core/TestFiles.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

// The reader's table, read from a file and from standard input: both readers take the
// same rules, and a row that one of them broke would show it here.

namespace {

enum class TOutcome { Read, ConvertError, TooManyValues };

struct TReadCase {
    const char* name;
    std::string input;
    std::vector<int> values; // stored before the end or the failing token
    TOutcome outcome = TOutcome::Read;
    std::string shownToken{}; // what the message shows between the apostrophes
    // Added to the file at the first value. Only a file can grow while it is read: a
    // row with this is not run on standard input.
    std::string appendedWhileRead{};
    std::optional<TPlatformFeature> needs = std::nullopt;
    bool appendedAtEveryValue = false; // else at the first value only
};

using TRead = std::function<void(TValueBuffer&, const TValueSink&)>;

// Reads the row's list with `read` and checks the values, the sink's calls and the
// error; messages call the list `name`.
void ExpectReading(const TReadCase& row, const std::string& name, const TRead& read)
{
    TValueBuffer buffer;
    std::vector<int> listed;
    const TValueSink sink = [&](std::uint8_t value) { listed.push_back(value); };
    try {
        read(buffer, sink);
        EXPECT_TRUE(row.outcome == TOutcome::Read) << "no error";
    } catch (const EConvertError& error) {
        EXPECT_TRUE(row.outcome == TOutcome::ConvertError) << "a conversion error";
        EXPECT_EQ(std::string(error.what()),
                  "'" + row.shownToken + "' n'est pas une valeur entière correcte");
    } catch (const ETooManyValues& error) {
        EXPECT_TRUE(row.outcome == TOutcome::TooManyValues) << "too many values";
        EXPECT_EQ(std::string(error.what()),
                  "La liste de valeurs « " + name + " » contient plus de 5000 valeurs");
    }
    EXPECT_EQ(listed, row.values) << "the sink's calls";
    const std::vector<int> stored(buffer.values.begin(), buffer.values.begin() + buffer.count);
    EXPECT_EQ(stored, row.values) << "the buffer";
}

class TReadingValues : public testing::TestWithParam<TReadCase> { };

TEST_P(TReadingValues, StoresValuesInOrderAndStopsAtMalformedToken)
{
    const auto& row = GetParam();
    if (row.needs) {
        SKIP_WITHOUT(*row.needs);
    }
    TTempFolder folder;
    const auto path = folder / "values.txt";
    WriteFileBytes(path, BytesOf(row.input));
    ExpectReading(row, path, [&](TValueBuffer& buffer, const TValueSink& sink) {
        bool first = true;
        ReadValueList(path, buffer, [&](std::uint8_t value) {
            if ((first || row.appendedAtEveryValue) && !row.appendedWhileRead.empty()) {
                std::ofstream(path, std::ios::binary | std::ios::app) << row.appendedWhileRead;
            }
            first = false;
            sink(value);
        });
    });
}

class TReadingStandardInput : public testing::TestWithParam<std::tuple<TReadCase, TPieces>> { };

TEST_P(TReadingStandardInput, StoresValuesInOrderAndStopsAtMalformedToken)
{
    const auto& [row, pieces] = GetParam();
    if (!row.appendedWhileRead.empty()) {
        GTEST_SKIP() << "only a file can grow while it is read";
    }
    // A read that waits for a writer that never comes ends the test program.
    const TTimeBound bound(30);
    TStandardInputPipe input(BytesOf(row.input), pieces.size);
    ExpectReading(row, "-", [](TValueBuffer& buffer, const TValueSink& sink) {
        ReadValueListFromStandardInput("-", buffer, sink);
    });
}

const std::string ManyPads(100000, '\x1E');

// The values 0 to count - 1 written with 14 digits, one a line: a list of 5000 is
// longer than one read of standard input and than a pipe's buffer.
std::string FourteenDigitLines(int count)
{
    std::string lines;
    char line[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "%014d\n", i);
        lines += line;
    }
    return lines;
}

const TReadCase ReadCases[] = {
        {"SpacesThenCrLf", "12 34 56\r\n", {12, 34, 56}},
        {"EmptyLineBetweenCrLf", "1\r\n\r\n2\r\n", {1, 2}},
        {"RunOfTabs", "7\t\t8\n", {7, 8}},
        {"CarriageReturnsOnly", "1\r2\r", {1, 2}},
        {"EveryControlByteSeparates",
         std::string("1\0"
                     "2\x1D"
                     "3\x0B"
                     "4\x0C",
                     8),
         {1, 2, 3, 4}},
        {"SpaceBeforeLineEnd", "12 \r\n", {12}},
        {"StoredLowBits", "300 -1 $ff $FF +5 ", {44, 255, 255, 255, 5}},
        {"SmallestDecimalAndTopBit", "-2147483647 $80000000 ", {1, 0}},
        {"LastTokenWithoutSeparator", "1 2", {1, 2}},
        {"LastTokenEndsWithSpace", "5 ", {5}},
        {"EmptyFile", "", {}},
        {"OnlyLineBreaks", "\n\t\r\n", {}},
        {"PadsTrimmedAtBothEnds",
         "\x1E"
         "5\x1F\n",
         {5}},
        {"LongPaddingTrimmed", ManyPads + "9" + ManyPads + " ", {9}},
        {"LongLeadingZeros", std::string(100000, '0') + "7\n", {7}},
        {"LongLeadingZerosAfterDollar", "$" + std::string(100000, '0') + "FFFFFFFF\n", {255}},
        {"LongLeadingZerosAfterMinus", "-" + std::string(100000, '0') + "2147483647\n", {1}},
        {"TwoSpacesMakeEmptyToken", "1  2\n", {1}, TOutcome::ConvertError, ""},
        {"SpaceAtStartOfFile", " 1\n", {}, TOutcome::ConvertError, ""},
        {"LoneSpaceAtEndOfFile", "1\n ", {1}, TOutcome::ConvertError, ""},
        {"OnlyPads", "4 \x1E\x1F\n", {4}, TOutcome::ConvertError, ""},
        {"MalformedSecondToken", "1 x2 3 ", {1}, TOutcome::ConvertError, "x2"},
        {"MalformedThirdToken", "10\n20\n3O\n40\n", {10, 20}, TOutcome::ConvertError, "3O"},
        {"PadInsideToken",
         "5\x1E"
         "6\n",
         {},
         TOutcome::ConvertError,
         "5\\x1E6"},
        {"ZeroPadZero",
         "0\x1E"
         "0\n",
         {},
         TOutcome::ConvertError,
         "0\\x1E0"},
        {"ByteOrderMarkShown",
         "\xEF\xBB\xBF"
         "1\n",
         {},
         TOutcome::ConvertError,
         "\\xEF\\xBB\\xBF1"},
        {"NoBreakSpaceShown", "8 1\xC2\xA0\n", {8}, TOutcome::ConvertError, "1\\xC2\\xA0"},
        {"AccentedLetterShown", "\xC3\xA9\n", {}, TOutcome::ConvertError, "\xC3\xA9"},
        {"DeleteByteShown", "1\x7F\n", {}, TOutcome::ConvertError, "1\\x7F"},
        {"OutOfRangeDecimal", "2147483648 ", {}, TOutcome::ConvertError, "2147483648"},
        {"SmallestInt32", "-2147483648 ", {}, TOutcome::ConvertError, "-2147483648"},
        {"SignBeforeDollar", "-$5 ", {}, TOutcome::ConvertError, "-$5"},
        {"LongLeadingZerosTooLarge",
         std::string(100000, '0') + "2147483648\n",
         {},
         TOutcome::ConvertError,
         std::string(256, '0') + "[… 99754 octets de plus]"},
        {"LongPaddingAroundMalformed",
         ManyPads + "x" + ManyPads + " ",
         {},
         TOutcome::ConvertError,
         "x"},
        {"LongMalformedShowsItsStart",
         "x" + std::string(300, '7') + "\n",
         {},
         TOutcome::ConvertError,
         "x" + std::string(255, '7') + "[… 45 octets de plus]"},
        {"LongTokenLeavesNoNoteOnTheNext",
         std::string(300, '0') + "5 y\n",
         {5},
         TOutcome::ConvertError,
         "y"},
        {"MaxValuesThenEmptyLines", ValueLines(MaxValues) + "\n\n", ValuesOfLines(MaxValues)},
        {"MoreThanMaxValues", ValueLines(MaxValues + 1), ValuesOfLines(MaxValues),
         TOutcome::TooManyValues},
        {"FourteenDigitValuesLongerThanOneRead", FourteenDigitLines(MaxValues),
         ValuesOfLines(MaxValues)},
        {"MalformedAfterMaxValuesIsAConversionError", ValueLines(MaxValues) + "x\n",
         ValuesOfLines(MaxValues), TOutcome::ConvertError, "x"},
        {"OverlongSlashShownEscaped",
         "\xE0\x80\xAF\n",
         {},
         TOutcome::ConvertError,
         "\\xE0\\x80\\xAF"},
        {"NonCharacterShownEscaped",
         "\xEF\xBF\xBF\n",
         {},
         TOutcome::ConvertError,
         "\\xEF\\xBF\\xBF"},
        // File only: the list grows while it is read.
        {"ListGrowingWhileReadIsReadToItsNewEnd",
         "1 2 ",
         {1, 2, 3, 4},
         TOutcome::Read,
         "",
         "3 4 ",
         TPlatformFeature::WritingWhileRead},
        // File only. Another program appending for ever must not keep the reader reading
        // for ever: the list ends at its size when that is reached a second time.
        {"ListGrowingAtEveryValueIsReadToAnEnd",
         "1 ",
         {1, 2},
         TOutcome::Read,
         "",
         "2 ",
         TPlatformFeature::WritingWhileRead,
         true},
        {"ManyUnitSeparatorPadsAroundANumber",
         std::string(40, '\x1F') + "5" + std::string(40, '\x1F') + "\n",
         {5}},
        {"PadThenLeadingZeros", "\x1E" + std::string(100, '0') + "7\n", {7}},
        // The longest valid token once its pads are dropped.
        {"PaddedSmallestDecimalWithLeadingZero", "\x1E-02147483647\x1F ", {1}},
        {"LongMalformedWithPadInside",
         "x" + std::string(300, '7') + "\x1E" + "7\n",
         {},
         TOutcome::ConvertError,
         "x" + std::string(255, '7') + "[… 47 octets de plus]"},
        {"LongMalformedThenPadding",
         "x" + std::string(300, '7') + ManyPads + " ",
         {},
         TOutcome::ConvertError,
         "x" + std::string(255, '7') + "[… 45 octets de plus]"},
};

INSTANTIATE_TEST_SUITE_P(Table, TReadingValues, testing::ValuesIn(ReadCases), RowName);
INSTANTIATE_TEST_SUITE_P(Table, TReadingStandardInput,
                         testing::Combine(testing::ValuesIn(ReadCases), testing::ValuesIn(Pieces)),
                         CrossedRowName);

} // namespace
