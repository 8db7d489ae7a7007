/*
 * Checks that WriteByteImage stores exactly the given bytes, passes them in order to the caller's
 * callback, and leaves nothing else behind. Two tables drive the parameterised tests: one of
 * writes that succeed, one of paths that must fail with a given French reason after the listing is
 * complete. The single tests then cover what replacing a file could lose: its old content, mode,
 * owner, symbolic links and hard links. Writes that need a lower limit or another user run in a
 * child process, which reports back through a number. Cases that depend on a platform feature are
 * skipped where it is missing.
 */
#include "core/ByteImage.h"
#include "core/ConvertErrors.h"
#include "core/ValueList.h"
#include "tests/core/ImageTestFiles.h"
#include "tests/core/PathFault.h"
#include "tests/core/TestFiles.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The table names its fields, and C++ wants such initialisers in declaration order, so moving a
// field here means reordering the rows. An empty `oldContent` vector is an existing empty file,
// unlike nullopt.
struct TWriteCase {
    const char* name;
    TBytes values;
    std::optional<TBytes> oldContent = std::nullopt; // nullopt: no file there yet
    mode_t oldMode = 0644;                           // kept by the replacement
    std::string fileName = "image.bin";
    std::size_t pathLength = 0; // 0, or the whole path's length, reached with subfolders
    std::optional<TPlatformFeature> needs = std::nullopt;
};

// The folder of a path `length` bytes long that ends in `fileName`, made of nested
// subfolders of `folder`.
fs::path FolderForPathLength(const TTempFolder& folder, const std::string& fileName,
                             std::size_t length)
{
    fs::path deep = folder.Path();
    while (deep.native().size() + 1 + fileName.size() < length) {
        // `room` is what is still missing once the final slash and file name are counted. With
        // 4060 bytes missing, twenty steps of 200 letters plus a slash take 4020, and a last step
        // of 39 plus its slash fills the remaining 40.
        const std::size_t room = length - deep.native().size() - 1 - fileName.size();
        // Each step adds a slash and a name of at most 200 bytes, and leaves at least
        // two bytes for the next one.
        const std::size_t step = room <= 201 ? room - 1 : std::min<std::size_t>(200, room - 3);
        deep /= std::string(step, 'd');
        fs::create_directory(deep);
    }
    return deep;
}

class TWritingImage : public testing::TestWithParam<TWriteCase> { };

TEST_P(TWritingImage, HoldsExactlyTheValuesAndListsThemInOrder)
{
    const auto& row = GetParam();
    if (row.needs) {
        SKIP_WITHOUT(*row.needs);
    }
    // Windows has no permission bits: there the mode is neither set nor compared.
    const bool modesKept = MissingFeature(TPlatformFeature::PermissionBits).empty();
    TTempFolder folder;
    const fs::path place = row.pathLength == 0
            ? folder.Path()
            : FolderForPathLength(folder, row.fileName, row.pathLength);
    const std::string path = (place / row.fileName).string();
    if (row.pathLength != 0) {
        // If the temporary folder's own path were already too long, the helper would add nothing
        // and the case would quietly test another length.
        ASSERT_EQ(path.size(), row.pathLength);
    }
    if (row.oldContent) {
        WriteFileBytes(path, *row.oldContent);
        if (modesKept) {
            // The mode is set after the content because a write can clear the set-ID bits, and by
            // chmod because the umask does not affect it.
            ASSERT_EQ(::chmod(path.c_str(), row.oldMode), 0);
        }
    }
    TBytes listed;
    WriteByteImage(path, BufferOf(row.values), [&](std::uint8_t byte) { listed.push_back(byte); });
    EXPECT_EQ(ReadFileBytes(path), row.values);
    EXPECT_EQ(listed, row.values);
    // The folder that holds the file is listed, not the top one: for a long path the top folder
    // contains only the first subfolder.
    EXPECT_EQ(EntriesOf(place), std::vector<std::string>{row.fileName})
            << "a temporary file was left";
    if (row.oldContent && modesKept) {
        struct stat status { };
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        // The mask 07777 keeps the set-ID and sticky bits in the comparison and drops the file
        // type.
        EXPECT_EQ(status.st_mode & 07777, row.oldMode);
    }
}

