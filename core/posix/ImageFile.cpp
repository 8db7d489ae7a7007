#include "ImageFile.h"

#include "ConvertErrors.h"
#include "FileDescriptor.h"
#include "Messages.h"
#include "SystemErrorText.h"
#include "TemporaryFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

namespace {

constexpr mode_t NewFileMode = 0666; // before the umask, as any program creates files

[[noreturn]] void FailWriting(const std::string& path, int error)
{
    throw EFileError(CannotWriteMessage(path, SystemErrorText(error)));
}

// 0, or the errno of the failing write. A write may take fewer bytes than offered or be
// interrupted; it is taken up again where it stopped.
int WriteAll(int fd, TImageBytes bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return 0;
}

// Writes into the file at `path` itself: a device or FIFO, or a file in a folder where
// no temporary file can be made. `flags` say whether it is created and emptied.
void WriteInPlace(const std::string& path, TImageBytes bytes, int flags, bool flushToDisk)
{
    // O_NONBLOCK: a FIFO that nobody reads fails at once instead of hanging the caller.
    TFileDescriptor file(
            ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, NewFileMode));
    if (!file.IsOpen()) {
        FailWriting(path, errno);
    }
    const int statusFlags = ::fcntl(file.Get(), F_GETFL);
    if (statusFlags < 0 || ::fcntl(file.Get(), F_SETFL, statusFlags & ~O_NONBLOCK) != 0) {
        FailWriting(path, errno);
    }
    if (const int error = WriteAll(file.Get(), bytes)) {
        FailWriting(path, error);
    }
    if (flushToDisk && ::fsync(file.Get()) != 0) {
        FailWriting(path, errno);
    }
    if (file.Close() != 0) {
        FailWriting(path, errno);
    }
}

// The umask cannot be read without setting it; it is put back at once.
mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Makes the rename itself durable. A folder that cannot be flushed loses nothing that
// the rename has not already made visible, so failures are ignored.
void FlushFolder(const std::string& folder)
{
    TFileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.IsOpen()) {
        ::fsync(directory.Get());
    }
}

// Writes a complete new file beside `target` and renames it over it, so the old content
// stays whole until the new one is on disk. `old` is the target's status, or null for
// a new file. Returns false, having touched nothing, where a replacement could not be
// what the old file was: the caller then writes the file in place.
bool ReplaceRegularFile(const std::string& path, const std::string& target, const struct stat* old,
                        TImageBytes bytes)
{
    TTemporaryFile temporary(target);
    if (const int error = temporary.CreationError()) {
        if (error == EACCES || error == EPERM) {
            return false; // a folder closed to us may still hold a file open to us
        }
        if (error == ENOENT) {
            throw EFileError(CannotWriteMessage(path, Reason::FolderNotFound));
        }
        FailWriting(path, error);
    }
    const int fd = temporary.File().Get();
    // A file that belongs to another user or to a group we are not in would become
    // ours, and its owner could lose access to it.
    if (old != nullptr && ::fchown(fd, old->st_uid, old->st_gid) != 0) {
        return false;
    }
    const mode_t mode = old != nullptr ? (old->st_mode & 07777) : (NewFileMode & ~CurrentUmask());
    if (::fchmod(fd, mode) != 0) {
        FailWriting(path, errno);
    }
    if (const int error = WriteAll(fd, bytes)) {
        FailWriting(path, error);
    }
    if (::fsync(fd) != 0) {
        FailWriting(path, errno);
    }
    if (temporary.File().Close() != 0) {
        FailWriting(path, errno);
    }
    if (const int error = temporary.ReplaceTarget()) {
        if (error == EXDEV || error == EBUSY) {
            return false; // a file mounted on its own cannot be renamed over
        }
        FailWriting(path, error);
    }
    FlushFolder(FolderOf(target));
    return true;
}

void ReplaceOrWriteInPlace(const std::string& path, const std::string& target,
                           const struct stat* old, TImageBytes bytes)
{
    if (!ReplaceRegularFile(path, target, old, bytes)) {
        WriteInPlace(path, bytes, O_WRONLY | O_CREAT | O_TRUNC, true);
    }
}

// The file a symbolic link (or a chain of them) names, so that the link itself stays.
std::string ResolvedPath(const std::string& path)
{
    const std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.c_str(), nullptr),
                                                            &::free);
    if (!resolved) {
        FailWriting(path, errno);
    }
    return resolved.get();
}

} // namespace

void WriteImageFile(const std::filesystem::path& image, TImageBytes bytes)
{
    const std::string& path = image.native();
    if (path.empty()) {
        FailWriting(path, ENOENT);
    }
    struct stat status { };
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            FailWriting(path, EISDIR);
        }
        if (!S_ISREG(status.st_mode)) {
            // A device or FIFO is written, never replaced by a plain file.
            WriteInPlace(path, bytes, O_WRONLY | O_TRUNC, false);
            return;
        }
        const std::string target = ResolvedPath(path);
        // Renaming over a write-protected file would succeed in a writable folder; the
        // protection is honoured as if the file were written in place.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            FailWriting(path, errno);
        }
        if (status.st_nlink > 1) {
            // Every name of a file with hard links must see the new image.
            WriteInPlace(path, bytes, O_WRONLY | O_TRUNC, true);
            return;
        }
        ReplaceOrWriteInPlace(path, target, &status, bytes);
        return;
    }
    if (errno != ENOENT) {
        FailWriting(path, errno);
    }
    struct stat link { };
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // A link to a file still to be made: creating through the link keeps it.
        WriteInPlace(path, bytes, O_WRONLY | O_CREAT | O_TRUNC, true);
        return;
    }
    ReplaceOrWriteInPlace(path, path, nullptr, bytes);
}
