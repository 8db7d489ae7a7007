// The value list on Windows: share modes, devices such as NUL, pipes and folders
// refused, long paths and names outside the ANSI code page read.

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

// Checks how ReadValueList opens a list on Windows, through three table-driven suites. The first
// expects a path that cannot be read as a list to be refused with a given reason, the second
// expects awkward names, attributes and lengths to be read whole, and the third opens the list a
// second time from inside the sink. In the first two a row's function prepares the path inside a
// new TScene, and the test body then reads it. The scene must outlive the read, because it keeps
// the handles some rows depend on.
struct TListFault {
    const char* name;
    std::function<fs::path(TScene&)> prepare; // returns the path to read
    std::string reason;
};

class TUnreadableListOnWindows : public testing::TestWithParam<TListFault> { };

TEST_P(TUnreadableListOnWindows, IsReportedAtOnceWithoutCallingTheSink)
{
    const auto& row = GetParam();
    TScene scene;
    const fs::path path = row.prepare(scene);
    ExpectListNotOpened(path, Shown(path), row.reason);
}

// The first three rows create nothing: the names stand for devices by themselves, COM1 even behind
// a folder, so the reason expected is a device's and not a missing file's.
const TListFault ListFaults[] = {
        {"NulDevice", [](TScene&) { return fs::path(L"NUL"); },
         "ce n'est pas un fichier ordinaire"},
        {"ConsoleDevice", [](TScene&) { return fs::path(L"CON"); },
         "ce n'est pas un fichier ordinaire"},
        {"SerialPortInAFolder", [](TScene& scene) { return scene / L"COM1"; },
         "ce n'est pas un fichier ordinaire"},
        {"PipeWithoutWriter",
         [](TScene& scene) {
             // Pipe names are shared by the whole machine, so the process id keeps two runs at the
             // same time apart.
             const std::wstring name =
                     L"\\\\.\\pipe\\octets-test-" + std::to_wstring(::GetCurrentProcessId());
             // The handle stays in the scene because a pipe's name vanishes with its last handle.
             // Nothing is ever written to the pipe, so a reader that opened it and asked for data
             // would wait.
             scene.held.emplace_back(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND,
                                                        PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096,
                                                        0, nullptr));
             // An ASSERT cannot stand here: it returns nothing, while this lambda must return a
             // path.
             EXPECT_TRUE(scene.held.back().IsOpen());
             return fs::path(name);
         },
         "ce n'est pas un fichier ordinaire"},
        {"HeldOpenForWritingByAnother",
         [](TScene& scene) {
             const auto path = scene / L"values.txt";
             WriteWide(path, BytesOf("1 2 3\n"));
             // This handle shares both reading and writing, so the clash comes from the write
             // access it already has, which a reader that does not share writing cannot join.
             Hold(scene, path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
             return path;
         },
         "le fichier est utilisé par un autre programme"},
        {"PathThroughFile",
         [](TScene& scene) {
             WriteWide(scene / L"plain.txt", BytesOf("1\n"));
             // The path goes on below an ordinary file as if it were a folder; the reason expected
             // is the same as for a missing file.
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
    bool readOnly = false;
};

class TReadableListOnWindows : public testing::TestWithParam<TReadableList> { };

TEST_P(TReadableListOnWindows, IsReadWhole)
{
    const auto& row = GetParam();
    TScene scene;
    const fs::path folder = row.prepare(scene);
    const fs::path path = folder / u8"liste été 日本.txt";
    WriteWide(path, BytesOf("10 20 $1E\n"));
    // Set only after the write, since a file with this attribute cannot be opened for writing.
    if (row.readOnly) {
        MakeReadOnly(path);
    }
    TValueBuffer buffer;
    ReadValueList(path, buffer, {});
    // $1E is hexadecimal: 1 * 16 + 14 = 30.
    EXPECT_EQ(TBytes(buffer.values.begin(), buffer.values.begin() + buffer.count),
              (TBytes{10, 20, 30}));
}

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
    ReadValueList(path, buffer, [&](std::uint8_t) {
        const TFileHandle second = Open(path, row.access, row.share, OPEN_EXISTING);
        // The error is read only after a failure, as a successful open need not reset it.
        errors.push_back(second.IsOpen() ? 0 : ::GetLastError());
    });
    // One entry for each of the three values, so a Writer row expects the sharing violation three
    // times: the list is still open when the last value reaches the sink.
    EXPECT_EQ(errors, std::vector<DWORD>(3, row.error));
    EXPECT_EQ(buffer.count, 3);
}

// Sharing is checked both ways. Writer shares everything and still fails, because the list's own
// handle does not share writing; ReaderDenyingReading fails because its share mode leaves out the
// reading already under way.
const TSecondOpener SecondOpeners[] = {
        {"ReaderSharingReading", GENERIC_READ, FILE_SHARE_READ, 0},
        {"ReaderSharingEverything", GENERIC_READ,
         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0},
        {"Writer", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
         ERROR_SHARING_VIOLATION},
        {"ReaderDenyingReading", GENERIC_READ, FILE_SHARE_WRITE, ERROR_SHARING_VIOLATION},
};

INSTANTIATE_TEST_SUITE_P(Table, TListWhileRead, testing::ValuesIn(SecondOpeners), RowName);

} // namespace
