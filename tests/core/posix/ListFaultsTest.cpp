#include "core/ConvertErrors.h"
#include "core/StandardStreams.h"
#include "core/ValueList.h"
#include "tests/core/TestFiles.h"
#include "tests/core/posix/SystemCallFaults.h"
#include "tests/support/TableRows.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Faults of the value list that only Linux can cause or that only its files have: a read
// failing part-way, from a file or from standard input, and files whose size says
// nothing of their length.

namespace {

namespace fs = std::filesystem;

// The reader must never take a failing read for the end of the list: the values read
// so far would make a shorter image that looks complete.
TEST(ReadingFaults, ReadErrorPartWayIsReported)
{
    TTempFolder folder;
    const auto path = folder / "values.txt";
    std::string list;
    for (int i = 0; i < 1000; ++i) {
        list += "7" + std::string(100, '\t'); // far more than one read takes
    }
    WriteFileBytes(path, BytesOf(list));
    const int result = RunInChild([&] {
        if (!FailReadsAfterTheFirst(path, EIO)) {
            return 10;
        }
        TValueBuffer buffer;
        try {
            ReadValueList(path, buffer, {});
        } catch (const EFileError& error) {
            const bool named = std::string(error.what())
                    == "Impossible de lire la liste de valeurs « " + path
                            + " » : erreur d'entrée-sortie sur le disque";
            return named && buffer.count > 0 && buffer.count < 1000 ? 0 : 1;
        }
        return 2; // taken as the end of the list
    });
    EXPECT_EQ(result, 0);
}

// Standard input's own faults. A read that fails is never taken for the end of the
// list: `octets-convert - image.bin < folder` would write an empty image and succeed.
struct TStandardInputFault {
    const char* name;
    // Gives standard input its fault, in the child the case runs in; false when it
    // could not.
    std::function<bool(const TTempFolder&)> prepare;
    std::string reason;
    std::vector<int> valuesBefore{};
};

class TFailingStandardInput : public testing::TestWithParam<TStandardInputFault> { };

TEST_P(TFailingStandardInput, IsReportedAfterTheValuesReadBefore)
{
    const auto& row = GetParam();
    TTempFolder folder;
    const int result = RunInChild([&] {
        if (!row.prepare(folder)) {
            return 10;
        }
        TValueBuffer buffer;
        std::vector<int> listed;
        std::string got = "no error";
        try {
            ReadValueListFromStandardInput("-", buffer,
                                           [&](std::uint8_t value) { listed.push_back(value); });
        } catch (const EFileError& error) {
            got = error.what();
        }
        const std::vector<int> stored(buffer.values.begin(), buffer.values.begin() + buffer.count);
        if (got == "Impossible de lire la liste de valeurs « - » : " + row.reason
            && listed == row.valuesBefore && stored == row.valuesBefore) {
            return 0;
        }
        std::fprintf(stderr, "got \"%s\" after %zu values\n", got.c_str(), listed.size());
        return 1;
    });
    EXPECT_EQ(result, 0) << "10: the fault could not be made; 1: the child said what it got";
}

const TStandardInputFault StandardInputFaults[] = {
        {"Folder",
         [](const TTempFolder& f) {
             const int folder = ::open(f.Path().c_str(), O_RDONLY | O_DIRECTORY);
             return folder >= 0 && ::dup2(folder, STDIN_FILENO) == STDIN_FILENO;
         },
         "c'est un dossier"},
        // The command refuses a closed standard input before reading, in words of its own;
        // the reader still does not take it for an empty list.
        {"Closed",
         [](const TTempFolder&) {
             ::close(STDIN_FILENO);
             return ::fcntl(STDIN_FILENO, F_GETFD) < 0;
         },
         "le fichier n'est pas ouvert pour cette opération"},
        // The first read takes the whole pipe; the token it ends with is not yet ended,
        // and must not be stored as the last one.
        {"ReadErrorPartWay",
         [](const TTempFolder&) {
             const std::string list = "1 2 3";
             int ends[2];
             if (::pipe(ends) != 0) {
                 return false;
             }
             const bool written = ::write(ends[1], list.data(), list.size())
                     == static_cast<ssize_t>(list.size());
             ::close(ends[1]);
             if (!written || ::dup2(ends[0], STDIN_FILENO) != STDIN_FILENO) {
                 return false;
             }
             ::close(ends[0]);
             return FailReadsAfterTheFirst(fs::read_symlink("/proc/self/fd/0"), EIO);
         },
         "erreur d'entrée-sortie sur le disque",
         {1, 2}},
};

INSTANTIATE_TEST_SUITE_P(Table, TFailingStandardInput, testing::ValuesIn(StandardInputFaults),
                         RowName);

// The files of /proc say their size is 0 whatever they hold: they are read to their
// end, so that a list that is none is refused by its first word, not taken for empty.
struct TSizelessFile {
    const char* name;
    std::string path;
    std::string firstWord; // what the conversion error shows; empty: the file is one number
};

class TSizelessList : public testing::TestWithParam<TSizelessFile> { };

TEST_P(TSizelessList, IsReadToItsEnd)
{
    const auto& row = GetParam();
    struct stat status { };
    if (::stat(row.path.c_str(), &status) != 0 || status.st_size != 0) {
        GTEST_SKIP() << row.path << " is missing or says its size";
    }
    TValueBuffer buffer;
    try {
        ReadValueList(row.path, buffer, {});
        EXPECT_TRUE(row.firstWord.empty()) << "read as " << buffer.count << " values";
    } catch (const EConvertError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "'" + row.firstWord + "' n'est pas une valeur entière correcte");
    }
    if (row.firstWord.empty()) {
        const TBytes text = ReadFileBytes(row.path);
        const long number = std::stol(std::string(text.begin(), text.end()));
        ASSERT_EQ(buffer.count, 1);
        EXPECT_EQ(buffer.values[0], static_cast<std::uint8_t>(number));
    }
}

const TSizelessFile SizelessFiles[] = {
        {"ProcessStatus", "/proc/self/status", "Name:"},
        {"ProcessorInfo", "/proc/cpuinfo", "processor"},
        {"OneNumber", "/proc/sys/kernel/ngroups_max", ""},
};

INSTANTIATE_TEST_SUITE_P(Table, TSizelessList, testing::ValuesIn(SizelessFiles), RowName);

} // namespace
