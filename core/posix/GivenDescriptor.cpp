#include "core/posix/GivenDescriptor.h"

#include "core/ConvertErrors.h"
#include "core/Messages.h"
#include "core/posix/StreamWrite.h"
#include "core/posix/SystemErrorText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>

namespace {

bool SameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

} // namespace

bool IsOwnDescriptorFolder(int folder)
{
    struct stat status { };
    if (::fstat(folder, &status) != 0) {
        return false;
    }
    // The kernel keeps one inode for each folder of /proc while it is open, as `folder`
    // is, so a new look-up of the same folder finds the same one.
    for (const char* own : {"/proc/self/fd", "/proc/thread-self/fd"}) {
        struct stat ownStatus { };
        if (::stat(own, &ownStatus) == 0 && SameFile(status, ownStatus)) {
            return true;
        }
    }
    return false;
}

int GivenDescriptor(const std::string& name)
{
    // As the kernel names them: digits, no sign, no leading zero.
    if (name.empty() || (name.size() > 1 && name.front() == '0')) {
        return -1;
    }
    int fd = -1;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), fd);
    if (error != std::errc() || end != name.data() + name.size()) {
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFD);
    return flags >= 0 && (flags & FD_CLOEXEC) == 0 ? fd : -1;
}

void WriteThroughDescriptor(int fd, TImageBytes bytes, const std::string& path)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_PATH) != 0 || (flags & O_ACCMODE) == O_RDONLY) {
        throw EFileError(CannotWriteMessage(
                path, fd == STDOUT_FILENO ? Reason::OutputNotOpen : Reason::NotOpen));
    }
    if (::isatty(fd) != 0) {
        throw EFileError(CannotWriteMessage(path,
                                            fd == STDOUT_FILENO ? Reason::OutputIsTerminal
                                                                : Reason::DescriptorIsTerminal));
    }
    if (const int error = WriteWhereItStands(fd, bytes)) {
        FailWriting(path, error);
    }
}
