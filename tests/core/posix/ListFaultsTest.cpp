#include "ConvertErrors.h"
#include "SystemCallFaults.h"
#include "TableRows.h"
#include "TestFiles.h"
#include "ValueList.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

// Faults of the value list that only Linux can cause or that only its files have: a read
// failing part-way, and files whose size says nothing of their length.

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
