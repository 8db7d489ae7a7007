// Writing in place on Windows: writers of one file take turns, and the copy of the old
// content is private to its user and takes no other file's name.

#include "core/windows/OldContentCopy.h"
#include "core/ByteImage.h"
#include "core/ConvertErrors.h"
#include "core/ValueList.h"
#include "core/windows/FileHandle.h"
#include "core/windows/LongPath.h"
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
#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TTurnCase {
    const char* name;
    bool turnGivenBack;  // else the other writer holds its turn until this one gives up
    TBytes after;        // the image's bytes in the end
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
    const TFileHandle other(::CreateFileW(Long(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(other.IsOpen());
    OVERLAPPED turn{};
    turn.Offset = static_cast<DWORD>(InPlaceTurnByte);
    turn.OffsetHigh = static_cast<DWORD>(InPlaceTurnByte >> 32U);
    ASSERT_NE(::LockFileEx(other.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1,
                           0, &turn),
              0)
            << ::GetLastError();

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
        ASSERT_EQ(WriteAt(other.Get(), 0, old.data(), old.size()), 0U);
        ASSERT_NE(::UnlockFileEx(other.Get(), 0, 1, 0, &turn), 0);
    }
    const std::string message = writer.get();
    EXPECT_EQ(message,
              row.message.empty() ? ""
                                  : "Impossible d'écrire le fichier « " + path.string()
                              + " » : " + row.message);
    TBytes after(16);
    OVERLAPPED start{};
    DWORD got = 0;
    ASSERT_NE(::ReadFile(other.Get(), after.data(), static_cast<DWORD>(after.size()), &got, &start),
              0);
    after.resize(got);
    EXPECT_EQ(after, row.after);
    EXPECT_EQ(EntriesAtAnyDepth(scene.folder.Path()),
              (std::vector<std::wstring>{L"image.bin", L"other.bin"}));
}

const TTurnCase TurnCases[] = {
        {"AFailingWriterBeforeDoesNotUndoThisOne", true, {42, 42, 42}, ""},
        {"AWriterKeptWaitingSaysTheFileIsInUse", false, BytesOf("old"),
         "le fichier est utilisé par un autre programme"},
};

INSTANTIATE_TEST_SUITE_P(Table, TInPlaceWriters, testing::ValuesIn(TurnCases), RowName);

// A SID as text, for a failure's message.
std::string SidText(PSID sid)
{
    LPSTR text = nullptr;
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
    TOldContentCopy copy;
    ASSERT_EQ(copy.Make(FullPath(image), source.Get(), 9), 0U);
    ASSERT_EQ(copy.Name(), 0U);

    const TFileHandle seen(::CreateFileW(Win32Name(copy.Shown()).c_str(), READ_CONTROL,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(seen.IsOpen()) << ::GetLastError();
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(::GetSecurityInfo(seen.Get(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, &dacl, nullptr, &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    const std::unique_ptr<void, decltype(&::LocalFree)> held(descriptor, &::LocalFree);
    ASSERT_NE(dacl, nullptr) << "no DACL: everyone may open the copy";

    HANDLE token = nullptr;
    ASSERT_NE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token), 0);
    const TFileHandle heldToken(token);
    std::vector<std::uint8_t> user(256);
    DWORD size = 0;
    ASSERT_NE(::GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()),
                                    &size),
              0);
    const PSID userSid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
    std::vector<std::uint8_t> system(SECURITY_MAX_SID_SIZE);
    DWORD systemSize = static_cast<DWORD>(system.size());
    ASSERT_NE(::CreateWellKnownSid(WinLocalSystemSid, nullptr, system.data(), &systemSize), 0);

    std::vector<std::string> others;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        ASSERT_NE(::GetAce(dacl, i, &ace), 0);
        const auto header = static_cast<ACE_HEADER*>(ace);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            continue; // a denial grants nothing
        }
        const PSID sid = &static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart;
        if (::EqualSid(sid, userSid) == 0 && ::EqualSid(sid, system.data()) == 0) {
            others.push_back(SidText(sid));
        }
    }
    EXPECT_TRUE(others.empty()) << "the copy also grants access to "
                                << testing::PrintToString(others) << " (the user is "
                                << SidText(userSid) << ")";
}

