// The byte image on Windows: what refuses it (share modes, the read-only attribute,
// device names) and changes nothing, what is written and how (links, NUL, attributes
// kept), and a nearly full disk, which leaves the old content whole.

#include "core/ByteImage.h"
#include "core/ConvertErrors.h"
#include "core/ValueList.h"
#include "core/windows/FileHandle.h"
#include "core/windows/LongPath.h"
#include "core/windows/OldContentCopy.h"
#include "core/windows/WindowsErrorText.h"
#include "tests/core/ListTestFiles.h"
#include "tests/core/TestFiles.h"
#include "tests/core/windows/WindowsTestFiles.h"
#include "tests/support/TableRows.h"

#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TImageFault {
    const char* name;
    std::function<fs::path(TScene&)> prepare; // returns the path to write
    std::string reason;
    // Left empty where there is no old image to read back: folders, missing paths and device
    // names.
    std::optional<TBytes> kept = std::nullopt; // what the file must still hold
};

class TUnwritableImageOnWindows : public testing::TestWithParam<TImageFault> { };

TEST_P(TUnwritableImageOnWindows, IsReportedAndChangesNothing)
{
    const auto& row = GetParam();
    TScene scene;
    const fs::path path = row.prepare(scene);
    // Taken after prepare, so that the files it made count as there before the write.
    const auto entriesBefore = EntriesAtAnyDepth(scene.folder.Path());
    try {
        WriteByteImage(path, BufferOf({4, 5, 6}), {});
        ADD_FAILURE() << "no error";
    } catch (const EFileError& error) {
        // The whole sentence is compared. Several reasons here, such as "le dossier n'existe pas"
        // and "le nom désigne un périphérique", are not in the table of ErrorReasonsTest.cpp: the
        // words for a bare code are not always what the writer reports.
        EXPECT_EQ(std::string(error.what()),
                  "Impossible d'écrire le fichier « " + Shown(path) + " » : " + row.reason);
    }
    // Handles opened by Hold must go first: with a share mode of 0 the test's own read would be
    // refused like the writer's.
    scene.held.clear();
    if (row.kept) {
        EXPECT_EQ(ReadWide(path), *row.kept);
    }
    EXPECT_EQ(EntriesAtAnyDepth(scene.folder.Path()), entriesBefore) << "a temporary file was left";
}

// An image.bin holding "old".
fs::path OldImage(TScene& scene)
{
    const auto path = scene / L"image.bin";
    WriteWide(path, BytesOf("old"));
    return path;
}