// The two limit cases leave little room for a temporary name derived from the target's. A name of
// 255 bytes is the longest Linux file systems commonly take, so nothing can be appended to it. A
// path may have 4095 bytes before its final null, so one of 4090 leaves 5 to spare.
const TWriteCase WriteCases[] = {
        {.name = "ThreeBytesNewFile", .values = {12, 0, 255}},
        {.name = "ThreeBytesOverLongerFile",
         .values = {12, 0, 255},
         .oldContent = BytesOf("a much longer old content")},
        {.name = "EmptyBufferNewFile", .values = {}},
        {.name = "EmptyBufferEmptiesFile", .values = {}, .oldContent = BytesOf("old")},
        {.name = "FullBuffer", .values = Counting(MaxValues), .oldContent = BytesOf("old")},
        {.name = "SetIdAndStickyBitsKept",
         .values = {1, 2},
         .oldContent = BytesOf("old"),
         .oldMode = 07755,
         .needs = TPlatformFeature::PermissionBits},
        {.name = "LongestNameWrittenOver",
         .values = {1, 2},
         .oldContent = BytesOf("old"),
         .fileName = std::string(255, 'n'),
         .needs = TPlatformFeature::PosixPathLimits},
        {.name = "PathOfNearlyPathMaxWrittenOver",
         .values = {1, 2},
         .oldContent = BytesOf("old"),
         .pathLength = 4090,
         .needs = TPlatformFeature::PosixPathLimits},
        {.name = "PathOfNearlyPathMaxCreated",
         .values = {1, 2},
         .pathLength = 4090,
         .needs = TPlatformFeature::PosixPathLimits},
};

INSTANTIATE_TEST_SUITE_P(Table, TWritingImage, testing::ValuesIn(WriteCases), RowName);

class TUnwritableImage : public testing::TestWithParam<TPathFault> { };

TEST_P(TUnwritableImage, IsReportedAfterListingEveryByte)
{
    const auto& row = GetParam();
    if (row.needs) {
        SKIP_WITHOUT(*row.needs);
    }
    TTempFolder folder;
    const std::string path = row.prepare(folder);
    const std::string shown = row.shownPath ? row.shownPath(folder) : path;
    // Taken after `prepare`, which may itself create a folder, file, FIFO or link that has to be
    // there afterwards too.
    const auto entriesBefore = folder.Entries();
    const TBytes values{1, 2, 3};
    TBytes listed;
    try {
        WriteByteImage(path, BufferOf(values), [&](std::uint8_t byte) { listed.push_back(byte); });
        // This failure does not end the test, so the listing and the folder are still checked
        // below.
        ADD_FAILURE() << "no error";
    } catch (const EFileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Impossible d'écrire le fichier « " + shown + " » : " + row.reason);
    }
    // A failed write must not cost the user the listing: all three bytes have been passed on even
    // though no file could be written.
    EXPECT_EQ(listed, values);
    EXPECT_EQ(folder.Entries(), entriesBefore) << "a temporary file was left";
}

// A row gives its name, a function that sets up the fault and returns the path, the expected
// reason, then optionally the feature it needs and the path as the message shows it. Only the name
// that is not UTF-8 uses the last: its single byte E9 must appear as the four characters \xE9.
const TPathFault OutputFaults[] = {
        {"DeviceWithNoRoom", [](const TTempFolder&) { return std::string("/dev/full"); },
         "plus de place sur le disque", TPlatformFeature::LinuxDevices},
        {"MissingFolder", [](const TTempFolder& f) { return f / "nowhere/image.bin"; },
         "le dossier n'existe pas"},
        {"OntoFolder",
         [](const TTempFolder& f) {
             fs::create_directory(f / "folder");
             return f / "folder";
         },
         "c'est un dossier"},
        {"PathThroughFile",
         [](const TTempFolder& f) {
             WriteFileBytes(f / "plain", BytesOf("x"));
             return f / "plain/image.bin";
         },
         "une partie du chemin n'est pas un dossier", TPlatformFeature::NotADirectoryError},
        {"FifoWithoutReader",
         [](const TTempFolder& f) {
             const auto path = f / "fifo";
             // Opening a FIFO for writing normally waits for a reader, so this case also shows
             // that the writer does not hang.
             EXPECT_TRUE(MakeFifo(path));
             return path;
         },
         "aucun programme ne lit à l'autre bout, ou le périphérique est absent",
         TPlatformFeature::Fifos},
        {"NameNotUtf8ShownEscaped", [](const TTempFolder& f) { return f / "caf\xE9/image.bin"; },
         "le dossier n'existe pas", TPlatformFeature::ByteFileNames,
         [](const TTempFolder& f) { return f / "caf\\xE9/image.bin"; }},
        {"LinkLoop",
         [](const TTempFolder& f) {
             // A relative target is looked up from the link's own folder, so this link leads to
             // itself.
             fs::create_symlink("loop.bin", f / "loop.bin");
             return f / "loop.bin";
         },
         "trop de liens symboliques dans le chemin", TPlatformFeature::SymbolicLinks},
};