// Runs `other`, as another program would, on `path` (hard-linked, so written in place,
// and long enough for its copy to take a while) as soon as the copy of its old content
// appears, while the image is written; gives the writer's message, empty after a
// success.
std::string WhileCopyIsMade(TScene& scene, const fs::path& path, const std::function<void()>& other)
{
    WriteWide(path, TBytes(64 * 1024 * 1024, 'o'));
    EXPECT_NE(::CreateHardLinkW(Long(scene / L"other.bin").c_str(), Long(path).c_str(), nullptr),
              0);
    std::atomic<bool> done = false;
    std::thread watcher([&] {
        while (!done) {
            const auto names = EntriesAtAnyDepth(scene.folder.Path());
            if (std::any_of(names.begin(), names.end(), [](const std::wstring& name) {
                    return name.find(L".ancien-") != std::wstring::npos;
                })) {
                other();
                return;
            }
        }
    });
    std::string message;
    try {
        WriteByteImage(path, BufferOf(Counting(5000)), {});
    } catch (const EFileError& error) {
        message = error.what();
    }
    done = true;
    watcher.join();
    return message;
}

// A file that another program cut while its old content was copied is left as that
// program left it: neither filled up again with zeros nor said to have failed with an
// error code alone.
TEST(OldContentCopyOnWindows, FileCutByAnotherProgramMeanwhileStaysCut)
{
    TScene scene;
    const fs::path path = scene / L"image.bin";
    const std::string message = WhileCopyIsMade(scene, path, [&] {
        const TFileHandle other =
                Open(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     OPEN_EXISTING);
        EXPECT_EQ(SetFileSize(other.Get(), 10), 0U);
    });
    if (message.empty()) {
        GTEST_SKIP() << "the copy was made before the file could be cut";
    }
    EXPECT_EQ(message,
              "Impossible d'écrire le fichier « " + Shown(path)
                      + " » : un autre programme a raccourci le fichier");
    EXPECT_EQ(ReadWide(path), TBytes(10, 'o'));
    EXPECT_EQ(EntriesAtAnyDepth(scene.folder.Path()),
              (std::vector<std::wstring>{L"image.bin", L"other.bin"}));
}

// The writer holds its turn for as long as its copy exists: another writer that comes
// meanwhile cannot take it.
TEST(OldContentCopyOnWindows, TurnIsHeldWhileTheCopyExists)
{
    TScene scene;
    const fs::path path = scene / L"image.bin";
    DWORD lockError = 0;
    const std::string message = WhileCopyIsMade(scene, path, [&] {
        const TFileHandle other =
                Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     OPEN_EXISTING);
        OVERLAPPED turn{};
        turn.Offset = static_cast<DWORD>(InPlaceTurnByte);
        turn.OffsetHigh = static_cast<DWORD>(InPlaceTurnByte >> 32U);
        if (::LockFileEx(other.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                         &turn)
            == 0) {
            lockError = ::GetLastError();
        } else {
            ::UnlockFileEx(other.Get(), 0, 1, 0, &turn);
        }
    });
    EXPECT_EQ(message, "");
    EXPECT_EQ(lockError, static_cast<DWORD>(ERROR_LOCK_VIOLATION)) << "the turn was free";
    EXPECT_EQ(ReadWide(path), Counting(5000));
}

// Putting the old bytes back makes the file what it was, its size included.
TEST(OldContentCopyOnWindows, PutBackRestoresTheOldSize)
{
    TScene scene;
    const fs::path path = scene / L"image.bin";
    WriteWide(path, BytesOf("old bytes"));
    {
        const TFileHandle file =
                Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
        TOldContentCopy copy;
        ASSERT_EQ(copy.Make(FullPath(path), file.Get(), 9), 0U);
        const TBytes longer(100, 'n');
        ASSERT_EQ(WriteAt(file.Get(), 0, longer.data(), longer.size()), 0U);
        EXPECT_EQ(copy.PutBack(file.Get(), 9), 0U);
    }
    EXPECT_EQ(ReadWide(path), BytesOf("old bytes"));
}

