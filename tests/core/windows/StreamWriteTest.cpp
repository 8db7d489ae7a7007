// An image written to a pipe: every byte reaches its reader, and a reader that takes
// nothing ends the write with a message instead of hanging it.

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

// A pipe of this test program's own, so that test programs running side by side never
// meet.
std::wstring PipeName(const wchar_t* what)
{
    return L"\\\\.\\pipe\\octets-test-" + std::wstring(what) + L"-"
            + std::to_wstring(::GetCurrentProcessId());
}

// A pipe server with one instance and buffers of `bufferSize` bytes, reading nothing.
TFileHandle PipeServer(const std::wstring& name, DWORD bufferSize)
{
    return TFileHandle(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND,
                                          PIPE_TYPE_BYTE | PIPE_WAIT, 1, bufferSize, bufferSize, 0,
                                          nullptr));
}

struct TPipeFault {
    const char* name;
    DWORD bufferSize;
    std::size_t imageSize;
    bool instanceTaken; // another client holds the server's only instance
    std::string reason;
};

class TUnwritablePipe : public testing::TestWithParam<TPipeFault> { };

TEST_P(TUnwritablePipe, IsReportedWithoutHanging)
{
    const TTimeBound bound(40);
    const auto& row = GetParam();
    const std::wstring name = PipeName(L"unread");
    const TFileHandle server = PipeServer(name, row.bufferSize);
    ASSERT_TRUE(server.IsOpen()) << "error " << ::GetLastError();
    TFileHandle otherClient;
    if (row.instanceTaken) {
        otherClient = TFileHandle(
                ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(otherClient.IsOpen()) << "error " << ::GetLastError();
    }
    try {
        WriteByteImage(name, BufferOf(Counting(row.imageSize)), {});
        ADD_FAILURE() << "no error";
    } catch (const EFileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Impossible d'écrire le fichier « " + Shown(name) + " » : " + row.reason);
    }
}

const TPipeFault PipeFaults[] = {
        {"ServerNeverReadsThreeBytes", 1, 3, false, "le lecteur ne lit pas"},
        {"ServerNeverReadsFullList", 4096, static_cast<std::size_t>(MaxValues), false,
         "le lecteur ne lit pas"},
        {"OnlyInstanceTakenByAnother", 4096, 3, true,
         "aucun programme ne lit à l'autre bout, ou le périphérique est absent"},
};

INSTANTIATE_TEST_SUITE_P(Table, TUnwritablePipe, testing::ValuesIn(PipeFaults), RowName);

struct TPipeReader {
    const char* name;
    DWORD pauseMs; // how long the reader takes nothing before its first read
};

class TReadPipe : public testing::TestWithParam<TPipeReader> { };

// A reader slower than the writer, its buffer one byte, still gets every byte in order;
// one that takes nothing for two seconds first is waited for (five seconds are).
TEST_P(TReadPipe, GetsEveryByteInOrder)
{
    const TTimeBound bound(40);
    const std::wstring name = PipeName(L"read");
    const TFileHandle server = PipeServer(name, 1);
    ASSERT_TRUE(server.IsOpen()) << "error " << ::GetLastError();
    TBytes received;
    std::thread reader([&] {
        ::ConnectNamedPipe(server.Get(), nullptr);
        ::Sleep(GetParam().pauseMs);
        std::uint8_t byte = 0;
        DWORD count = 0;
        while (::ReadFile(server.Get(), &byte, 1, &count, nullptr) != 0 && count == 1) {
            received.push_back(byte);
        }
    });
    const TBytes image = Counting(300);
    try {
        WriteByteImage(name, BufferOf(image), {});
    } catch (const EFileError& error) {
        ADD_FAILURE() << error.what();
    }
    reader.join();
    EXPECT_EQ(received, image);
}

const TPipeReader PipeReaders[] = {
        {"SlowReader", 0},
        {"ReaderPausingTwoSeconds", 2000},
};

INSTANTIATE_TEST_SUITE_P(Table, TReadPipe, testing::ValuesIn(PipeReaders), RowName);

} // namespace