INSTANTIATE_TEST_SUITE_P(Table, TUnwritableImage, testing::ValuesIn(OutputFaults), RowName);

TEST(WritingImageSafely, DeviceIsWrittenNotReplaced)
{
    SKIP_WITHOUT(TPlatformFeature::LinuxDevices);
    WriteByteImage("/dev/null", BufferOf({1, 2, 3}), {});
    // A user allowed to write in /dev could have renamed a regular file over the device; it must
    // still be a character device.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(WritingImageSafely, RunningOutOfRoomHalfWayKeepsOldContent)
{
    SKIP_WITHOUT(TPlatformFeature::FileSizeLimit);
    TTempFolder folder;
    const auto path = folder / "image.bin";
    const TBytes old = BytesOf(std::string(3000, 'o'));
    WriteFileBytes(path, old);
    // The size limit applies to a whole process, so it is set in a child and ends with it. The
    // results tell failures apart: 10 when the limit could not be set, 1 for the wrong reason, 2
    // when the write succeeded, 0 for the expected error.
    const int result = RunInChild([&] {
        if (!LimitFileSize(1000)) {
            return 10;
        }
        try {
            // The case relies on MaxValues being above the 1000-byte limit, so that the write
            // starts and then fails.
            WriteByteImage(path, BufferOf(Counting(MaxValues)), {});
        } catch (const EFileError& error) {
            return std::string(error.what()).ends_with(" : fichier trop grand") ? 0 : 1;
        }
        return 2;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"image.bin"})
            << "a temporary file was left";
}

TEST(WritingImageSafely, ReplacedFileKeepsItsPermissions)
{
    SKIP_WITHOUT(TPlatformFeature::PermissionBits);
    TTempFolder folder;
    const auto path = folder / "image.bin";
    WriteFileBytes(path, BytesOf("old"));
    fs::permissions(path, fs::perms(0640));
    WriteByteImage(path, BufferOf({7}), {});
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
    EXPECT_EQ(ReadFileBytes(path), TBytes{7});
}

TEST(WritingImageSafely, NewFileFollowsTheUmask)
{
    SKIP_WITHOUT(TPlatformFeature::PermissionBits);
    TTempFolder folder;
    const auto path = folder / "image.bin";
    const auto previous = ::umask(027);
    WriteByteImage(path, BufferOf({7}), {});
    ::umask(previous);
    // A umask of 027 turns 0666 into 0640. That differs both from 0600, usual for private
    // temporary files, and from 0644, the result of the common umask 022, so neither could pass by
    // chance.
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
}

TEST(WritingImageSafely, SymbolicLinkIsKeptAndItsFileReplaced)
{
    SKIP_WITHOUT(TPlatformFeature::SymbolicLinks);
    TTempFolder folder;
    fs::create_directory(folder / "real");
    const auto target = folder / "real/image.bin";
    const auto link = folder / "link.bin";
    WriteFileBytes(target, BytesOf("old"));
    // The link and its target are in different folders, so the relative target has to be resolved
    // from the link's folder and not from the current one.
    fs::create_symlink("real/image.bin", link);
    WriteByteImage(link, BufferOf({1, 2}), {});
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(target), (TBytes{1, 2}));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"link.bin", "real"}));
}

