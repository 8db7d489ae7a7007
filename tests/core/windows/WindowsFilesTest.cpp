// What only Windows has: share modes, the read-only attribute, devices such as NUL,
// pipes, paths beyond MAX_PATH and names outside the ANSI code page. Files are prepared
// and checked with the Windows API itself, never through the core.

#include "ByteImage.h"
#include "ConvertErrors.h"
#include "FileHandle.h"
#include "ListTestFiles.h"
#include "LongPath.h"
#include "OldContentCopy.h"
#include "TableRows.h"
#include "TestFiles.h"
#include "ValueList.h"
#include "WindowsErrorText.h"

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

// The "\\?\" form of an absolute path, which every call below takes at any length.
std::wstring Long(const fs::path& path)
{
    // With this prefix Windows takes the path as it stands: "." and "..", forward slashes and
    // relative paths are not resolved. The paths given here must therefore be absolute and joined
    // with backslashes, as fs::path's own operator/ joins them.
    return L"\\\\?\\" + path.native();
}

// The names in a folder, sorted; the "\\?\" form, which libstdc++'s directory
// iterator does not take, reaches any depth.
std::vector<std::wstring> EntriesOf(const fs::path& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    // The first call already yields an entry, hence the do-while below. A folder that cannot be
    // listed throws instead of passing for an empty one, which would let the "nothing was left"
    // checks succeed without having looked.
    const HANDLE search = ::FindFirstFileW((Long(folder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot list a test folder");
    }
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(name);
        }
    } while (::FindNextFileW(search, &found) != 0);
    ::FindClose(search);
    // The order in which a file system lists names is not fixed; sorted, two listings can be
    // compared with each other or with a literal vector, such as {L"link.bin", L"real"}.
    std::sort(names.begin(), names.end());
    return names;
}

// Removes a folder and everything in it, read-only files included, at any depth.
void RemoveTree(const fs::path& folder)
{
    // EntriesOf returns the full list with its search handle closed, so nothing is deleted under a
    // running search, and no search handle is left to keep the folder from being removed.
    for (const auto& name : EntriesOf(folder)) {
        const fs::path entry = folder / name;
        // Read before the next call changes them. That call takes the read-only attribute off,
        // with which DeleteFileW would refuse the file; cases such as ReadOnlyAttribute leave
        // files of that kind behind.
        const DWORD attributes = ::GetFileAttributesW(Long(entry).c_str());
        ::SetFileAttributesW(Long(entry).c_str(), FILE_ATTRIBUTE_NORMAL);
        // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so it must be ruled
        // out before the bit is tested.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            RemoveTree(entry);
        } else {
            ::DeleteFileW(Long(entry).c_str());
        }
    }
    ::RemoveDirectoryW(Long(folder).c_str());
}

// A test's folder and the handles it holds open, as another program would, until the
// test ends, when the folder is removed.
struct TScene {
    TTempFolder folder;
    std::vector<TFileHandle> held;

    TScene() = default;
    TScene(const TScene&) = delete;
    TScene& operator=(const TScene&) = delete;
    ~TScene()
    {
        // The handles go first: a file held without FILE_SHARE_DELETE cannot be deleted, and its
        // folder would then stay as well.
        held.clear();
        // EntriesOf throws when a folder cannot be listed. An exception leaving a destructor would
        // end the whole test program, so a failed removal is let pass.
        try {
            RemoveTree(folder.Path());
        } catch (const std::exception&) {
        }
    }

    // As with fs::path's own operator, an absolute `name` would replace the folder instead of
    // being put inside it, so names are given relative.
    fs::path operator/(const fs::path& name) const { return folder.Path() / name; }
};

// A failed open is not reported here: the caller looks at IsOpen(), and at GetLastError() before
// another call changes it. TListWhileRead depends on this, as a refused open is what it measures.
TFileHandle Open(const fs::path& path, DWORD access, DWORD share, DWORD disposition)
{
    return TFileHandle(::CreateFileW(Long(path).c_str(), access, share, nullptr, disposition,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
}

void WriteWide(const fs::path& path, const TBytes& bytes)
{
    // CREATE_ALWAYS empties a file that is already there, and share mode 0 keeps others out until
    // the handle closes at the end of the function. A read-only file cannot be opened this way, so
    // tests write first and call MakeReadOnly afterwards.
    const TFileHandle file = Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    DWORD written = 0;
    if (!file.IsOpen()
        || ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                       nullptr)
                == 0
        || written != bytes.size()) {
        throw std::runtime_error("cannot write a test file");
    }
}

TBytes ReadWide(const fs::path& path)
{
    // The open grants others reading alone, so it fails while another handle has write access.
    // Tests that hold the file with such a handle clear `held` before they read back.
    const TFileHandle file = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    // One read of at most 65536 bytes is made. That is ample for the contents compared here, the
    // largest being the 4000 old bytes of the full drive cases.
    TBytes bytes(64 * 1024);
    DWORD count = 0;
    if (!file.IsOpen()
        || ::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr)
                == 0) {
        throw std::runtime_error("cannot read a test file");
    }
    bytes.resize(count);
    return bytes;
}

// Holds `path` open as another program that asks `access` and grants `share` would.
void Hold(TScene& scene, const fs::path& path, DWORD access, DWORD share)
{
    // The file must exist already. The handle stays in `held`, and with it the sharing conflict,
    // until the test clears the vector or the scene ends.
    scene.held.push_back(Open(path, access, share, OPEN_EXISTING));
    // EXPECT rather than ASSERT, since an ASSERT would return from this helper alone and the test
    // would go on all the same.
    EXPECT_TRUE(scene.held.back().IsOpen()) << "error " << ::GetLastError();
}

void MakeReadOnly(const fs::path& path)
{
    EXPECT_NE(::SetFileAttributesW(Long(path).c_str(), FILE_ATTRIBUTE_READONLY), 0);
}

