#pragma once

#include <windows.h>

#include <utility>

// Owns an open Windows file handle and closes it on every path, errors included. Where
// the result of the close matters (a file just written), call Close() and check it; the
// destructor's close is for paths that are failing already.
class TFileHandle {
public:
    TFileHandle() = default;
    explicit TFileHandle(HANDLE handle)
        : handle_(handle)
    {
    }
    TFileHandle(TFileHandle&& other) noexcept
        : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE))
    {
    }
    TFileHandle& operator=(TFileHandle&& other) noexcept
    {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
        }
        return *this;
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    ~TFileHandle() { Reset(); }

    HANDLE Get() const { return handle_; }
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

    // Closes the handle; false, with GetLastError() set, when closing failed. The handle
    // is released either way.
    bool Close() { return ::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0; }

private:
    void Reset()
    {
        if (IsOpen()) {
            ::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
        }
    }

    HANDLE handle_ = INVALID_HANDLE_VALUE;
};
