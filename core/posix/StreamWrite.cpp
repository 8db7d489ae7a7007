#include "core/posix/StreamWrite.h"

#include "core/ConvertErrors.h"
#include "core/Messages.h"
#include "core/posix/SystemErrorText.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace {

// How long a FIFO or device may take no byte before the write is given up.
constexpr auto StalledWriteLimit = std::chrono::seconds(5);

// How often a full pipe is asked whether its reader took some of it.
constexpr auto QueueCheckInterval = std::chrono::milliseconds(100);

// How many bytes wait in the pipe `fd`, or -1 where that cannot be asked.
int QueuedBytes(int fd)
{
    int queued = 0;
    return ::ioctl(fd, FIONREAD, &queued) == 0 ? queued : -1;
}

} // namespace

int WriteAll(int fd, TImageBytes bytes, off_t offset)
{
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
        offset += written;
    }
    return 0;
}

int WriteWhereItStands(int fd, TImageBytes bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written >= 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(written));
            continue;
        }
        if (errno == EAGAIN) {
            pollfd waiting{fd, POLLOUT, 0};
            ::poll(&waiting, 1, -1);
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// Writes to a FIFO or device opened without blocking. A reader that takes nothing for
// StalledWriteLimit makes the write fail rather than hold the caller for ever. A pipe
// frees room only a page at a time, so a slow reader may leave no room for longer than
// that while it reads: in a FIFO, fewer bytes waiting counts as progress too.
void WriteStream(int fd, TImageBytes bytes, const std::string& path, bool fifo)
{
    auto deadline = std::chrono::steady_clock::now() + StalledWriteLimit;
    int queued = -1; // not known since the last write
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(written));
            deadline = std::chrono::steady_clock::now() + StalledWriteLimit;
            queued = -1;
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR) {
            FailWriting(path, errno);
        }
        if (fifo) {
            const int nowQueued = QueuedBytes(fd);
            if (nowQueued >= 0 && queued >= 0 && nowQueued < queued) {
                deadline = std::chrono::steady_clock::now() + StalledWriteLimit;
            }
            queued = nowQueued;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            throw EFileError(CannotWriteMessage(path, Reason::ReaderNotReading));
        }
        pollfd waiting{fd, POLLOUT, 0};
        ::poll(&waiting, 1,
               static_cast<int>(fifo && queued >= 0 ? std::min(left, QueueCheckInterval).count()
                                                    : left.count()));
    }
}