// How the messages show a path: UTF-8.
std::string Shown(const fs::path& path)
{
    // u8string() gives char8_t units, which std::string does not take directly; they are copied
    // one by one so the text can be compared with what().
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

TValueBuffer BufferOf(const TBytes& values)
{
    TValueBuffer buffer;
    for (const auto value : values) {
        // `count` serves as the next index and ends as the number of values. No bound is checked
        // here, so `values` must not be longer than the buffer can hold; the longest image passed
        // in this way has MaxValues bytes.
        buffer.values[static_cast<std::size_t>(buffer.count++)] = value;
    }
    return buffer;
}

// A folder path of about `length` characters inside `base`, made of 50-character
// folders, created with the "\\?\" form.
fs::path DeepFolder(const fs::path& base, std::size_t length)
{
    fs::path folder = base;
    // Each step adds 51 characters, a separator and 50 letters, so the result is up to 50 longer
    // than asked. From a base of 60 characters, a length of 280 goes 111, 162, 213, 264, 315. A
    // base that is long enough already comes back unchanged.
    while (folder.native().size() < length) {
        folder /= std::wstring(50, L'd');
        // CreateDirectoryW makes one level at a time, hence a call for each folder. It also fails
        // for a folder that exists, so a second call with the same base and length throws.
        if (::CreateDirectoryW(Long(folder).c_str(), nullptr) == 0) {
            throw std::runtime_error("cannot make a deep folder");
        }
    }
    return folder;
}

// Reading -----------------------------------------------------------------------------

struct TListFault {
    const char* name;
    // Run inside the test rather than when the table is built, so each case has a scene of its
    // own. Handles that must outlive the call are put in the scene's `held`.
    std::function<fs::path(TScene&)> prepare; // returns the path to read
    std::string reason;
};

class TUnreadableListOnWindows : public testing::TestWithParam<TListFault> { };

TEST_P(TUnreadableListOnWindows, IsReportedAtOnceWithoutCallingTheSink)
{
    const auto& row = GetParam();
    TScene scene;
    // The scene is declared before this call and lives to the end of the test, so what `prepare`
    // holds open is still held when the list is read.
    const fs::path path = row.prepare(scene);
    ExpectListNotOpened(path, Shown(path), row.reason);
}

const TListFault ListFaults[] = {
        {"NulDevice", [](TScene&) { return fs::path(L"NUL"); },
         "ce n'est pas un fichier ordinaire"},
        {"ConsoleDevice", [](TScene&) { return fs::path(L"CON"); },
         "ce n'est pas un fichier ordinaire"},
        {"SerialPortInAFolder", [](TScene& scene) { return scene / L"COM1"; },
         "ce n'est pas un fichier ordinaire"},
        {"PipeWithoutWriter",
         [](TScene& scene) {
             const std::wstring name =
                     L"\\\\.\\pipe\\octets-test-" + std::to_wstring(::GetCurrentProcessId());
             // The server's end stays open and nothing is written to it, so a reader that took the
             // pipe for a list would wait for bytes that do not come. The case expects a refusal
             // instead.
             scene.held.emplace_back(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND,
                                                        PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096,
                                                        0, nullptr));
             EXPECT_TRUE(scene.held.back().IsOpen());
             return fs::path(name);
         },
         "ce n'est pas un fichier ordinaire"},
        {"HeldOpenForWritingByAnother",
         [](TScene& scene) {
             const auto path = scene / L"values.txt";
             WriteWide(path, BytesOf("1 2 3\n"));
             // This holder lets others read and write, and the list is refused even so: sharing
             // must agree both ways, and the reader does not grant the write access that the
             // holder already has.
             Hold(scene, path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
             return path;
         },
         "le fichier est utilisé par un autre programme"},
        {"PathThroughFile",
         [](TScene& scene) {
             // Windows reports a file in the middle of a path as a path not found, hence the same
             // words as for a missing file.
             WriteWide(scene / L"plain.txt", BytesOf("1\n"));
             return scene / L"plain.txt" / L"values.txt";
         },
         "le fichier n'existe pas"},
        {"MissingNonAnsiName", [](TScene& scene) { return scene / u8"absent été 日本.txt"; },
         "le fichier n'existe pas"},
};

INSTANTIATE_TEST_SUITE_P(Table, TUnreadableListOnWindows, testing::ValuesIn(ListFaults), RowName);

struct TReadableList {
    const char* name;
    std::function<fs::path(TScene&)> prepare; // returns the folder to hold values.txt
    // Defaulted so that a row can leave it out; the rows are filled by position, so a new field
    // belongs at the end.
    bool readOnly = false;
};

class TReadableListOnWindows : public testing::TestWithParam<TReadableList> { };

TEST_P(TReadableListOnWindows, IsReadWhole)
{
    const auto& row = GetParam();
    TScene scene;
    const fs::path folder = row.prepare(scene);
    const fs::path path = folder / u8"liste été 日本.txt";
    // The three spellings are read as 10, 20 and 30: the dollar sign marks hexadecimal, and 1E is
    // 1 * 16 + 14.
    WriteWide(path, BytesOf("10 20 $1E\n"));
    // The attribute is set once the content is there, as WriteWide could not open a read-only file
    // for writing.
    if (row.readOnly) {
        MakeReadOnly(path);
    }
    TValueBuffer buffer;
    ReadValueList(path, buffer, {});
    // `values` can be longer than what was read; the first `count` elements are the list.
    EXPECT_EQ(TBytes(buffer.values.begin(), buffer.values.begin() + buffer.count),
              (TBytes{10, 20, 30}));
}

// The folder is asked for with 280 characters, 300 less 20 for the name. A separator and the 16
// characters of the name then bring the path to at least 297, beyond MAX_PATH, which is 260.
const TReadableList ReadableLists[] = {
        {"NonAnsiName", [](TScene& scene) { return scene.folder.Path(); }},
        {"ReadOnlyAttribute", [](TScene& scene) { return scene.folder.Path(); }, true},
        {"PathOf300Characters",
         [](TScene& scene) { return DeepFolder(scene.folder.Path(), 300 - 20); }},
};

INSTANTIATE_TEST_SUITE_P(Table, TReadableListOnWindows, testing::ValuesIn(ReadableLists), RowName);

struct TSecondOpener {
    const char* name;
    DWORD access;
    // What the second opener lets others do. Windows checks it against the access the list's
    // reader already has, just as it checks `access` against what that reader shares.
    DWORD share;
    DWORD error; // 0: the second opener succeeds
};

class TListWhileRead : public testing::TestWithParam<TSecondOpener> { };

// The sink runs while the list is open: what another program may do with the list then.
TEST_P(TListWhileRead, IsSharedForReadingOnly)
{
    const auto& row = GetParam();
    TScene scene;
    const auto path = scene / L"values.txt";
    WriteWide(path, BytesOf("1 2 3\n"));
    TValueBuffer buffer;
    std::vector<DWORD> errors;
    // The sink is called once for each value, so a list of three values gives three attempts. Each
    // handle closes at the end of its call and cannot get in the way of the next attempt.
    ReadValueList(path, buffer, [&](std::uint8_t) {
        const TFileHandle second = Open(path, row.access, row.share, OPEN_EXISTING);
        errors.push_back(second.IsOpen() ? 0 : ::GetLastError());
    });
    // All three attempts must end alike, which shows that the list keeps its share mode from the
    // first value to the last.
    EXPECT_EQ(errors, std::vector<DWORD>(3, row.error));
    EXPECT_EQ(buffer.count, 3);
}

// The two refusals come from opposite sides. The writer grants everything but asks for write
// access, which the list's reader does not share; the last row asks for reading alone but does not
// grant the reading that is already going on.
const TSecondOpener SecondOpeners[] = {
        {"ReaderSharingReading", GENERIC_READ, FILE_SHARE_READ, 0},
        {"ReaderSharingEverything", GENERIC_READ,
         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0},
        {"Writer", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
         ERROR_SHARING_VIOLATION},
        {"ReaderDenyingReading", GENERIC_READ, FILE_SHARE_WRITE, ERROR_SHARING_VIOLATION},
};

INSTANTIATE_TEST_SUITE_P(Table, TListWhileRead, testing::ValuesIn(SecondOpeners), RowName);

// Writing -----------------------------------------------------------------------------

struct TImageFault {
    const char* name;
    std::function<fs::path(TScene&)> prepare; // returns the path to write
    std::string reason;
    // Left out where no old file exists, as with a missing folder or a device name; the test then
    // checks just the message and the folder's entries.
    std::optional<TBytes> kept = std::nullopt; // what the file must still hold
};

class TUnwritableImageOnWindows : public testing::TestWithParam<TImageFault> { };

TEST_P(TUnwritableImageOnWindows, IsReportedAndChangesNothing)
{
    const auto& row = GetParam();
    TScene scene;
    const fs::path path = row.prepare(scene);
    // Listed after `prepare`, so the files and second names it makes count as expected, and any
    // name added by the failed write stands out.
    const auto entriesBefore = EntriesOf(scene.folder.Path());
    try {
        WriteByteImage(path, BufferOf({4, 5, 6}), {});
        ADD_FAILURE() << "no error";
    } catch (const EFileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Impossible d'écrire le fichier « " + Shown(path) + " » : " + row.reason);
    }
    // Some holders share nothing, so ReadWide could not open the file until their handles are
    // closed.
    scene.held.clear();
    if (row.kept) {
        EXPECT_EQ(ReadWide(path), *row.kept);
    }
    EXPECT_EQ(EntriesOf(scene.folder.Path()), entriesBefore) << "a temporary file was left";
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
             // Share mode 0 refuses any other open that reads, writes or deletes, so the writer
             // meets the conflict whichever way it goes about its work.
             Hold(scene, path, GENERIC_READ, 0);
             return path;
         },
         "le fichier est utilisé par un autre programme", BytesOf("old")},
        // Writing is shared, so the old file could be written, but not replaced.
        {"HeldOpenWithoutSharingDeletion",
         [](TScene& scene) {
             const auto path = OldImage(scene);
             Hold(scene, path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
             return path;
         },
         "le fichier est utilisé par un autre programme", BytesOf("old")},
        {"HardLinkedHeldOpenWithoutSharing",
         [](TScene& scene) {
             const auto path = OldImage(scene);
             // A file with a second name is written in place rather than replaced, so this row
             // takes the other path through the writer. The second name is made before the folder
             // is listed, so it is among the entries expected afterwards.
             EXPECT_NE(::CreateHardLinkW(Long(scene / L"other-name.bin").c_str(),
                                         Long(path).c_str(), nullptr),
                       0);
             // Held after the link is made, as a handle that shares nothing could get in the way
             // of making it.
             Hold(scene, path, GENERIC_READ, 0);
             return path;
         },
         "le fichier est utilisé par un autre programme", BytesOf("old")},
        {"Folder",
         [](TScene& scene) {
             const auto path = scene / L"folder";
             // The path names an existing folder; `kept` is left out because there are no bytes to
             // read back.
             fs::create_directory(path);
             return path;
         },
         "c'est un dossier"},
        {"MissingFolder", [](TScene& scene) { return scene / L"nowhere" / L"image.bin"; },
         "le dossier n'existe pas"},
        {"PathThroughFile",
         [](TScene& scene) {
             // The parent of the image is a file here. The words are the same as for a missing
             // folder, since Windows does not tell the two apart.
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

// Rows fill these fields by position and stop at the last one they need, so the order matters: a
// row that gives `hardLinked` must also give `fileName` and `holder`, if need be with
// std::nullopt.
struct TWritableImage {
    const char* name;
    std::function<fs::path(TScene&)> prepare; // returns the folder to hold the image
    bool oldFile = false;
    // Accented and Japanese letters together, so that a trip through a Western single-byte code
    // page would lose part of the name.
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
        // These 20 bytes are longer than the 3 of the image: a file written in place but not cut
        // to its new length would still show their tail.
        WriteWide(path, BytesOf("a longer old content"));
    }
    if (row.hardLinked) {
        // The second name is put at the top of the scene. A hard-linked row must therefore use
        // Subfolder, or this name would appear in the listing of `folder` that ends the test.
        ASSERT_NE(::CreateHardLinkW(Long(scene / L"other-name.bin").c_str(), Long(path).c_str(),
                                    nullptr),
                  0);
    }
    if (row.holder) {
        // Opened last, once the file and its second name exist, and kept open through the whole
        // write.
        Hold(scene, path, row.holder->access, row.holder->share);
    }
    WriteByteImage(path, BufferOf({4, 5, 6}), {});
    // The holder has write access, which ReadWide does not share, so it must be gone before the
    // file is read back.
    scene.held.clear();
    EXPECT_EQ(ReadWide(path), (TBytes{4, 5, 6}));
    // The image's own name must be the sole entry; this catches a leftover beside the image that
    // the comparison of its bytes cannot see.
    EXPECT_EQ(EntriesOf(folder), std::vector<std::wstring>{path.filename().native()})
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

// The name of 251 letters and ".bin" makes 255 characters, the most that one name may have on the
// usual Windows file systems. A temporary name made by adding to it would be refused, so these
// rows fail if the writer names its files that way.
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
    // Flags 0 ask for a link to a file, not to a folder. The target is stored as given: an
    // absolute one needs its full form, and a relative one is resolved from the folder of the
    // link.
    if (::CreateSymbolicLinkW(Long(link).c_str(), target.c_str(), 0) == 0) {
        return false;
    }
    // GetFileAttributesW describes the link itself and does not follow it, so the reparse bit
    // tells whether one was made. A missing file gives INVALID_FILE_ATTRIBUTES, which contains
    // that bit too and is therefore excluded first.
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
    // Had the writer put its new file in the place of the link, an ordinary file would stand here
    // without the reparse bit.
    EXPECT_NE(::GetFileAttributesW(Long(link).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    EXPECT_EQ(ReadWide(target), (TBytes{1, 2}));
    // Both folders are listed, because a temporary file could have been made beside the link as
    // well as beside the file it names.
    EXPECT_EQ(EntriesOf(scene / L"real"), std::vector<std::wstring>{L"image.bin"});
    EXPECT_EQ(EntriesOf(scene.folder.Path()), (std::vector<std::wstring>{L"link.bin", L"real"}));
}

TEST(WritingImageOnWindows, LinkToMissingFileCreatesThatFile)
{
    TScene scene;
    const auto link = scene / L"link.bin";
    // The target is relative, so it means image.bin beside the link and not in the current folder
    // of the process. That file does not exist yet; the link dangles until the write.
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
    // The name is relative, so a file called NUL or a temporary file would be made in the current
    // folder. Moving that to the empty scene makes any such file visible in the listing below.
    fs::current_path(scene.folder.Path());
    WriteByteImage(L"NUL", BufferOf({1, 2, 3}), {});
    // Put back before the scene ends, since Windows does not remove a folder that is a process's
    // current one.
    fs::current_path(before);
    EXPECT_EQ(EntriesOf(scene.folder.Path()), std::vector<std::wstring>{});
}

// Wine keeps files on Linux, which takes paths of up to 4095 bytes; its own folders
// count too. Windows itself takes 32767 characters.
TEST(WritingImageOnWindows, PathLongerThanTheFileSystemTakesIsTooLong)
{
    TScene scene;
    // The folder comes out at 3800 to 3850 characters, and a separator and a name of 254 add 255
    // more. The path has at least 4055 characters before the folders of Wine itself are counted.
    const fs::path folder = DeepFolder(scene.folder.Path(), 3800);
    const fs::path path = folder / (std::wstring(250, L'n') + L".bin");
    // Tries the path directly to learn whether the limit applies here. Where the open succeeds
    // there is nothing to test, and the probe's file goes with the scene; where it fails,
    // CREATE_NEW has made nothing and the folder is still empty for the last check.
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
    EXPECT_EQ(EntriesOf(folder), std::vector<std::wstring>{}) << "a temporary file was left";
}

// ReplaceFileW hands the new file what the old one had.
TEST(WritingImageOnWindows, ReplacedFileKeepsItsAttributesAndCreationTime)
{
    TScene scene;
    const auto path = OldImage(scene);
    // A fixed creation time, so that a file newly made by the write cannot match it by chance.
    const FILETIME created{0x12345678, 0x01C00000};
    {
        // FILE_WRITE_ATTRIBUTES is all that SetFileTime needs. The block closes the handle before
        // the image is written.
        const TFileHandle old = Open(path, FILE_WRITE_ATTRIBUTES, 0, OPEN_EXISTING);
        ASSERT_NE(::SetFileTime(old.Get(), &created, nullptr, nullptr), 0);
    }
    ASSERT_NE(::SetFileAttributesW(Long(path).c_str(), FILE_ATTRIBUTE_HIDDEN), 0);
    WIN32_FILE_ATTRIBUTE_DATA before{};
    ASSERT_NE(::GetFileAttributesExW(Long(path).c_str(), GetFileExInfoStandard, &before), 0);
    WriteByteImage(path, BufferOf({7}), {});
    // With braces this is one byte of value 7, not seven bytes.
    EXPECT_EQ(ReadWide(path), TBytes{7});
    WIN32_FILE_ATTRIBUTE_DATA after{};
    ASSERT_NE(::GetFileAttributesExW(Long(path).c_str(), GetFileExInfoStandard, &after), 0);
    EXPECT_NE(after.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN, 0u);
    // Looks at the time read before the write. A file system that did not store it leads to a
    // skip, while a time lost by the write itself still fails the comparison below.
    if (::CompareFileTime(&before.ftCreationTime, &created) != 0) {
        GTEST_SKIP() << "this file system keeps no creation time (Wine on Linux): only the "
                        "attributes were checked";
    }
    EXPECT_EQ(::CompareFileTime(&after.ftCreationTime, &created), 0);
}

// Pipes --------------------------------------------------------------------------------

// A pipe of this test program's own, so that test programs running side by side never
// meet.
std::wstring PipeName(const wchar_t* what)
{
    // `what` keeps the pipes of one program apart, and the process id those of several programs.
    return L"\\\\.\\pipe\\octets-test-" + std::wstring(what) + L"-"
            + std::to_wstring(::GetCurrentProcessId());
}

// A pipe server with one instance and buffers of `bufferSize` bytes, reading nothing.
TFileHandle PipeServer(const std::wstring& name, DWORD bufferSize)
{
    // Inbound means that the client writes and the server reads. With a single instance, a second
    // client finds the pipe busy, which is what the `instanceTaken` case needs.
    return TFileHandle(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND,
                                          PIPE_TYPE_BYTE | PIPE_WAIT, 1, bufferSize, bufferSize, 0,
                                          nullptr));
}

TBytes Numbered(std::size_t count)
{
    TBytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The values wrap at 256: byte 36 is 252 and byte 37 is 259 - 256 = 3. As 7 is odd, 256
        // bytes in a row are all different, so a lost, doubled or swapped byte shows in a
        // comparison.
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    }
    return bytes;
}

struct TPipeFault {
    const char* name;
    DWORD bufferSize;
    std::size_t imageSize;
    // When set, the test connects a client of its own before the write, and the image cannot even
    // be opened for writing.
    bool instanceTaken; // another client holds the server's only instance
    std::string reason;
};

class TUnwritablePipe : public testing::TestWithParam<TPipeFault> { };

TEST_P(TUnwritablePipe, IsReportedWithoutHanging)
{
    // Without this, a write that waits for the reader for good would hang the whole run; the bound
    // ends the program after 40 seconds instead.
    const TTimeBound bound(40);
    const auto& row = GetParam();
    const std::wstring name = PipeName(L"unread");
    const TFileHandle server = PipeServer(name, row.bufferSize);
    ASSERT_TRUE(server.IsOpen()) << "error " << ::GetLastError();
    TFileHandle otherClient;
    if (row.instanceTaken) {
        // A client can connect as soon as the instance exists, though the server has not called
        // ConnectNamedPipe. The handle lives to the end of the test, so the instance stays taken
        // during the write.
        otherClient = TFileHandle(
                ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(otherClient.IsOpen()) << "error " << ::GetLastError();
    }
    try {
        WriteByteImage(name, BufferOf(Numbered(row.imageSize)), {});
        ADD_FAILURE() << "no error";
    } catch (const EFileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Impossible d'écrire le fichier « " + Shown(name) + " » : " + row.reason);
    }
}

// In the first two rows the image is larger than the buffer, 3 bytes against 1 and MaxValues
// against 4096, so the write cannot finish unless someone reads. In the last row 3 bytes would fit
// in 4096: the refusal comes from the taken instance and not from the size.
const TPipeFault PipeFaults[] = {
        {"ServerNeverReadsThreeBytes", 1, 3, false, "le lecteur ne lit pas"},
        {"ServerNeverReadsFullList", 4096, static_cast<std::size_t>(MaxValues), false,
         "le lecteur ne lit pas"},
        {"OnlyInstanceTakenByAnother", 4096, 3, true,
         "aucun programme ne lit à l'autre bout, ou le périphérique est absent"},
};

INSTANTIATE_TEST_SUITE_P(Table, TUnwritablePipe, testing::ValuesIn(PipeFaults), RowName);

// A reader slower than the writer, its buffer one byte, still gets every byte in order.
TEST(WritingImageOnWindows, PipeIsWrittenToItsReader)
{
    const TTimeBound bound(40);
    const std::wstring name = PipeName(L"read");
    const TFileHandle server = PipeServer(name, 1);
    ASSERT_TRUE(server.IsOpen()) << "error " << ::GetLastError();
    TBytes received;
    // The result of ConnectNamedPipe is left aside: if the writer connected first, the call fails
    // with ERROR_PIPE_CONNECTED, and the pipe can be read all the same.
    std::thread reader([&] {
        ::ConnectNamedPipe(server.Get(), nullptr);
        std::uint8_t byte = 0;
        DWORD count = 0;
        // The loop ends when the writer closes its end, which makes ReadFile fail once the
        // remaining bytes are taken.
        while (::ReadFile(server.Get(), &byte, 1, &count, nullptr) != 0 && count == 1) {
            received.push_back(byte);
        }
    });
    const TBytes image = Numbered(300);
    // The error is caught so that the join below is reached: destroying a thread that has not been
    // joined would end the program.
    try {
        WriteByteImage(name, BufferOf(image), {});
    } catch (const EFileError& error) {
        ADD_FAILURE() << error.what();
    }
    // `received` has no lock; the main thread looks at it after the join, when the reader no
    // longer writes to it.
    reader.join();
    EXPECT_EQ(received, image);
}

// A nearly full disk -----------------------------------------------------------------

// The folder that tests/core/windows/small-drive.sh mounts a 64 KiB file system on and
// hands to the cases below; empty when they run otherwise.
std::wstring SmallDriveFolder()
{
    const wchar_t* folder = ::_wgetenv(L"OCTETS_SMALL_DRIVE_FOLDER");
    // A variable that is not set gives a null pointer, from which a std::wstring must not be
    // built, so it becomes the empty string that makes the cases skip.
    return folder != nullptr ? folder : L"";
}

// Writes `file` with `page`-sized pieces until the disk refuses one.
void WriteUntilFull(HANDLE file, DWORD page)
{
    const TBytes piece(page, 'f');
    DWORD written = 0;
    // Stops at a refused write and also at a short one, where the disk took part of the piece.
    while (::WriteFile(file, piece.data(), page, &written, nullptr) != 0 && written == page) {
    }
}

// Fills the disk of `folder` up, with the file "filler", but for `spare` bytes.
void FillUp(const fs::path& folder, std::size_t spare)
{
    const auto kept = folder / L"spare";
    if (spare > 0) {
        // The room to spare is taken by a file before the filling starts and given back at the
        // end, so the disk can be filled to the last byte without working out how much is free.
        WriteWide(kept, TBytes(spare, 's'));
    }
    {
        const TFileHandle filler = Open(folder / L"filler", GENERIC_WRITE, 0, CREATE_ALWAYS);
        ASSERT_TRUE(filler.IsOpen());
        // Large pieces fill the disk quickly; the smaller ones then take what was too little for a
        // larger one. With 700 bytes left, 4096 is refused, 512 fits once, and single bytes take
        // the other 188.
        for (const DWORD page : {4096U, 512U, 1U}) {
            WriteUntilFull(filler.Get(), page);
        }
    }
    if (spare > 0) {
        // The filler is closed by now, so nothing in this function takes up the room that this
        // deletion frees.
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
    ASSERT_NE(::CreateDirectoryW(Long(folder).c_str(), nullptr), 0);
    // Its destructor runs however the test is left, a failed ASSERT included. Removing the folder
    // takes the filler with it, so the next case finds the drive with room again and can create
    // "case" anew.
    const struct TRemoved {
        fs::path folder;
        ~TRemoved() { RemoveTree(folder); }
    } removed{folder};
    const auto path = folder / L"image.bin";
    const TBytes old(4000, 'o');
    // The old file and its second name must exist before FillUp, which leaves no room to make
    // them.
    WriteWide(path, old);
    if (row.hardLinked) {
        ASSERT_NE(::CreateHardLinkW(Long(folder / L"other-name.bin").c_str(), Long(path).c_str(),
                                    nullptr),
                  0);
    }
    FillUp(folder, row.spare);
    // Listed after FillUp, so the filler counts as an expected entry.
    const auto entriesBefore = EntriesOf(folder);
    try {
        // The image is longer than the old content, so even writing over the file in place needs
        // more room than the file already has.
        WriteByteImage(path, BufferOf(Numbered(static_cast<std::size_t>(MaxValues))), {});
        ADD_FAILURE() << "no error";
    } catch (const EFileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Impossible d'écrire le fichier « " + Shown(path)
                          + " » : plus de place sur le disque");
    }
    // Checks content as well as length: a write that stopped halfway would have mixed bytes of the
    // image into the run of 'o'.
    EXPECT_EQ(ReadWide(path), old);
    EXPECT_EQ(EntriesOf(folder), entriesBefore) << "a copy or a temporary file was left";
}

const TFullDriveCase FullDriveCases[] = {
        {"HardLinkedFileOnFullDrive", true, 0},
        // The image fits, the copy of the old content does not.
        {"HardLinkedFileWithRoomForTheImageOnly", true, 4096},
        {"ReplacedFileOnFullDrive", false, 0},
};

INSTANTIATE_TEST_SUITE_P(SmallDrive, TImageOnFullDrive, testing::ValuesIn(FullDriveCases), RowName);

// Path forms ---------------------------------------------------------------------------

// `start` followed by 50-character folder names up to `length` characters in all.
std::wstring PathOfLength(const std::wstring& start, std::size_t length)
{
    std::wstring path = start;
    while (path.size() < length) {
        // Adds 50 characters at a time. From "C:\", which has 3, the size goes 53, 103, 153, 203,
        // 253, 303, and the path is then cut to 259. `start` must be shorter than `length`, or it
        // would be cut itself.
        path += std::wstring(49, L'd') + L"\\";
    }
    path.resize(length);
    // The cut can fall just after a separator; a letter in the last place keeps the path from
    // ending with a backslash.
    path.back() = L'f';
    return path;
}

struct TPathForm {
    const char* name;
    std::wstring fullPath;
    std::wstring prefix; // what the name for the file functions puts before it
    // For a network path this is 2: the two leading backslashes are dropped and the prefix stands
    // in for them, so "\\server\share\d" becomes "\\?\UNC\server\share\d". The other rows keep the
    // whole path.
    std::size_t kept;    // from where the full path is kept
};

class TWin32Name : public testing::TestWithParam<TPathForm> { };

// Under Wine a long path works in either form, so only the form itself can be checked.
TEST_P(TWin32Name, TakesTheLongFormOnlyBeyondMaxPath)
{
    const auto& row = GetParam();
    EXPECT_EQ(Win32Name(row.fullPath), row.prefix + row.fullPath.substr(row.kept));
}

// MAX_PATH is 260 and counts the terminating null, so 259 characters still fit and 260 are the
// first that do not. The rows stand on both sides of that edge, for drive paths and for network
// paths.
const TPathForm PathForms[] = {
        {"DrivePathOf259Characters", PathOfLength(L"C:\\", 259), L"", 0},
        {"DrivePathOf260Characters", PathOfLength(L"C:\\", 260), L"\\\\?\\", 0},
        {"DrivePathOf300Characters", PathOfLength(L"C:\\", 300), L"\\\\?\\", 0},
        {"NetworkPathOf300Characters", PathOfLength(L"\\\\server\\share\\", 300), L"\\\\?\\UNC\\",
         2},
        {"NetworkPathOf259Characters", PathOfLength(L"\\\\server\\share\\", 259), L"", 0},
        {"Device", L"\\\\.\\NUL", L"", 0},
};

INSTANTIATE_TEST_SUITE_P(Table, TWin32Name, testing::ValuesIn(PathForms), RowName);

// In-place writers of one file take turns -----------------------------------------------

struct TTurnCase {
    const char* name;
    bool turnGivenBack;  // else the other writer holds its turn until this one gives up
    TBytes after;        // the image's bytes in the end
    // Empty means that the write is expected to succeed. Otherwise it is the reason alone, and the
    // test puts the start of the message and the path before it.
    std::string message; // the message of the writer that waited, or none
};

class TInPlaceWriters : public testing::TestWithParam<TTurnCase> { };

// Another writer of a file with a second name holds its turn, its copy of the old bytes
// made, while this one writes; then it fails and puts the old bytes back. This writer
// must wait for that, or its image would be undone.
TEST_P(TInPlaceWriters, TakeTurns)
{
    const auto& row = GetParam();
    TScene scene;
    const fs::path path = scene / L"image.bin";
    WriteWide(path, BytesOf("old"));
    ASSERT_NE(::CreateHardLinkW(Long(scene / L"other.bin").c_str(), Long(path).c_str(), nullptr),
              0);
    // Shares reading and writing, so the writer under test can open the file too; what holds it
    // back is the lock taken below, not the share mode.
    const TFileHandle other(::CreateFileW(Long(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(other.IsOpen());
    OVERLAPPED turn{};
    // LockFileEx takes its position from the OVERLAPPED structure in two halves of 32 bits. It
    // must be the very byte the writer locks, as locks on different bytes do not meet.
    turn.Offset = static_cast<DWORD>(InPlaceTurnByte);
    turn.OffsetHigh = static_cast<DWORD>(InPlaceTurnByte >> 32U);
    // Nobody else should have the lock yet. If someone does, this fails at once with an error
    // instead of waiting.
    ASSERT_NE(::LockFileEx(other.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1,
                           0, &turn),
              0)
            << ::GetLastError();

    // The write runs on another thread because it is expected to block. Its message comes back as
    // the result, empty for success; an exception of another type would be thrown again by get()
    // below.
    auto writer = std::async(std::launch::async, [&]() -> std::string {
        try {
            WriteByteImage(path, BufferOf({42, 42, 42}), {});
        } catch (const EFileError& error) {
            return error.what();
        }
        return "";
    });
    if (row.turnGivenBack) {
        // A writer that does not wait has written by now; the other one's failure then
        // puts the old bytes back over its image.
        writer.wait_for(std::chrono::seconds(1));
        const TBytes old = BytesOf("old");
        // The old bytes go back while the lock is still held. Unlocking first would let the
        // waiting writer put its image down, and these bytes would then land on top of it.
        ASSERT_EQ(WriteAt(other.Get(), 0, old.data(), old.size()), 0U);
        ASSERT_NE(::UnlockFileEx(other.Get(), 0, 1, 0, &turn), 0);
    }
    // Where the turn was not given back, `other` still holds the lock here, so get() returns once
    // the writer has given up waiting.
    const std::string message = writer.get();
    EXPECT_EQ(message,
              row.message.empty() ? ""
                                  : "Impossible d'écrire le fichier « " + path.string()
                              + " » : " + row.message);
    // Longer than the 3 bytes expected in either case, so that anything left behind them would be
    // read and compared too.
    TBytes after(16);
    // All zeros, so the read starts at offset 0 wherever the handle's own file position stands.
    OVERLAPPED start{};
    DWORD got = 0;
    ASSERT_NE(::ReadFile(other.Get(), after.data(), static_cast<DWORD>(after.size()), &got, &start),
              0);
    after.resize(got);
    EXPECT_EQ(after, row.after);
    // Both names must still be there and nothing else, so the copy of the old bytes has to be gone
    // whether the writer succeeded or gave up.
    EXPECT_EQ(EntriesOf(scene.folder.Path()),
              (std::vector<std::wstring>{L"image.bin", L"other.bin"}));
}

const TTurnCase TurnCases[] = {
        {"AFailingWriterBeforeDoesNotUndoThisOne", true, {42, 42, 42}, ""},
        {"AWriterKeptWaitingSaysTheFileIsInUse", false, BytesOf("old"),
         "le fichier est utilisé par un autre programme"},
};

INSTANTIATE_TEST_SUITE_P(Table, TInPlaceWriters, testing::ValuesIn(TurnCases), RowName);

// The copy of the old content --------------------------------------------------------

// A SID as text, for a failure's message.
std::string SidText(PSID sid)
{
    LPSTR text = nullptr;
    // On success the API allocates the text, which is copied into a std::string before LocalFree.
    // A SID that cannot be converted shows as "?", so the failure message is still printed.
    if (::ConvertSidToStringSidA(sid, &text) == 0) {
        return "?";
    }
    std::string shown = text;
    ::LocalFree(text);
    return shown;
}

// Whatever the folder lets others do, the old bytes are for the user alone: the copy's
// DACL grants nothing to anyone but the user and SYSTEM. (Whether it is protected from
// the folder's cannot be seen under Wine, which makes the DACL it reports from the
// file's Unix mode.)
TEST(OldContentCopyOnWindows, GrantsNoOneButItsUserAndSystem)
{
    TTempFolder folder;
    const fs::path image = folder.Path() / "image.bin";
    WriteWide(image, BytesOf("old bytes"));
    TFileHandle source(::CreateFileW(Long(image).c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(source.IsOpen());
    // Declared after the folder and the source handle, so it is destroyed before both of them.
    TOldContentCopy copy;
    // The last argument is the length of "old bytes", 9. A result of 0 stands for success here and
    // in the next call, after which the copy is opened by the path it shows.
    ASSERT_EQ(copy.Make(FullPath(image), source.Get(), 9), 0U);
    ASSERT_EQ(copy.Name(), 0U);

    // READ_CONTROL is enough to read the DACL. Everything is shared, so that this open does not
    // clash with another handle on the copy.
    const TFileHandle seen(::CreateFileW(Win32Name(copy.Shown()).c_str(), READ_CONTROL,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(seen.IsOpen()) << ::GetLastError();
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(::GetSecurityInfo(seen.Get(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, &dacl, nullptr, &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    // `dacl` points into this descriptor and is not freed on its own, so the descriptor has to
    // live until the last entry has been looked at.
    const std::unique_ptr<void, decltype(&::LocalFree)> held(descriptor, &::LocalFree);
    // A null DACL differs from an empty one: null lets everyone in, while an empty one grants
    // nobody anything and would rightly pass the loop below.
    ASSERT_NE(dacl, nullptr) << "no DACL: everyone may open the copy";

    HANDLE token = nullptr;
    ASSERT_NE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token), 0);
    const TFileHandle heldToken(token);
    // TOKEN_USER and the SID it points to are both written into this buffer, so `userSid` is valid
    // as long as the vector is. 256 bytes hold the structure and the longest SID, which takes 68.
    std::vector<std::uint8_t> user(256);
    DWORD size = 0;
    ASSERT_NE(::GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()),
                                    &size),
              0);
    const PSID userSid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
    std::vector<std::uint8_t> system(SECURITY_MAX_SID_SIZE);
    DWORD systemSize = static_cast<DWORD>(system.size());
    // Builds the SID of SYSTEM from its well-known type, so the comparison does not depend on an
    // account name, which changes with the system's language.
    ASSERT_NE(::CreateWellKnownSid(WinLocalSystemSid, nullptr, system.data(), &systemSize), 0);

    std::vector<std::string> others;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        ASSERT_NE(::GetAce(dacl, i, &ace), 0);
        const auto header = static_cast<ACE_HEADER*>(ace);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            continue; // a denial grants nothing
        }
        // The SID lies inside the entry itself: SidStart is its first part, so its address is that
        // of the whole SID.
        const PSID sid = &static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart;
        if (::EqualSid(sid, userSid) == 0 && ::EqualSid(sid, system.data()) == 0) {
            // Collected instead of failing at once, so that one run names everyone who has access
            // beyond the two.
            others.push_back(SidText(sid));
        }
    }
    EXPECT_TRUE(others.empty()) << "the copy also grants access to "
                                << testing::PrintToString(others) << " (the user is "
                                << SidText(userSid) << ")";
}

// Reasons ------------------------------------------------------------------------------

// Every code that the reader's and the writer's calls can return, with the words the
// user reads for it.
struct TCodeInWords {
    const char* name;
    DWORD error;
    std::string reason;
};

class TWindowsCodeInWords : public testing::TestWithParam<TCodeInWords> { };

TEST_P(TWindowsCodeInWords, IsNoBareNumber)
{
    const auto& row = GetParam();
    const std::string text = WindowsErrorText(row.error);
    // The prefix belongs to the text for a code without words of its own, as the last test shows.
    // Checked apart from the exact text, it tells a code that lost its entry from one whose
    // wording changed.
    EXPECT_FALSE(text.starts_with("erreur système")) << text;
    EXPECT_EQ(text, row.reason);
}

// These are the texts of WindowsErrorText alone. Some messages of the tests above differ from
// them: a missing folder gives "le dossier n'existe pas" when an image is written, while
// ERROR_PATH_NOT_FOUND reads "le fichier n'existe pas" here. A wording changed in one place must
// be looked up in the other.
const TCodeInWords CodesInWords[] = {
        {"FileNotFound", ERROR_FILE_NOT_FOUND, "le fichier n'existe pas"},
        {"PathNotFound", ERROR_PATH_NOT_FOUND, "le fichier n'existe pas"},
        {"InvalidDrive", ERROR_INVALID_DRIVE, "le fichier n'existe pas"},
        {"BadNetPath", ERROR_BAD_NETPATH, "le fichier n'existe pas"},
        {"BadNetName", ERROR_BAD_NET_NAME, "le fichier n'existe pas"},
        {"AccessDenied", ERROR_ACCESS_DENIED, "accès refusé"},
        {"PrivilegeNotHeld", ERROR_PRIVILEGE_NOT_HELD, "accès refusé"},
        {"NetworkAccessDenied", ERROR_NETWORK_ACCESS_DENIED, "accès refusé"},
        {"CannotAccessFile", ERROR_CANT_ACCESS_FILE, "accès refusé"},
        {"SharingViolation", ERROR_SHARING_VIOLATION,
         "le fichier est utilisé par un autre programme"},
        {"LockViolation", ERROR_LOCK_VIOLATION, "le fichier est utilisé par un autre programme"},
        {"UserMappedFile", ERROR_USER_MAPPED_FILE, "le fichier est utilisé par un autre programme"},
        {"UnableToRemoveReplaced", ERROR_UNABLE_TO_REMOVE_REPLACED,
         "le fichier est utilisé par un autre programme"},
        {"DeletePending", ERROR_DELETE_PENDING, "le fichier est utilisé par un autre programme"},
        {"Directory", ERROR_DIRECTORY, "une partie du chemin n'est pas un dossier"},
        {"FilenameExceedsRange", ERROR_FILENAME_EXCED_RANGE, "le nom est trop long"},
        {"InvalidName", ERROR_INVALID_NAME, "le nom n'est pas valide"},
        {"BadPathname", ERROR_BAD_PATHNAME, "le nom n'est pas valide"},
        {"CannotResolveFilename", ERROR_CANT_RESOLVE_FILENAME,
         "trop de liens symboliques dans le chemin"},
        {"DiskFull", ERROR_DISK_FULL, "plus de place sur le disque"},
        {"HandleDiskFull", ERROR_HANDLE_DISK_FULL, "plus de place sur le disque"},
        {"DiskQuotaExceeded", 1295, "quota de disque dépassé"},
        {"FileTooLarge", ERROR_FILE_TOO_LARGE, "fichier trop grand"},
        {"WriteProtectedDisk", ERROR_WRITE_PROTECT, "système de fichiers en lecture seule"},
        {"Crc", ERROR_CRC, "erreur d'entrée-sortie sur le disque"},
        {"ReadFault", ERROR_READ_FAULT, "erreur d'entrée-sortie sur le disque"},
        {"WriteFault", ERROR_WRITE_FAULT, "erreur d'entrée-sortie sur le disque"},
        {"SectorNotFound", ERROR_SECTOR_NOT_FOUND, "erreur d'entrée-sortie sur le disque"},
        {"IoDevice", ERROR_IO_DEVICE, "erreur d'entrée-sortie sur le disque"},
        {"DeviceNotFunctioning", ERROR_GEN_FAILURE, "erreur d'entrée-sortie sur le disque"},
        {"DriveNotReady", ERROR_NOT_READY, "le lecteur n'est pas prêt"},
        {"DeviceDoesNotExist", ERROR_DEV_NOT_EXIST, "le lecteur n'est pas prêt"},
        {"PipeBusy", ERROR_PIPE_BUSY,
         "aucun programme ne lit à l'autre bout, ou le périphérique est absent"},
        {"ConsoleWithoutConsole", ERROR_INVALID_HANDLE,
         "aucun programme ne lit à l'autre bout, ou le périphérique est absent"},
        {"PipeClosing", ERROR_NO_DATA, "le lecteur a cessé de lire"},
        {"PipeBroken", ERROR_BROKEN_PIPE, "le lecteur a cessé de lire"},
        {"PipeNotConnected", ERROR_PIPE_NOT_CONNECTED, "le lecteur a cessé de lire"},
        {"Busy", ERROR_BUSY, "le fichier est occupé"},
        {"TooManyOpenFiles", ERROR_TOO_MANY_OPEN_FILES, "trop de fichiers ouverts"},
        {"NotEnoughMemory", ERROR_NOT_ENOUGH_MEMORY, "mémoire insuffisante"},
        {"OutOfMemory", ERROR_OUTOFMEMORY, "mémoire insuffisante"},
        {"NoSystemResources", ERROR_NO_SYSTEM_RESOURCES, "mémoire insuffisante"},
        {"NonpagedSystemResources", ERROR_NONPAGED_SYSTEM_RESOURCES, "mémoire insuffisante"},
        {"PagedSystemResources", ERROR_PAGED_SYSTEM_RESOURCES, "mémoire insuffisante"},
        {"WorkingSetQuota", ERROR_WORKING_SET_QUOTA, "mémoire insuffisante"},
        {"InvalidParameter", ERROR_INVALID_PARAMETER, "le fichier refuse cette opération"},
        {"NegativeSeek", ERROR_NEGATIVE_SEEK, "le fichier refuse cette opération"},
        {"InvalidFunction", ERROR_INVALID_FUNCTION,
         "opération non prise en charge par le système de fichiers"},
        {"NotSupported", ERROR_NOT_SUPPORTED,
         "opération non prise en charge par le système de fichiers"},
        {"CallNotImplemented", ERROR_CALL_NOT_IMPLEMENTED,
         "opération non prise en charge par le système de fichiers"},
        {"NotSameDevice", ERROR_NOT_SAME_DEVICE, "le fichier est sur un autre système de fichiers"},
        {"TooManyLinks", ERROR_TOO_MANY_LINKS, "le fichier a trop de noms"},
        {"FileExists", ERROR_FILE_EXISTS, "un fichier de ce nom existe déjà"},
        {"AlreadyExists", ERROR_ALREADY_EXISTS, "un fichier de ce nom existe déjà"},
        {"DirectoryNotEmpty", ERROR_DIR_NOT_EMPTY, "le dossier n'est pas vide"},
        {"OperationAborted", ERROR_OPERATION_ABORTED, "l'opération a été interrompue"},
        {"SemaphoreTimeout", ERROR_SEM_TIMEOUT, "le délai d'attente est dépassé"},
        {"Timeout", ERROR_TIMEOUT, "le délai d'attente est dépassé"},
        {"NetworkNameDeleted", ERROR_NETNAME_DELETED,
         "la connexion au serveur de fichiers est perdue"},
        {"UnexpectedNetworkError", ERROR_UNEXP_NET_ERR,
         "la connexion au serveur de fichiers est perdue"},
        {"BadNetworkResponse", ERROR_BAD_NET_RESP,
         "la connexion au serveur de fichiers est perdue"},
        {"RemoteNotListening", ERROR_REM_NOT_LIST,
         "la connexion au serveur de fichiers est perdue"},
        {"ConnectionAborted", ERROR_CONNECTION_ABORTED,
         "la connexion au serveur de fichiers est perdue"},
        {"NetworkUnreachable", ERROR_NETWORK_UNREACHABLE,
         "la connexion au serveur de fichiers est perdue"},
        {"SharingBufferExceeded", ERROR_SHARING_BUFFER_EXCEEDED,
         "plus de verrou de fichier disponible"},
        {"InvalidAccess", ERROR_INVALID_ACCESS, "le fichier n'est pas ouvert pour cette opération"},
        {"FileCorrupt", ERROR_FILE_CORRUPT, "le système de fichiers est endommagé"},
        {"DiskCorrupt", ERROR_DISK_CORRUPT, "le système de fichiers est endommagé"},
        {"FileEncrypted", ERROR_FILE_ENCRYPTED,
         "le fichier est chiffré et sa clé n'est pas chargée"},
        {"NoMediaInDrive", ERROR_NO_MEDIA_IN_DRIVE, "aucun support dans le lecteur"},
};

INSTANTIATE_TEST_SUITE_P(Table, TWindowsCodeInWords, testing::ValuesIn(CodesInWords), RowName);

TEST(WindowsErrorReason, AnUnknownCodeIsShownByItsNumber)
{
    // The number is kept in decimal at the end of the text, so a code without words can still be
    // looked up.
    EXPECT_EQ(WindowsErrorText(12345), "erreur système 12345");
}

} // namespace
