#pragma once

#include <unistd.h>

#include <utility>

// Owns an open file descriptor and closes it on every path, errors included. Where the
// result of the close matters (a file just written), call Close() and check it; the
// destructor's close is for paths that are failing already.
class TFileDescriptor {
public:
    TFileDescriptor() = default;
    explicit TFileDescriptor(int fd)
        : fd_(fd)
    {
    }
    TFileDescriptor(TFileDescriptor&& other) noexcept
        : fd_(std::exchange(other.fd_, -1))
    {
    }
    TFileDescriptor& operator=(TFileDescriptor&& other) noexcept
    {
        if (this != &other) {
            Reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    ~TFileDescriptor() { Reset(); }

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }

    // Closes the descriptor and returns close()'s result (0, or -1 with errno set). The
    // descriptor is released either way: retrying a failed close is never safe on Linux.
    int Close() { return ::close(std::exchange(fd_, -1)); }

private:
    void Reset()
    {
        if (fd_ >= 0) {
            ::close(std::exchange(fd_, -1));
        }
    }

    int fd_ = -1;
};
