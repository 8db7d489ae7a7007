#include "core/StandardStreamAccess.h"

#include "core/ConvertErrors.h"
#include "core/Messages.h"
#include "core/windows/WindowsErrorText.h"

#include <algorithm>

namespace {

// A pipe whose other end has gone says so with these codes, which no file gives.
bool IsClosedPipe(DWORD error)
{
    return error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA
            || error == ERROR_PIPE_NOT_CONNECTED;
}

// Wine hands a descriptor its caller closed or opened for writing only over as a handle
// whose reads fail with one of these; Windows starts a program without a stream with no
// handle at all.
bool IsNotOpenForUse(DWORD error)
{
    return error == ERROR_INVALID_HANDLE || error == ERROR_ACCESS_DENIED
            || error == ERROR_INVALID_FUNCTION;
}

// Whether `handle` is open on a folder, which Wine hands over as standard input when a
// folder is given as one.
bool IsFolder(HANDLE handle)
{
    FILE_STANDARD_INFO information{};
    return ::GetFileInformationByHandleEx(handle, FileStandardInfo, &information,
                                          sizeof information)
            != 0
            && information.Directory != FALSE;
}

} // namespace

std::size_t ReadStandardInput(std::span<std::uint8_t> into, const std::filesystem::path& name,
                              TReadFileMessages messages)
{
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(into.size(), MAXDWORD));
    DWORD count = 0;
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (::ReadFile(input, into.data(), wanted, &count, nullptr) == 0) {
        const DWORD error = ::GetLastError();
        // The writer closing its end of the pipe is the end of the list.
        if (IsClosedPipe(error)) {
            return 0;
        }
        // A message-mode pipe gives a message longer than `into` in pieces, each but
        // the last with this code: the rest comes with the next read.
        if (error == ERROR_MORE_DATA) {
            return count;
        }
        if (IsNotOpenForUse(error)) {
            if (IsFolder(input)) {
                throw EFileError(messages.cannotRead(name, Reason::IsAFolder));
            }
            throw EFileError(messages.cannotOpen(name, Reason::InputNotOpen));
        }
        throw EFileError(messages.cannotRead(name, WindowsErrorText(error)));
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
            if (IsClosedPipe(error)) {
                throw EFileError(CannotWriteMessage(name, Reason::ReaderStopped));
            }
            if (IsNotOpenForUse(error)) {
                throw EFileError(CannotWriteMessage(name, Reason::OutputNotOpen));
            }
            throw EFileError(CannotWriteMessage(name, WindowsErrorText(error)));
        }
        bytes = bytes.subspan(count);
    }
}