const TImageFault ImageFaults[] = {
        {"ReadOnlyAttribute",
         [](TScene& scene) {
             const auto path = OldImage(scene);
             MakeReadOnly(path);
             return path;
         },
         "le fichier est en lecture seule", BytesOf("old")},
        {"HeldOpenWithoutSharing",
         [](TScene& scene) {
             const auto path = OldImage(scene);
             // Sharing nothing (0) makes Windows refuse any later open for reading, writing or
             // deletion with ERROR_SHARING_VIOLATION.
             Hold(scene, path, GENERIC_READ, 0);
             return path;
         },
         "le fichier est utilisé par un autre programme", BytesOf("old")},
        // Writing is shared, so the old file could be written, but not replaced.
        {"HeldOpenWithoutSharingDeletion",
         [](TScene& scene) {
             const auto path = OldImage(scene);
             // FILE_SHARE_DELETE is what is missing: Windows wants it of every open handle before
             // the file may be renamed or deleted.
             Hold(scene, path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
             return path;
         },
         "le fichier est utilisé par un autre programme", BytesOf("old")},
        {"HardLinkedHeldOpenWithoutSharing",
         [](TScene& scene) {
             const auto path = OldImage(scene);
             // EXPECT_NE and not ASSERT_NE, which returns without a value and so does not compile
             // in a lambda that returns a path. The link is made before Hold, while nothing
             // restricts opening the file.
             EXPECT_NE(::CreateHardLinkW(Long(scene / L"other-name.bin").c_str(),
                                         Long(path).c_str(), nullptr),
                       0);
             Hold(scene, path, GENERIC_READ, 0);
             return path;
         },
         "le fichier est utilisé par un autre programme", BytesOf("old")},
        {"Folder",
         [](TScene& scene) {
             const auto path = scene / L"folder";
             fs::create_directory(path);
             return path;
         },
         "c'est un dossier"},
        {"MissingFolder", [](TScene& scene) { return scene / L"nowhere" / L"image.bin"; },
         "le dossier n'existe pas"},
        {"PathThroughFile",
         [](TScene& scene) {
             WriteWide(scene / L"plain", BytesOf("x"));
             return scene / L"plain" / L"image.bin";
         },
         "le dossier n'existe pas"},
        {"MissingDrive", [](TScene&) { return fs::path(L"Q:\\image.bin"); },
         "le dossier n'existe pas"},
        {"NameWithWildcard", [](TScene& scene) { return scene / L"a*b.bin"; },
         "le nom n'est pas valide"},
        // A device's name with an extension opens the device where a file was meant.
        {"NullDeviceWithExtension", [](TScene& scene) { return scene / L"NUL.txt"; },
         "le nom désigne un périphérique"},
        {"SerialPortWithExtensionInLowerCase", [](TScene& scene) { return scene / L"com1.bin"; },
         "le nom désigne un périphérique"},
        {"AuxiliaryDeviceWithExtension", [](TScene& scene) { return scene / L"AUX.dat"; },
         "le nom désigne un périphérique"},
        {"DeviceNameWithSpaceAndTwoExtensions",
         [](TScene& scene) { return scene / L"Prn .tar.gz"; }, "le nom désigne un périphérique"},
        {"SerialPortWithSuperscriptDigit", [](TScene& scene) { return scene / L"COM\u00B9.log"; },
         "le nom désigne un périphérique"},
        {"ConsoleAlone", [](TScene&) { return fs::path(L"CON"); },
         "le nom désigne un périphérique"},
        {"ConsoleInput", [](TScene&) { return fs::path(L"CONIN$"); },
         "le nom désigne un périphérique"},
        {"ConsoleInDeviceNamespace", [](TScene&) { return fs::path(L"\\\\.\\CON"); },
         "le nom désigne un périphérique"},
        {"PrinterPortInAFolder", [](TScene& scene) { return scene / L"LPT1"; },
         "le nom désigne un périphérique"},
};

INSTANTIATE_TEST_SUITE_P(Table, TUnwritableImageOnWindows, testing::ValuesIn(ImageFaults), RowName);

// How another program holds the old file open while it is written.
struct THolder {
    DWORD access;
    DWORD share;
};

// A write that must succeed. The defaults describe a new file with a non-ANSI name that nobody
// holds, so a row spells out its fields only up to the last one it changes.
struct TWritableImage {
    const char* name;
    std::function<fs::path(TScene&)> prepare; // returns the folder to hold the image
    bool oldFile = false;
    // Accented letters next to two Japanese characters: a Western code page such as 1252 cannot
    // hold the name, so a detour through narrow strings in it would spoil the name.
    std::wstring fileName = L"image \u00E9t\u00E9 \u65E5\u672C.bin";
    std::optional<THolder> holder = std::nullopt;
    bool hardLinked = false; // the old file has a second name, outside the folder
};

class TWritableImageOnWindows : public testing::TestWithParam<TWritableImage> { };

TEST_P(TWritableImageOnWindows, HoldsExactlyTheImage)
{
    const auto& row = GetParam();
    TScene scene;
    const fs::path folder = row.prepare(scene);
    const fs::path path = folder / row.fileName;
    if (row.oldFile) {
        // 20 bytes against the 3 of the image: a writer that overwrote the file in place without
        // shortening it would leave 17 old bytes behind.
        WriteWide(path, BytesOf("a longer old content"));
    }
    if (row.hardLinked) {
        // The second name lies in the scene, not in `folder`, where the final listing allows one
        // entry only. Rows with hardLinked therefore need oldFile and Subfolder.
        ASSERT_NE(::CreateHardLinkW(Long(scene / L"other-name.bin").c_str(), Long(path).c_str(),
                                    nullptr),
                  0);
    }
    if (row.holder) {
        Hold(scene, path, row.holder->access, row.holder->share);
    }
    WriteByteImage(path, BufferOf({4, 5, 6}), {});
    // The holder's GENERIC_WRITE handle would refuse a reader that does not share writing, so it
    // is closed first.
    scene.held.clear();
    EXPECT_EQ(ReadWide(path), (TBytes{4, 5, 6}));
    EXPECT_EQ(EntriesAtAnyDepth(folder), std::vector<std::wstring>{path.filename().native()})
            << "a temporary file or a copy was left";
}

// Another program that shares everything, deletion included, does not stop the writer.
constexpr THolder WriterSharingEverything{GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE};

// A folder inside the test's own, so that a second name can stand outside it.
fs::path Subfolder(TScene& scene)
{
    fs::create_directory(scene / L"sub");
    return scene / L"sub";
}

// Several rows sit at a length limit. 300 - 20 = 280 characters of folder already pass the 260 of
// MAX_PATH, and the default name has 16 more. 251 + 4 = 255 is the longest name NTFS takes, so a
// temporary name made by adding to the old one would not fit. The hardLinked rows cover a file
// that is written in place, since replacing it would part it from its second name.
const TWritableImage WritableImages[] = {
        {"NewNonAnsiName", [](TScene& scene) { return scene.folder.Path(); }},
        {"NonAnsiNameReplaced", [](TScene& scene) { return scene.folder.Path(); }, true},
        {"NewPathOf300Characters",
         [](TScene& scene) { return DeepFolder(scene.folder.Path(), 300 - 20); }},
        {"PathOf300CharactersReplaced",
         [](TScene& scene) { return DeepFolder(scene.folder.Path(), 300 - 20); }, true},
        {"NameOf255CharactersReplaced", [](TScene& scene) { return scene.folder.Path(); }, true,
         std::wstring(251, L'n') + L".bin"},
        {"HardLinkedNameOf255CharactersWrittenInPlace", Subfolder, true,
         std::wstring(251, L'n') + L".bin", std::nullopt, true},
        // Names that only look like a device's.
        {"NameStartingWithDeviceName", [](TScene& scene) { return scene.folder.Path(); }, false,
         L"CONSOLE.txt"},
        {"SerialPortNumberTen", [](TScene& scene) { return scene.folder.Path(); }, false,
         L"COM10.bin"},
        {"DeviceNameAsExtension", [](TScene& scene) { return scene.folder.Path(); }, true,
         L"image.NUL"},
        {"HeldOpenByWriterSharingEverything", [](TScene& scene) { return scene.folder.Path(); },
         true, L"image.bin", WriterSharingEverything},
        {"HardLinkedHeldOpenByWriterSharingEverything", Subfolder, true, L"image.bin",
         WriterSharingEverything, true},
};

INSTANTIATE_TEST_SUITE_P(Table, TWritableImageOnWindows, testing::ValuesIn(WritableImages),
                         RowName);

constexpr const char* NoSymbolicLink =
        "no symbolic link could be made: Windows asks a privilege for it, and Wine's "
        "CreateSymbolicLinkW makes none";

// Whether a symbolic link to `target` could be made at `link`: Wine's CreateSymbolicLinkW
// says it succeeded without making any.
bool MakeSymbolicLink(const fs::path& link, const std::wstring& target)
{
    if (::CreateSymbolicLinkW(Long(link).c_str(), target.c_str(), 0) == 0) {
        return false;
    }
    // GetFileAttributesW describes the link itself, not its target, so the reparse bit tells
    // whether a link exists. INVALID_FILE_ATTRIBUTES has every bit set and must be ruled out
    // before that bit is tested.
    const DWORD attributes = ::GetFileAttributesW(Long(link).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES
            && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Through a symbolic link the file it names is replaced, and the link stays.
TEST(WritingImageOnWindows, SymbolicLinkIsKeptAndItsFileReplaced)
{
    TScene scene;
    fs::create_directory(scene / L"real");
    const auto target = scene / L"real" / L"image.bin";
    const auto link = scene / L"link.bin";
    WriteWide(target, BytesOf("old"));
    if (!MakeSymbolicLink(link, Long(target))) {
        GTEST_SKIP() << NoSymbolicLink;
    }
    WriteByteImage(link, BufferOf({1, 2}), {});
    // A writer that replaced the link itself would leave a plain file here, without the reparse
    // bit.
    EXPECT_NE(::GetFileAttributesW(Long(link).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    EXPECT_EQ(ReadWide(target), (TBytes{1, 2}));
    EXPECT_EQ(EntriesAtAnyDepth(scene / L"real"), std::vector<std::wstring>{L"image.bin"});
    // `real` is listed but not the image.bin inside it: EntriesAtAnyDepth names the entries of the
    // folder it is given and does not descend. That is why `real` has its own check above.
    EXPECT_EQ(EntriesAtAnyDepth(scene.folder.Path()),
              (std::vector<std::wstring>{L"link.bin", L"real"}));
}

TEST(WritingImageOnWindows, LinkToMissingFileCreatesThatFile)
{
    TScene scene;
    const auto link = scene / L"link.bin";
    // A relative target is resolved from the link's folder, so the file must appear beside
    // link.bin.
    if (!MakeSymbolicLink(link, L"image.bin")) {
        GTEST_SKIP() << NoSymbolicLink;
    }
    WriteByteImage(link, BufferOf({1, 2}), {});
    EXPECT_NE(::GetFileAttributesW(Long(link).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    EXPECT_EQ(ReadWide(scene / L"image.bin"), (TBytes{1, 2}));
}

TEST(WritingImageOnWindows, NulDeviceIsWrittenNotReplaced)
{
    TScene scene;
    const fs::path before = fs::current_path();
    // With the scene as current folder, a file wrongly created under the bare name NUL would land
    // where the listing can see it.
    fs::current_path(scene.folder.Path());
    WriteByteImage(L"NUL", BufferOf({1, 2, 3}), {});
    // Left again before the scene goes: Windows does not remove a folder that is some process's
    // current one.
    fs::current_path(before);
    EXPECT_EQ(EntriesAtAnyDepth(scene.folder.Path()), std::vector<std::wstring>{});
}

// Wine keeps files on Linux, which takes paths of up to 4095 bytes; its own folders
// count too. Windows itself takes 32767 characters.
TEST(WritingImageOnWindows, PathLongerThanTheFileSystemTakesIsTooLong)
{
    TScene scene;
    const fs::path folder = DeepFolder(scene.folder.Path(), 3800);
    // 250 + 4 = 254 characters keep the name itself within 255, so only the length of the whole
    // path can be refused. With 3800 for the folder and a separator that makes 4055, and Wine's
    // own folders come on top.
    const fs::path path = folder / (std::wstring(250, L'n') + L".bin");
    // If the probe can create the file, this system has no limit here to test and the case is
    // skipped. If it cannot, it leaves nothing behind, and the listing below may expect an empty
    // folder.
    if (const TFileHandle probe = Open(path, GENERIC_WRITE, 0, CREATE_NEW); probe.IsOpen()) {
        GTEST_SKIP() << "this file system takes a path of " << path.native().size()
                     << " characters";
    }
    try {
        WriteByteImage(path, BufferOf({4, 5, 6}), {});
        ADD_FAILURE() << "no error";
    } catch (const EFileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Impossible d'écrire le fichier « " + Shown(path) + " » : le nom est trop long");
    }
    EXPECT_EQ(EntriesAtAnyDepth(folder), std::vector<std::wstring>{})
            << "a temporary file was left";
}

// ReplaceFileW hands the new file what the old one had.
TEST(WritingImageOnWindows, ReplacedFileKeepsItsAttributesAndCreationTime)
{
    TScene scene;
    const auto path = OldImage(scene);
    // The fields are the low and the high half of a count of 100 ns steps since 1601: a moment in
    // the year 2000, which a file created during the test cannot have by chance.
    const FILETIME created{0x12345678, 0x01C00000};
    {
        const TFileHandle old = Open(path, FILE_WRITE_ATTRIBUTES, 0, OPEN_EXISTING);
        ASSERT_NE(::SetFileTime(old.Get(), &created, nullptr, nullptr), 0);
    }
    ASSERT_NE(::SetFileAttributesW(Long(path).c_str(), FILE_ATTRIBUTE_HIDDEN), 0);
    WIN32_FILE_ATTRIBUTE_DATA before{};
    ASSERT_NE(::GetFileAttributesExW(Long(path).c_str(), GetFileExInfoStandard, &before), 0);
    WriteByteImage(path, BufferOf({7}), {});
    EXPECT_EQ(ReadWide(path), TBytes{7});
    WIN32_FILE_ATTRIBUTE_DATA after{};
    ASSERT_NE(::GetFileAttributesExW(Long(path).c_str(), GetFileExInfoStandard, &after), 0);
    EXPECT_NE(after.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN, 0u);
    // `before` was read back from the disk, so it shows whether the time was stored at all. Where
    // it was not, there is nothing for the writer to keep.
    if (::CompareFileTime(&before.ftCreationTime, &created) != 0) {
        GTEST_SKIP() << "this file system keeps no creation time (Wine on Linux): only the "
                        "attributes were checked";
    }
    EXPECT_EQ(::CompareFileTime(&after.ftCreationTime, &created), 0);
}

// The folder that tests/core/windows/small-drive.sh mounts a 64 KiB file system on and
// hands to the cases below; empty when they run otherwise.
std::wstring SmallDriveFolder()
{
    const wchar_t* folder = ::_wgetenv(L"OCTETS_SMALL_DRIVE_FOLDER");
    return folder != nullptr ? folder : L"";
}

// Writes `file` with `page`-sized pieces until the disk refuses one.
void WriteUntilFull(HANDLE file, DWORD page)
{
    const TBytes piece(page, 'f');
    DWORD written = 0;
    while (::WriteFile(file, piece.data(), page, &written, nullptr) != 0 && written == page) {
    }
}

// Fills the disk of `folder` up, with the file "filler", but for `spare` bytes.
void FillUp(const fs::path& folder, std::size_t spare)
{
    // The reserve is written first and deleted last: the filler takes everything around it, and
    // the deletion then frees just that room.
    const auto kept = folder / L"spare";
    if (spare > 0) {
        WriteWide(kept, TBytes(spare, 's'));
    }
    {
        const TFileHandle filler = Open(folder / L"filler", GENERIC_WRITE, 0, CREATE_ALWAYS);
        ASSERT_TRUE(filler.IsOpen());
        // Smaller pieces take what larger ones leave. With 5000 bytes free, one piece of 4096
        // leaves 904, one of 512 leaves 392, and single bytes use up the rest.
        for (const DWORD page : {4096U, 512U, 1U}) {
            WriteUntilFull(filler.Get(), page);
        }
    }
    if (spare > 0) {
        ASSERT_NE(::DeleteFileW(Long(kept).c_str()), 0);
    }
}

struct TFullDriveCase {
    const char* name;
    bool hardLinked;   // written in place; else replaced
    std::size_t spare; // the room left on the disk
};

class TImageOnFullDrive : public testing::TestWithParam<TFullDriveCase> { };

// A 4000-byte file written with a 5000-byte image on a disk without room for it.
TEST_P(TImageOnFullDrive, KeepsTheOldContentWhole)
{
    const auto& row = GetParam();
    const std::wstring drive = SmallDriveFolder();
    if (drive.empty()) {
        GTEST_SKIP() << "needs the small file system that tests/core/windows/small-drive.sh "
                        "mounts (test core.windows_small_drive)";
    }
    const fs::path folder = fs::path(drive) / L"case";
    // Fails if the folder is still there, so every row starts without the files of the one before.
    ASSERT_NE(::CreateDirectoryW(Long(folder).c_str(), nullptr), 0);
    // Its destructor also runs when an ASSERT returns early, and removing the folder takes the
    // filler with it, which gives the next row its room back.
    const struct TRemoved {
        fs::path folder;
        ~TRemoved() { RemoveTree(folder); }
    } removed{folder};
    const auto path = folder / L"image.bin";
    const TBytes old(4000, 'o');
    WriteWide(path, old);
    if (row.hardLinked) {
        ASSERT_NE(::CreateHardLinkW(Long(folder / L"other-name.bin").c_str(), Long(path).c_str(),
                                    nullptr),
                  0);
    }
    FillUp(folder, row.spare);
    const auto entriesBefore = EntriesAtAnyDepth(folder);
    try {
        WriteByteImage(path, BufferOf(Counting(static_cast<std::size_t>(MaxValues))), {});
        ADD_FAILURE() << "no error";
    } catch (const EFileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Impossible d'écrire le fichier « " + Shown(path)
                          + " » : plus de place sur le disque");
    }
    EXPECT_EQ(ReadWide(path), old);
    EXPECT_EQ(EntriesAtAnyDepth(folder), entriesBefore) << "a copy or a temporary file was left";
}

// In the second row, growing in place takes 5000 - 4000 = 1000 more bytes, which the 4096 spare
// ones cover. A full copy of the old content needs another 4000, and 5000 in all is too much. The
// case expects the write to be refused with the old file untouched.
const TFullDriveCase FullDriveCases[] = {
        {"HardLinkedFileOnFullDrive", true, 0},
        // The image fits, the copy of the old content does not.
        {"HardLinkedFileWithRoomForTheImageOnly", true, 4096},
        {"ReplacedFileOnFullDrive", false, 0},
};

INSTANTIATE_TEST_SUITE_P(SmallDrive, TImageOnFullDrive, testing::ValuesIn(FullDriveCases), RowName);

} // namespace
