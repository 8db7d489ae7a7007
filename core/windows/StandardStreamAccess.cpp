#include "StandardStreamAccess.h"

#include "ConvertErrors.h"
#include "Messages.h"
#include "WindowsErrorText.h"

#include <algorithm>

namespace {

// A pipe whose other end has gone says so with these codes, which no file gives.
bool IsClosedPipe(DWORD error)
{
    return error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA
            || error == ERROR_PIPE_NOT_CONNECTED;
}

} // namespace

std::size_t ReadStandardInput(std::span<std::uint8_t> into, const std::filesystem::path& name,
                              TFileMessage cannotRead)
{
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(into.size(), MAXDWORD));
    DWORD count = 0;
    if (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), into.data(), wanted, &count, nullptr) == 0) {
        const DWORD error = ::GetLastError();
        // The writer closing its end of the pipe is the end of the list.
        if (IsClosedPipe(error)) {
            return 0;
        }
        throw EFileError(cannotRead(name, WindowsErrorText(error)));
    }
    return count;
}

void WriteStandardOutput(TImageBytes bytes, const std::filesystem::path& name)
{
    while (!bytes.empty()) {
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
        DWORD count = 0;
        if (::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), wanted, &count, nullptr)
            == 0) {
            const DWORD error = ::GetLastError();
            throw EFileError(CannotWriteMessage(name,
                                                IsClosedPipe(error)
                                                        ? std::string(Reason::ReaderStopped)
                                                        : WindowsErrorText(error)));
        }
        bytes = bytes.subspan(count);
    }
}
