// The conversion command's steps, driven in-process through a front end that records
// every operation the command asks of it, on real files.

#include "ui/ConversionCommand.h"
#include "tests/support/TableRows.h"
#include "tests/support/TempFolder.h"
#include "ui/SharedTexts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives "<missing>", which keeps it apart from an empty file: the row
// with the empty value list expects an output file that exists and holds nothing. Binary mode
// keeps the bytes as they are on disk, without line-end translation on Windows.
std::string ContentOf(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "<missing>";
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteContent(const fs::path& path, const std::string& content)
{
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the command opens it. A file already there is replaced.
    std::ofstream(path, std::ios::binary) << content;
}

// A front end that answers the dialog from a script and writes down each operation,
// with a memo that behaves as Memo1 does.
class TRecordingFrontEnd : public TCommandFrontEnd {
public:
    // One entry for each opening, in order. An empty optional means that the user cancelled; an
    // empty queue means that no opening was expected.
    std::deque<std::optional<fs::path>> dialogAnswers;
    std::vector<std::string> calls;
    std::string memo1;
    // The starting text tells a run without failure from one whose failure came while Memo1 was
    // empty.
    std::string memoWhenFailureShown = "<no failure>";
    // When set, each attempt to list values fails as if memory had run out.
    bool failOnAddingLines = false;

    std::optional<fs::path> ExecuteOpenDialog1() override
    {
        calls.push_back("open dialog");
        // The opening is recorded before this, so it still appears in calls. The exception also
        // serves as a failure of the front end in the middle of a run.
        if (dialogAnswers.empty())
            throw std::logic_error("the dialog was shown once too often");
        std::optional<fs::path> answer = dialogAnswers.front();
        dialogAnswers.pop_front();
        return answer;
    }

    void ClearMemo1() override
    {
        calls.push_back("clear");
        memo1.clear();
    }

    void AddLinesToMemo1(const std::string& lines) override
    {
        // Thrown before the recording, so an addition that failed leaves no "add" in calls and no
        // text in memo1.
        if (failOnAddingLines)
            throw std::bad_alloc();
        calls.push_back("add " + lines);
        // The line break goes between additions only: adding "1" and then "2" gives "1\n2", with
        // no empty line at either end.
        if (!memo1.empty())
            memo1 += '\n';
        memo1 += lines;
    }

    void Pause(std::chrono::milliseconds duration) override
    {
        // The pause is only written down, not waited for, so the tests check its length and its
        // place among the steps without losing that time.
        calls.push_back("pause " + std::to_string(duration.count()));
    }

    // Not one of the steps: how often it comes depends on how long the file takes.
    void DrawWindowAgain() noexcept override { }

    void ShowFailure(std::string_view text) noexcept override
    {
        calls.push_back("failure " + std::string(text));
        // Copied at this moment, because memo1 alone would only show the state at the end of the
        // run and not what was listed when the failure appeared.
        memoWhenFailureShown = memo1;
    }
};

// What the user answers to each opening of the dialog.
enum class TAnswer {
    Input,  // the value list
    Output, // a new file beside it
    Cancel,
    MissingFile,     // a name that does not exist, in the folder of the value list
    InMissingFolder, // a name that does not exist, in a folder that does not either
};

// One run of the command: the value list, the answers and the earlier content of Memo1 go in; the
// operations, Memo1 and the two files are what must come out.
struct TCommandCase {
    const char* name;
    std::string valueList;
    std::vector<TAnswer> answers;
    std::string memoBefore; // what an earlier run left in Memo1
    // "<missing>" and "<missing file>" stand for the paths of the missing names
    std::vector<std::string> calls;
    std::string memoAfter;
    std::string memoAtFailure; // what Memo1 held when the error box opened
    std::string output;        // the output file's content afterwards
    std::string input;         // the value list's content afterwards
};

std::string Utf8(const fs::path& path)
{
    // u8string gives UTF-8 on every platform, but in char8_t, which does not convert to
    // std::string; hence the copy of its characters one by one.
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::string Replaced(std::string text, const std::string& what, const std::string& by)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text cannot loop: in "a-a", replacing "a" by "aa" gives "aa-a", goes on at 2, finds the "a"
    // at 3 and ends with "aa-aa". The searched text must not be empty, as it would be found again
    // without end.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size()))
        text.replace(at, what.size(), by);
    return text;
}

// It holds no state of its own: each row makes its own folder and front end in the test body, so
// rows do not depend on each other or on their order.
class TConversionCommandTest : public testing::TestWithParam<TCommandCase> { };

// A full run opens the dialog for the value list, clears Memo1, lists the values, pauses, clears
// again, opens the dialog for the output and lists the bytes. The rows stop this sequence at
// different points, by cancelling or by a failure, and the recorded calls show that nothing
// follows.
TEST_P(TConversionCommandTest, RunsTheStepsInOrder)
{
    const TCommandCase& row = GetParam();
    const TTempFolder folder;
    const fs::path input = folder.Path() / "liste.txt";
    const fs::path output = folder.Path() / "image.bin";
    // The folder "absent" is not created, so this path can be neither read nor written.
    const fs::path missing = folder.Path() / "absent" / "liste.txt";
    const fs::path missingFile = folder.Path() / "absent.txt";
    // The value list is written for every row, including the one that answers with a missing name,
    // so its content can be compared at the end in all of them.
    WriteContent(input, row.valueList);

    TRecordingFrontEnd frontEnd;
    frontEnd.memo1 = row.memoBefore;
    for (TAnswer answer : row.answers) {
        switch (answer) {
        case TAnswer::Input:
            frontEnd.dialogAnswers.emplace_back(input);
            break;
        case TAnswer::Output:
            frontEnd.dialogAnswers.emplace_back(output);
            break;
        case TAnswer::Cancel:
            frontEnd.dialogAnswers.emplace_back(std::nullopt);
            break;
        case TAnswer::MissingFile:
            frontEnd.dialogAnswers.emplace_back(missingFile);
            break;
        case TAnswer::InMissingFolder:
            frontEnd.dialogAnswers.emplace_back(missing);
            break;
        }
    }

    // The command returns nothing that is used here; its effects are read from the front end's
    // record and from the two files.
    RunConversionCommand(frontEnd);

    std::vector<std::string> expectedCalls;
    // The rows are built before the temporary folder exists, so the real paths are put in here.
    // Neither placeholder contains the other, since "<missing>" closes right after the word, so
    // replacing one does not damage the other.
    for (const std::string& call : row.calls)
        expectedCalls.push_back(Replaced(Replaced(call, "<missing>", Utf8(missing)),
                                         "<missing file>", Utf8(missingFile)));
    // The whole sequence is compared, so an operation that is missing, repeated or out of order
    // fails the row.
    EXPECT_EQ(frontEnd.calls, expectedCalls);
    EXPECT_EQ(frontEnd.memo1, row.memoAfter);
    EXPECT_EQ(frontEnd.memoWhenFailureShown, row.memoAtFailure);
    EXPECT_TRUE(frontEnd.dialogAnswers.empty()) << "the dialog was shown fewer times than answered";
    EXPECT_EQ(ContentOf(output), row.output);
    // Shows that the value list is left alone, except in the row that chooses it again as the
    // output.
    EXPECT_EQ(ContentOf(input), row.input);
}

// These two must match the starting text of memoWhenFailureShown and the answer of ContentOf for a
// file that is not there.
const std::string NoFailure = "<no failure>";
const std::string NoFile = "<missing>";
using enum TAnswer;

// Each value becomes one byte, its low eight bits: 10, 20 and 30 give 0A, 14 and 1E in
// hexadecimal, and 300 = 256 + 44 gives 2C, listed as 44 both times. When 65 66 67 is written over
// its own list, the file reads ABC. In "1 2 x3 4" the values before the bad one are listed, then
// the failure comes with no pause and no second dialog. In the row with the unwritable output the
// second listing comes before the failure, so Memo1 still holds it when the box opens.
INSTANTIATE_TEST_SUITE_P(
        Steps, TConversionCommandTest,
        testing::Values(
                TCommandCase{
                        .name = "ConvertsAndListsBothHalves",
                        .valueList = "10 20 30\n",
                        .answers = {Input, Output},
                        .memoBefore = "",
                        .calls = {"open dialog", "clear", "add 10\n20\n30", "pause 2500", "clear",
                                  "open dialog", "add 10\n20\n30"},
                        .memoAfter = "10\n20\n30",
                        .memoAtFailure = NoFailure,
                        .output = "\x0A\x14\x1E",
                        .input = "10 20 30\n",
                },
                TCommandCase{
                        .name = "ListsLowEightBitsInBothHalves",
                        .valueList = "300",
                        .answers = {Input, Output},
                        .memoBefore = "",
                        .calls = {"open dialog", "clear", "add 44", "pause 2500", "clear",
                                  "open dialog", "add 44"},
                        .memoAfter = "44",
                        .memoAtFailure = NoFailure,
                        .output = "\x2C",
                        .input = "300",
                },
                TCommandCase{
                        .name = "CancellingTheFirstChoiceChangesNothing",
                        .valueList = "10",
                        .answers = {Cancel},
                        .memoBefore = "1\n2\n3",
                        .calls = {"open dialog"},
                        .memoAfter = "1\n2\n3",
                        .memoAtFailure = NoFailure,
                        .output = NoFile,
                        .input = "10",
                },
                TCommandCase{
                        .name = "CancellingTheSecondChoiceWritesNothing",
                        .valueList = "10 20",
                        .answers = {Input, Cancel},
                        .memoBefore = "1",
                        .calls = {"open dialog", "clear", "add 10\n20", "pause 2500", "clear",
                                  "open dialog"},
                        .memoAfter = "",
                        .memoAtFailure = NoFailure,
                        .output = NoFile,
                        .input = "10 20",
                },
                TCommandCase{
                        .name = "WritesOverTheInputWhenChosenAgain",
                        .valueList = "65 66 67",
                        .answers = {Input, Input},
                        .memoBefore = "",
                        .calls = {"open dialog", "clear", "add 65\n66\n67", "pause 2500", "clear",
                                  "open dialog", "add 65\n66\n67"},
                        .memoAfter = "65\n66\n67",
                        .memoAtFailure = NoFailure,
                        .output = NoFile,
                        .input = "ABC",
                },
                TCommandCase{
                        .name = "MalformedThirdValueStopsWithoutPause",
                        .valueList = "1 2 x3 4",
                        .answers = {Input},
                        .memoBefore = "9",
                        .calls = {"open dialog", "clear", "add 1\n2",
                                  "failure 'x3' n'est pas une valeur entière correcte."},
                        .memoAfter = "1\n2",
                        .memoAtFailure = "1\n2",
                        .output = NoFile,
                        .input = "1 2 x3 4",
                },
                TCommandCase{
                        .name = "MalformedFirstValueLeavesMemo1Empty",
                        .valueList = "1.5",
                        .answers = {Input},
                        .memoBefore = "9",
                        .calls = {"open dialog", "clear",
                                  "failure '1.5' n'est pas une valeur entière correcte."},
                        .memoAfter = "",
                        .memoAtFailure = "",
                        .output = NoFile,
                        .input = "1.5",
                },
                TCommandCase{
                        .name = "MissingValueListIsShownAfterClearing",
                        .valueList = "",
                        .answers = {MissingFile},
                        .memoBefore = "9",
                        .calls = {"open dialog", "clear",
                                  "failure Impossible d'ouvrir la liste de valeurs «\u00A0<missing "
                                  "file>"
                                  "\u00A0» : "
                                  "le fichier n'existe pas."},
                        .memoAfter = "",
                        .memoAtFailure = "",
                        .output = NoFile,
                        .input = "",
                },
                TCommandCase{
                        .name = "EmptyValueListWritesAnEmptyImage",
                        .valueList = "",
                        .answers = {Input, Output},
                        .memoBefore = "9",
                        .calls = {"open dialog", "clear", "pause 2500", "clear", "open dialog"},
                        .memoAfter = "",
                        .memoAtFailure = NoFailure,
                        .output = "",
                        .input = "",
                },
                TCommandCase{
                        .name = "UnwritableOutputIsShownAfterTheListing",
                        .valueList = "7 8",
                        .answers = {Input, InMissingFolder},
                        .memoBefore = "",
                        .calls =
                                {"open dialog", "clear", "add 7\n8", "pause 2500", "clear",
                                 "open dialog", "add 7\n8",
                                 "failure Impossible d'écrire le fichier «\u00A0<missing>\u00A0» : "
                                 "le dossier "
                                 "n'existe pas."},
                        .memoAfter = "7\n8",
                        .memoAtFailure = "7\n8",
                        .output = NoFile,
                        .input = "7 8",
                }),
        RowName);

// Nothing of a run survives into the next but what the window holds: the second run
// lists and writes its own values only.
TEST(TConversionCommandRunsTest, SecondRunStartsFromAnEmptyBuffer)
{
    const TTempFolder folder;
    WriteContent(folder.Path() / "first.txt", "1 2 3\n");
    WriteContent(folder.Path() / "second.txt", "9\n");
    const fs::path output = folder.Path() / "image.bin";
    TRecordingFrontEnd frontEnd;
    // Both runs write to the same file, the second with fewer bytes than the first: the old bytes
    // 2 and 3 have to disappear, not just the first one change.
    frontEnd.dialogAnswers = {folder.Path() / "first.txt", output, folder.Path() / "second.txt",
                              output};

    RunConversionCommand(frontEnd);
    // Checked between the runs, because the second one replaces the file.
    EXPECT_EQ(ContentOf(output), "\x01\x02\x03");
    RunConversionCommand(frontEnd);

    EXPECT_EQ(ContentOf(output), "\x09");
    // Memo1 still holds "1\n2\n3" when the second run starts, so this also shows that the run
    // clears it.
    EXPECT_EQ(frontEnd.memo1, "9");
    EXPECT_TRUE(frontEnd.dialogAnswers.empty());
}

TEST(TConversionCommandFailureTest, FailureOfTheFrontEndGoesToTheErrorDisplay)
{
    // An exception must never leave the command: on Windows it would unwind through a
    // window procedure.
    const TTempFolder folder;
    WriteContent(folder.Path() / "liste.txt", "1 2");
    TRecordingFrontEnd frontEnd;
    // The single answer serves the value list. Listing, pause and second clearing go by normally
    // before the exception comes, so the failure strikes halfway through a run.
    frontEnd.dialogAnswers = {folder.Path() / "liste.txt"}; // the second opening throws

    RunConversionCommand(frontEnd);

    // The exception's own text has no full stop; it is added on the way to ShowFailure. The
    // failure must also be the last operation, with nothing attempted after it.
    EXPECT_EQ(frontEnd.calls.back(), "failure the dialog was shown once too often.");
}

TEST(TConversionCommandFailureTest, ListingThatRunsOutOfMemoryIsDroppedAndTheRunGoesOn)
{
    const TTempFolder folder;
    WriteContent(folder.Path() / "liste.txt", "1 2");
    TRecordingFrontEnd frontEnd;
    // Both listings of the run fail, the one of the values read and the one of the bytes written.
    frontEnd.failOnAddingLines = true;
    frontEnd.dialogAnswers = {folder.Path() / "liste.txt", folder.Path() / "image.bin"};

    RunConversionCommand(frontEnd);

    // Neither an "add" nor a "failure" is expected: the listing is only a display, so losing it is
    // not reported and the pause, the clearing and the second dialog still follow.
    const std::vector<std::string> expected{"open dialog", "clear", "pause 2500", "clear",
                                            "open dialog"};
    EXPECT_EQ(frontEnd.calls, expected);
    // The bytes 1 and 2 reach the file although they were never shown, so the output does not
    // depend on what Memo1 holds.
    EXPECT_EQ(ContentOf(folder.Path() / "image.bin"), "\x01\x02");
}

} // namespace
