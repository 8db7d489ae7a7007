#include "core/ByteImage.h"
#include "core/ConvertErrors.h"
#include "tests/core/ImageTestFiles.h"
#include "tests/core/TestFiles.h"
#include "tests/core/posix/TestDescriptor.h"
#include "tests/support/TableRows.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

// Files of other users and files in shared sticky folders: refused where another user
// may have put them to catch the writer, written where the kernel lets any program
// write them, keeping their owner and rights.

namespace {

namespace fs = std::filesystem;

// A file the writer may not write, or must not: refused, with everything left as it
// was. (A write-protected file of another user: WritingImageSafely.)
struct TRefusedFile {
    const char* name;
    // Returns the path to write; `kept` is a file whose content must stay "old", if any.
    std::function<std::string(const TTempFolder&, std::string& kept)> prepare;
    bool asNobody;
};

class TRefusedImage : public testing::TestWithParam<TRefusedFile> { };

TEST_P(TRefusedImage, IsAccessDeniedAndKeepsTheOldFile)
{
    const auto& row = GetParam();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to make files of another user";
    }
    TTempFolder folder;
    std::string kept;
    const std::string path = row.prepare(folder, kept);
    const auto entriesBefore = EntriesOf(fs::path(path).parent_path());
    // A FIFO gets a reader, so that only the refusal can stop the write.
    const TTestDescriptor reader(
            fs::is_fifo(path) ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1);
    EXPECT_EQ(WriteDeniedInChild(path, row.asNobody), 0);
    if (!kept.empty()) {
        EXPECT_EQ(ReadFileBytes(kept), BytesOf("old"));
    }
    if (reader.fd >= 0) {
        char byte = 0;
        EXPECT_LE(::read(reader.fd, &byte, 1), 0) << "bytes reached the FIFO";
    }
    EXPECT_EQ(EntriesOf(fs::path(path).parent_path()), entriesBefore);
}

// Makes `path` belong to nobody, a link included.
void GiveToNobody(const std::string& path)
{
    ASSERT_EQ(::lchown(path.c_str(), NobodyId, NobodyId), 0);
}

const TRefusedFile RefusedFiles[] = {
        {"WriteProtectedOwnFile",
         [](const TTempFolder& f, std::string& kept) {
             kept = OldImageIn(f, "open", fs::perms(0777), fs::perms(0444));
             GiveToNobody(kept);
             return kept;
         },
         true},
        // What fs.protected_regular guards: root writing a file another user put in a
        // shared sticky folder.
        {"FilePlantedInSharedFolder",
         [](const TTempFolder& f, std::string& kept) {
             kept = OldImageIn(f, "shared", fs::perms(01777), fs::perms(0666));
             GiveToNobody(kept);
             return kept;
         },
         false},
        // What fs.protected_symlinks guards: such a link is not followed.
        {"LinkPlantedInSharedFolder",
         [](const TTempFolder& f, std::string& kept) {
             kept = OldImageIn(f, "private", fs::perms(0700), fs::perms(0600));
             fs::create_directory(f / "shared");
             fs::permissions(f / "shared", fs::perms(01777));
             const auto link = f / "shared/image.bin";
             fs::create_symlink(kept, link);
             GiveToNobody(link);
             return link;
         },
         false},
        // What fs.protected_fifos guards: root writing a FIFO another user put there.
        {"FifoPlantedInSharedFolder",
         [](const TTempFolder& f, std::string&) {
             fs::create_directory(f / "shared");
             fs::permissions(f / "shared", fs::perms(01777));
             const auto fifo = f / "shared/fifo";
             EXPECT_TRUE(MakeFifo(fifo));
             GiveToNobody(fifo);
             return fifo;
         },
         false},
        // What fs.protected_hardlinks guards: a hard link that another user made in a
        // shared sticky folder to a private file of the writer's own.
        {"HardLinkPlantedInSharedFolder",
         [](const TTempFolder& f, std::string& kept) {
             kept = OldImageIn(f, "private", fs::perms(0700), fs::perms(0600));
             fs::create_directory(f / "shared");
             fs::permissions(f / "shared", fs::perms(01777));
             const auto link = f / "shared/image.bin";
             fs::create_hard_link(kept, link);
             return link;
         },
         false},
};

INSTANTIATE_TEST_SUITE_P(Table, TRefusedImage, testing::ValuesIn(RefusedFiles), RowName);

// Files that another user may write, as the kernel lets them: written, keeping their
// owner and rights.
struct TOtherUsersFile {
    const char* name;
    std::function<std::string(const TTempFolder&)> prepare; // returns the path
    mode_t mode;                                            // before and after
    uid_t owner;
};

// A user other than the writer (nobody) and root, as Debian has it: daemon.
constexpr uid_t DaemonId = 1;

class TWrittenByNobody : public testing::TestWithParam<TOtherUsersFile> { };

TEST_P(TWrittenByNobody, KeepsOwnerAndRights)
{
    const auto& row = GetParam();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to write as another user";
    }
    TTempFolder folder;
    const std::string path = row.prepare(folder);
    ASSERT_EQ(::chmod(path.c_str(), row.mode), 0);
    const int result = RunInChild([&] { return WriteOrSay(path); }, true);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFileBytes(path), (TBytes{4, 5}));
    struct stat status { };
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, row.mode);
    EXPECT_EQ(status.st_uid, row.owner);
}

const TOtherUsersFile OtherUsersFiles[] = {
        // The shared folder's owner's file is no planted one.
        {"RootsFileInRootsSharedFolder",
         [](const TTempFolder& f) {
             fs::create_directory(f / "shared");
             fs::permissions(f / "shared", fs::perms(01777));
             const auto path = f / "shared/image.bin";
             WriteFileBytes(path, BytesOf("old"));
             return path;
         },
         0666, 0},
        // A sticky folder that only its group may write is no shared one: a file of
        // another member, which the writer may write, is written, not taken for planted.
        {"OtherMembersFileInGroupStickyFolder",
         [](const TTempFolder& f) {
             fs::create_directory(f / "group");
             EXPECT_EQ(::chown((f / "group").c_str(), 0, NobodyId), 0);
             fs::permissions(f / "group", fs::perms(01770));
             const auto path = f / "group/image.bin";
             WriteFileBytes(path, BytesOf("old"));
             EXPECT_EQ(::chown(path.c_str(), DaemonId, NobodyId), 0);
             return path;
         },
         0666, DaemonId},
        // Writing clears the set-user-ID bit of a file; its owner's replacement keeps it.
        {"OwnSetUserIdFileInOwnFolder",
         [](const TTempFolder& f) {
             fs::create_directory(f / "own");
             const auto path = f / "own/image.bin";
             WriteFileBytes(path, BytesOf("old"));
             EXPECT_EQ(::chown(path.c_str(), NobodyId, NobodyId), 0);
             EXPECT_EQ(::chown((f / "own").c_str(), NobodyId, NobodyId), 0);
             return path;
         },
         04755, NobodyId},
};

INSTANTIATE_TEST_SUITE_P(Table, TWrittenByNobody, testing::ValuesIn(OtherUsersFiles), RowName);

} // namespace