TEST(WritingImageSafely, LinkToMissingFileCreatesThatFile)
{
    SKIP_WITHOUT(TPlatformFeature::SymbolicLinks);
    TTempFolder folder;
    const auto link = folder / "link.bin";
    fs::create_symlink("image.bin", link);
    WriteByteImage(link, BufferOf({1, 2}), {});
    // The link must survive even though it led nowhere: the new file appears under the name it
    // points to.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(folder / "image.bin"), (TBytes{1, 2}));
}

TEST(WritingImageSafely, OutputMayBeTheInputJustRead)
{
    TTempFolder folder;
    const auto path = folder / "values.txt";
    WriteFileBytes(path, BytesOf("10 20 30\n"));
    TValueBuffer buffer;
    ReadValueList(path, buffer, {});
    WriteByteImage(path, buffer, {});
    // The decimal values 10, 20 and 30 become the bytes 0A, 14 and 1E, and nothing of the nine
    // bytes of text remains.
    EXPECT_EQ(ReadFileBytes(path), (TBytes{0x0A, 0x14, 0x1E}));
}

// Writes the image 04 05 to `path` as user nobody; 0 when that succeeded.
int WriteAsNobody(const std::string& path)
{
    // Permission bits do not stop root, so these tests need an ordinary user. Only the child
    // changes user, which leaves the test its own rights to prepare and inspect the files.
    return RunInChild(
            [&] {
                WriteByteImage(path, BufferOf({4, 5}), {});
                return 0;
            },
            true);
}

TEST(WritingImageSafely, FolderClosedToUserIsWrittenInPlace)
{
    SKIP_WITHOUT(TPlatformFeature::ChildProcesses);
    TTempFolder folder;
    // Mode 0555 on the folder rules out creating or renaming a file in it, while 0666 on the image
    // allows writing to it: only a write in place can succeed.
    const auto path = OldImageIn(folder, "closed", fs::perms(0555), fs::perms(0666));
    EXPECT_EQ(WriteAsNobody(path), 0);
    EXPECT_EQ(ReadFileBytes(path), (TBytes{4, 5}));
    // Deleting a file takes write permission on its folder, which 0555 gives to no one but root.
    fs::permissions(folder / "closed", fs::perms(0755));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"closed"}));
}

// Replacing the file would hand it to the writer: it is written in place instead.
TEST(WritingImageSafely, FileOfAnotherUserKeepsItsOwner)
{
    SKIP_WITHOUT(TPlatformFeature::ChildProcesses);
    TTempFolder folder;
    // The folder is open to everybody here, so a replacement would succeed; only the writer's
    // regard for the file's owner prevents it.
    const auto path = OldImageIn(folder, "shared", fs::perms(0777), fs::perms(0666));
    struct stat before { };
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    EXPECT_EQ(WriteAsNobody(path), 0);
    EXPECT_EQ(ReadFileBytes(path), (TBytes{4, 5}));
    struct stat after { };
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, 0666u);
}

TEST(WritingImageSafely, HardLinkedFileKeepsItsLinks)
{
    TTempFolder folder;
    const auto path = folder / "image.bin";
    WriteFileBytes(path, BytesOf("old"));
    fs::create_hard_link(path, folder / "other-name.bin");
    WriteByteImage(path, BufferOf({4, 5}), {});
    // Renaming a new file over `path` would leave the other name with the old content and bring
    // the link count down to 1.
    EXPECT_EQ(ReadFileBytes(folder / "other-name.bin"), (TBytes{4, 5}));
    EXPECT_EQ(HardLinkCount(path), 2u);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"image.bin", "other-name.bin"}));
}

TEST(WritingImageSafely, WriteProtectedFileIsNotReplaced)
{
    SKIP_WITHOUT(TPlatformFeature::ChildProcesses);
    TTempFolder folder;
    // Renaming over a file needs rights on the folder alone, and 0777 grants them. The refusal has
    // to come from the writer's respect for the file's own 0444.
    const auto path = OldImageIn(folder, "open", fs::perms(0777), fs::perms(0444));
    EXPECT_EQ(WriteDeniedInChild(path, true), 0);
    EXPECT_EQ(ReadFileBytes(path), BytesOf("old"));
}

} // namespace
