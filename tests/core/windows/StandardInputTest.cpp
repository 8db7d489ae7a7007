// Standard input on Windows as other programs hand it over: a message-mode pipe, whose
// long messages come in pieces, and a handle open for writing only.

#include "core/ConvertErrors.h"
#include "core/StandardStreams.h"
#include "core/ValueList.h"
#include "core/windows/FileHandle.h"
#include "tests/core/TestFiles.h"
#include "tests/core/windows/WindowsTestFiles.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>

namespace {

// Standard input taken by `handle` for as long as this lives.
class TStandardInput {
public:
    explicit TStandardInput(HANDLE handle)
        : saved_(::GetStdHandle(STD_INPUT_HANDLE))
    {
        ::SetStdHandle(STD_INPUT_HANDLE, handle);
    }
    TStandardInput(const TStandardInput&) = delete;
    TStandardInput& operator=(const TStandardInput&) = delete;
    ~TStandardInput() { ::SetStdHandle(STD_INPUT_HANDLE, saved_); }

private:
    HANDLE saved_;
};

// One message far longer than one read of standard input takes: every piece of it is
// the list's, not a failure ("erreur système 234", ERROR_MORE_DATA).
TEST(StandardInputOnWindows, MessageLongerThanOneReadIsReadWhole)
{
    const TTimeBound bound(30);
    const std::wstring name =
            L"\\\\.\\pipe\\octets-message-" + std::to_wstring(::GetCurrentProcessId());
    TFileHandle server(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND,
                                          PIPE_TYPE_MESSAGE | PIPE_WAIT, 1, 1 << 20, 0, 0,
                                          nullptr));
    ASSERT_TRUE(server.IsOpen()) << ::GetLastError();
    TFileHandle client(::CreateFileW(name.c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(client.IsOpen()) << ::GetLastError();
    DWORD mode = PIPE_READMODE_MESSAGE;
    ASSERT_NE(::SetNamedPipeHandleState(client.Get(), &mode, nullptr, nullptr), 0)
            << ::GetLastError();
    // 5000 values of 14 digits, one a line: 75000 bytes in one message.
    std::string message;
    TBytes values;
    char line[32];
    for (int i = 0; i < 5000; ++i) {
        std::snprintf(line, sizeof line, "%014d\n", i);
        message += line;
        values.push_back(static_cast<std::uint8_t>(i));
    }
    // The server's end closes once its message is read (or the reader's end closed),
    // which ends the list.
    std::thread writer([&] {
        DWORD written = 0;
        ::WriteFile(server.Get(), message.data(), static_cast<DWORD>(message.size()), &written,
                    nullptr);
        ::FlushFileBuffers(server.Get());
        server = TFileHandle();
    });
    TValueBuffer buffer;
    try {
        const TStandardInput input(client.Get());
        ReadValueListFromStandardInput("-", buffer, {});
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
    }
    client = TFileHandle();
    writer.join();
    EXPECT_EQ(TBytes(buffer.values.begin(), buffer.values.begin() + buffer.count), values);
}

// Reading a handle open for writing only is refused (ERROR_ACCESS_DENIED on Windows): the
// stream is not open for reading, which says more than "accès refusé".
TEST(StandardInputOnWindows, OpenForWritingOnlyIsNotOpenForReading)
{
    TScene scene;
    const auto path = scene / L"in.txt";
    WriteWide(path, BytesOf("1 2\n"));
    const TFileHandle writeOnly = Open(path, GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_TRUE(writeOnly.IsOpen());
    TValueBuffer buffer;
    try {
        const TStandardInput input(writeOnly.Get());
        ReadValueListFromStandardInput("-", buffer, {});
        ADD_FAILURE() << "no error";
    } catch (const EFileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Impossible d'ouvrir la liste de valeurs « - » : "
                  "l'entrée standard n'est pas ouverte en lecture");
    }
}

} // namespace