// A copy kept for the user after a failure stays, its mark for deletion taken back.
TEST(OldContentCopyOnWindows, KeptCopyStays)
{
    TScene scene;
    const fs::path path = scene / L"image.bin";
    WriteWide(path, BytesOf("old bytes"));
    std::wstring shown;
    {
        const TFileHandle file = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
        TOldContentCopy copy;
        ASSERT_EQ(copy.Make(FullPath(path), file.Get(), 9), 0U);
        ASSERT_EQ(copy.Name(), 0U);
        copy.Keep();
        shown = copy.Shown();
    }
    EXPECT_EQ(ReadWide(shown), BytesOf("old bytes"));
}

// The suffixes that GivenSuffix() gives the copy's names in turn, the last one again and
// again once they run out.
std::vector<std::wstring> suffixesToGive;
std::size_t suffixesGiven = 0;

std::wstring GivenSuffix()
{
    return suffixesToGive.at(std::min(suffixesGiven++, suffixesToGive.size() - 1));
}

// The name drawn for the copy may be taken already, by chance or by someone who guessed
// it: another is drawn, the file under the taken one is left alone, and the name the
// copy is shown under, the one a failure's message gives the user, is the one it got.
struct TTakenCopyName {
    const char* name;
    std::vector<std::wstring> suffixes; // given in turn to the names drawn
    std::size_t taken;                  // how many of them name another file already
    DWORD error;                        // of making the copy; 0: it is under the last suffix
};

class TTakenCopyNames : public testing::TestWithParam<TTakenCopyName> { };

TEST_P(TTakenCopyNames, AreDrawnAgain)
{
    const auto& row = GetParam();
    TScene scene;
    const fs::path path = scene / L"image.bin";
    WriteWide(path, BytesOf("old bytes"));
    const auto named = [&](const std::wstring& suffix) {
        return scene / (L"image.bin.ancien-" + suffix);
    };
    std::vector<std::wstring> expected = {L"image.bin"};
    for (std::size_t i = 0; i < row.taken; ++i) {
        WriteWide(named(row.suffixes[i]), BytesOf("another file"));
        expected.push_back(named(row.suffixes[i]).filename());
    }
    suffixesToGive = row.suffixes;
    suffixesGiven = 0;
    std::wstring shown;
    {
        const TFileHandle file = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
        TOldContentCopy copy(GivenSuffix);
        ASSERT_EQ(copy.Make(FullPath(path), file.Get(), 9), row.error);
        if (row.error == 0) {
            ASSERT_EQ(copy.Name(), 0U);
            copy.Keep();
            shown = copy.Shown();
        }
    }
    for (std::size_t i = 0; i < row.taken; ++i) {
        EXPECT_EQ(ReadWide(named(row.suffixes[i])), BytesOf("another file"))
                << "the file under the taken name " << Shown(named(row.suffixes[i]))
                << " was written";
    }
    if (row.error == 0) {
        const fs::path made = named(row.suffixes.back());
        EXPECT_EQ(Shown(shown), Shown(FullPath(made)));
        EXPECT_EQ(ReadWide(made), BytesOf("old bytes"));
        expected.push_back(made.filename());
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(EntriesAtAnyDepth(scene.folder.Path()), expected);
}

const TTakenCopyName TakenCopyNames[] = {
        {"FirstNameTaken", {L"AAAAAA", L"BBBBBB"}, 1, 0},
        {"ThreeNamesTaken", {L"AAAAAA", L"BBBBBB", L"CCCCCC", L"DDDDDD"}, 3, 0},
        {"EveryNameTaken", {L"AAAAAA"}, 1, ERROR_FILE_EXISTS},
};

INSTANTIATE_TEST_SUITE_P(Table, TTakenCopyNames, testing::ValuesIn(TakenCopyNames), RowName);

} // namespace
