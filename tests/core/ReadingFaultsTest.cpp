/*
 * Exercises reading a list in awkward conditions: a path that cannot be opened, a file the user
 * may not write, and a read cut short. One table pairs ways to make a bad path with the reason
 * expected in the message; another pairs lists with the ways a read can end, and compares this
 * process's open descriptors before and after.
 */
#include "core/ConvertErrors.h"
#include "core/ValueList.h"
#include "tests/core/ListTestFiles.h"
#include "tests/core/PathFault.h"
#include "tests/core/TestFiles.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

class TUnreadableInput : public testing::TestWithParam<TPathFault> { };

TEST_P(TUnreadableInput, IsReportedWithoutCallingTheSink)
{
    const auto& row = GetParam();
    // Comes before `prepare`, since preparing a row may itself use the feature, as MakeFifo does.
    if (row.needs) {
        SKIP_WITHOUT(*row.needs);
    }
    TTempFolder folder;
    const std::string path = row.prepare(folder);
    // Without a shownPath the message must show the path unchanged. The row with the byte E9
    // expects the four characters \xE9 in its place.
    ExpectListNotOpened(path, row.shownPath ? row.shownPath(folder) : path, row.reason);
}

const TPathFault InputFaults[] = {
        {"MissingFile", [](const TTempFolder& f) { return f / "missing.txt"; },
         "le fichier n'existe pas"},
        {"MissingFolder", [](const TTempFolder& f) { return f / "nowhere/values.txt"; },
         "le fichier n'existe pas"},
        {"Folder", [](const TTempFolder& f) { return f.Path().string(); }, "c'est un dossier"},
        {"PathThroughFile",
         [](const TTempFolder& f) {
             WriteFileBytes(f / "plain.txt", BytesOf("1\n"));
             return f / "plain.txt/values.txt";
         },
         "une partie du chemin n'est pas un dossier", TPlatformFeature::NotADirectoryError},
        {"FifoWithoutWriter",
         [](const TTempFolder& f) {
             const auto path = f / "fifo";
             // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda
             // must return a string.
             EXPECT_TRUE(MakeFifo(path));
             return path;
         },
         "ce n'est pas un fichier ordinaire", TPlatformFeature::Fifos},
        {"CharacterDevice", [](const TTempFolder&) { return std::string("/dev/null"); },
         "ce n'est pas un fichier ordinaire", TPlatformFeature::LinuxDevices},
        {"NameNotUtf8ShownEscaped", [](const TTempFolder& f) { return f / "caf\xE9.txt"; },
         "le fichier n'existe pas", TPlatformFeature::ByteFileNames,
         [](const TTempFolder& f) { return f / "caf\\xE9.txt"; }},
};

INSTANTIATE_TEST_SUITE_P(Table, TUnreadableInput, testing::ValuesIn(InputFaults), RowName);

TEST(ReadingFaults, WriteProtectedInputIsReadByUnprivilegedUser)
{
    SKIP_WITHOUT(TPlatformFeature::ChildProcesses);
    TTempFolder folder;
    const auto path = folder / "protected.txt";
    WriteFileBytes(path, BytesOf("1 2 3\n"));
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // The verdict comes back as a number, since a failed expectation in the child would not be
    // recorded in this process: 0 is success, 1 a file error, 2 wrong values and 10 a user who can
    // write the file.
    const int result = RunInChild(
            [&] {
                if (::access(path.c_str(), W_OK) == 0) {
                    return 10; // the user may write it after all: the test proves nothing
                }
                TValueBuffer buffer;
                try {
                    ReadValueList(path, buffer, [](std::uint8_t) {});
                } catch (const EFileError&) {
                    return 1;
                }
                return buffer.count == 3 && buffer.values[2] == 3 ? 0 : 2;
            },
            true);
    EXPECT_EQ(result, 0);
}

struct TClosingCase {
    const char* name;
    std::string input;
    bool sinkThrows = false;
};

class TClosingInput : public testing::TestWithParam<TClosingCase> { };

TEST_P(TClosingInput, LeavesNoDescriptorOpen)
{
    TTempFolder folder;
    const auto path = folder / "values.txt";
    WriteFileBytes(path, BytesOf(GetParam().input));
    // Counted once the list is written, so that a difference comes from the reading.
    const int openBefore = OpenDescriptorCount();
    TValueBuffer buffer;
    // Errors are dropped because some rows make the read fail on purpose; the check is the count
    // that follows.
    try {
        ReadValueList(path, buffer, [&](std::uint8_t) {
            if (GetParam().sinkThrows) {
                throw std::runtime_error("sink failed");
            }
        });
    } catch (const std::exception&) {
    }
    EXPECT_EQ(OpenDescriptorCount(), openBefore);
}

// The ways out of a read: the end of the list, a malformed second token, one value more than
// MaxValues, and a sink that throws at the first value.
const TClosingCase ClosingCases[] = {
        {"AfterReadingAll", "1 2 3\n"},
        {"AfterConversionError", "1 x 3\n"},
        {"AfterTooManyValues", ValueLines(MaxValues + 1)},
        {"AfterSinkFailure", "1 2 3\n", true},
};

INSTANTIATE_TEST_SUITE_P(Table, TClosingInput, testing::ValuesIn(ClosingCases), RowName);

} // namespace
