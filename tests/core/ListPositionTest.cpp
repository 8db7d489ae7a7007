// Where the reader says a wrong token stands: the line and column of its first byte,
// from a file and from standard input, across the reads that cut the list in pieces.

#include "core/ConvertErrors.h"
#include "core/StandardStreams.h"
#include "core/TextPosition.h"
#include "core/ValueList.h"
#include "tests/core/ListTestFiles.h"
#include "tests/core/TestFiles.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

namespace {

enum class TFailure { Malformed, TooManyValues };

struct TPositionCase {
    const char* name;
    std::string input;
    TTextPosition position; // of the wrong token's first byte
    TFailure failure = TFailure::Malformed;
};

using TRead = std::function<void(TValueBuffer&)>;

// Runs `read` on the row's list and expects an EListError of the row's kind at the row's position.
// Both suites below pass their own reader, so a file and standard input are held to the same
// positions.
void ExpectPosition(const TPositionCase& row, const TRead& read)
{
    TValueBuffer buffer;
    try {
        read(buffer);
        ADD_FAILURE() << "no error";
    } catch (const EListError& error) {
        // ETooManyValues is caught here as an EListError too, so the cast tells the two failures
        // apart.
        const bool tooMany = dynamic_cast<const ETooManyValues*>(&error) != nullptr;
        EXPECT_EQ(tooMany, row.failure == TFailure::TooManyValues) << error.what();
        // ASSERT_TRUE leaves this function when there is no position, so the lines below do not
        // dereference an empty optional.
        ASSERT_TRUE(error.Position().has_value());
        EXPECT_EQ(*error.Position(), row.position)
                << "at " << error.Position()->line << ":" << error.Position()->column;
    }
}

// One read of a file takes 64 KiB.
constexpr std::size_t ReadSize = 64 * 1024;

// Lines and columns start at 1: in "1\n2\n3 4x\n" two line ends come before the 3, and 4x starts
// at the third byte of its line, giving 3, 3. The rows built on ReadSize place the end of a read
// inside a token or a line end. After ReadSize - 2 NUL bytes, "1x" closes the first read and "2"
// opens the next, yet the column is still that of the 1, ReadSize - 1.
const TPositionCase PositionCases[] = {
        {"LineFeeds", "1\n2\n3 4x\n", {3, 3}},
        {"CarriageReturns", "1\r2\r3 4x\r", {3, 3}},
        {"CrLfEndsOneLine", "1\r\n2\r\n3 4x\r\n", {3, 3}},
        {"LfCrEndsTwoLines", "1\n\r4x", {3, 1}},
        {"EmptyLinesOfEachEnding", "\n\n\r\n\r\rx", {6, 1}},
        {"TabsAndNulBytesAreColumns", std::string("1\t\0\0x\n", 6), {1, 5}},
        {"TokenAfterNulBytes", std::string(1000, '\0') + "5 x", {1, 1003}},
        {"PadIsTheTokensFirstByte",
         "1 \x1E"
         "5x\n",
         {1, 3}},
        {"EmptyValueIsTheSecondSpace", "1  2\n", {1, 3}},
        {"SpaceAtLineStart", "1\n 2", {2, 1}},
        {"ColumnsCountBytesNotCharacters", "\xC3\xA9t\xC3\xA9", {1, 1}},
        // Line ends are counted eight bytes at a time: ends of every kind within and
        // across those words.
        {"EveryLineEndInLongRuns",
         [] {
             std::string run;
             for (int i = 0; i < 20; ++i) {
                 run += std::string("\t\r\n\n\r\r\n\0", 8);
             }
             return run + "x";
         }(),
         {81, 2}},
        {"CrLfAcrossEightBytes",
         std::string(7, '\0') + "\r\n" + std::string(10, '\0') + "x",
         {2, 11}},
        {"CrThenLfAcrossEightBytes",
         std::string(7, '\0') + "\r" + std::string(8, '\0') + "\nx",
         {3, 1}},
        {"LongLineAfterALineEnd", "\n" + std::string(30, '\0') + "x", {2, 31}},
        {"TokenAcrossAReadBoundary", std::string(ReadSize - 2, '\0') + "1x2\n", {1, ReadSize - 1}},
        {"CrLfAcrossAReadBoundary", std::string(ReadSize - 1, '\0') + "\r\nx", {2, 1}},
        {"LinesPastSeveralReads", std::string(3 * ReadSize, '\n') + " 1", {3 * ReadSize + 1, 1}},
        {"FirstValueTooMany",
         ValueLines(MaxValues) + "7",
         {MaxValues + 1, 1},
         TFailure::TooManyValues},
        {"FirstValueTooManyOnOneLine",
         [] {
             std::string line;
             for (int i = 0; i <= MaxValues; ++i) {
                 // Each value takes two bytes, so the values that fit fill 2 * MaxValues columns
                 // and the one too many starts in the next.
                 line += "1 ";
             }
             return line;
         }(),
         {1, 2 * MaxValues + 1},
         TFailure::TooManyValues},
};

class TListPosition : public testing::TestWithParam<TPositionCase> { };

TEST_P(TListPosition, NamesTheWrongTokensFirstByte)
{
    const auto& row = GetParam();
    TTempFolder folder;
    const auto path = folder / "values.txt";
    WriteFileBytes(path, BytesOf(row.input));
    ExpectPosition(row, [&](TValueBuffer& buffer) { ReadValueList(path, buffer, {}); });
}

class TStandardInputPosition : public testing::TestWithParam<std::tuple<TPositionCase, TPieces>> {
};

TEST_P(TStandardInputPosition, NamesTheWrongTokensFirstByte)
{
    const auto& [row, pieces] = GetParam();
    // Made before the pipe and so destroyed after it: the limit also covers the pipe's destructor,
    // which reads away what is left.
    const TTimeBound bound(30);
    TStandardInputPipe input(BytesOf(row.input), pieces.size);
    ExpectPosition(row,
                   [](TValueBuffer& buffer) { ReadValueListFromStandardInput("-", buffer, {}); });
}

INSTANTIATE_TEST_SUITE_P(Table, TListPosition, testing::ValuesIn(PositionCases), RowName);
// Crosses each position row with both piece sizes, as the position must not depend on how the
// bytes arrive.
INSTANTIATE_TEST_SUITE_P(Table, TStandardInputPosition,
                         testing::Combine(testing::ValuesIn(PositionCases),
                                          testing::ValuesIn(Pieces)),
                         CrossedRowName);

} // namespace
