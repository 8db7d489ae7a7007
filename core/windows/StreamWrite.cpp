#include "core/windows/StreamWrite.h"

#include "core/ConvertErrors.h"
#include "core/Messages.h"
#include "core/windows/FileHandle.h"
#include "core/windows/WindowsErrorText.h"

#include <windows.h>

#include <algorithm>

namespace {

// How long a pipe or device may take no byte before the write is given up.
constexpr ULONGLONG StalledWriteLimitMs = 5000;

// A write still waiting cannot tell how much of it was taken, and a cancelled one says
// nothing was: the bytes are offered a piece at a time, so that each piece taken counts
// as progress.
constexpr std::size_t PieceSize = 64;

[[noreturn]] void FailWriting(const std::filesystem::path& path, std::string_view reason)
{
    throw EFileError(CannotWriteMessage(path, reason));
}

// An event that closes itself; CreateEventW reports failure with a null handle.
class TEvent {
public:
    TEvent()
        : handle_(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
    }
    TEvent(const TEvent&) = delete;
    TEvent& operator=(const TEvent&) = delete;
    ~TEvent()
    {
        if (handle_ != nullptr) {
            ::CloseHandle(handle_);
        }
    }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace

void WriteStream(const std::filesystem::path& path, const std::wstring& name, TImageBytes bytes)
{
    TFileHandle file(::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
    if (!file.IsOpen()) {
        FailWriting(path, OpenErrorText(name, ::GetLastError()));
    }
    const TEvent done;
    if (done.Get() == nullptr) {
        FailWriting(path, WindowsErrorText(::GetLastError()));
    }
    ULONGLONG deadline = ::GetTickCount64() + StalledWriteLimitMs;
    while (!bytes.empty()) {
        const auto piece = static_cast<DWORD>(std::min(bytes.size(), PieceSize));
        OVERLAPPED write{};
        write.hEvent = done.Get();
        if (::WriteFile(file.Get(), bytes.data(), piece, nullptr, &write) == 0
            && ::GetLastError() != ERROR_IO_PENDING) {
            FailWriting(path, WindowsErrorText(::GetLastError()));
        }
        const ULONGLONG now = ::GetTickCount64();
        const auto left = static_cast<DWORD>(deadline > now ? deadline - now : 0);
        if (::WaitForSingleObject(done.Get(), left) != WAIT_OBJECT_0) {
            // Cancelling may come too late, the piece taken meanwhile: the result says.
            ::CancelIoEx(file.Get(), &write);
        }
        DWORD written = 0;
        if (::GetOverlappedResult(file.Get(), &write, &written, TRUE) == 0) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_OPERATION_ABORTED) {
                FailWriting(path, Reason::ReaderNotReading);
            }
            FailWriting(path, WindowsErrorText(error));
        }
        if (written > 0) {
            bytes = bytes.subspan(written);
            deadline = ::GetTickCount64() + StalledWriteLimitMs;
        } else if (::GetTickCount64() >= deadline) {
            FailWriting(path, Reason::ReaderNotReading);
        }
    }
    if (!file.Close()) {
        FailWriting(path, WindowsErrorText(::GetLastError()));
    }
}
