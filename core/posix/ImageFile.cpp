#include "core/ImageFile.h"

#include "core/ConvertErrors.h"
#include "core/Messages.h"
#include "core/posix/FileDescriptor.h"
#include "core/posix/FileRights.h"
#include "core/posix/GivenDescriptor.h"
#include "core/posix/HeldSignals.h"
#include "core/posix/KernelFiles.h"
#include "core/posix/OldContentCopy.h"
#include "core/posix/SharedFolder.h"
#include "core/posix/StreamWrite.h"
#include "core/posix/SystemErrorText.h"
#include "core/posix/TemporaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <initializer_list>
#include <string>
#include <thread>

// Everything after the first look-up of the path works from descriptors: the folder is
// opened once, and the name is looked up in it without following a link, so that
// nobody can swap another file in between the checks and the write.

namespace {

constexpr mode_t NewFileMode = 0666; // before the umask, as any program creates files
constexpr mode_t PrivateMode = 0600; // until the replacement gets the old file's rights

// As many links as the kernel follows in one path.
constexpr int MaxLinks = 40;

// A name in an open folder. `folderShown` is the folder's path as the user would name
// it, for messages only.
struct TPlace {
    TFileDescriptor folder;
    std::string folderShown;
    std::string name;
};

struct TSplitPath {
    std::string folder;
    std::string name; // empty for a path that ends with a slash
};

TSplitPath SplitPath(const std::string& path)
{
    if (path.ends_with('/')) {
        return {path, ""};
    }
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Opens `folder`, relative to `base`, for looking names up in it.
TFileDescriptor OpenFolder(int base, const std::string& folder, const std::string& path)
{
    TFileDescriptor opened(::openat(base, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!opened.IsOpen()) {
        if (errno == ENOENT) {
            throw EFileError(CannotWriteMessage(path, Reason::FolderNotFound));
        }
        FailWriting(path, errno);
    }
    return opened;
}

std::string Joined(const std::string& folder, const std::string& name)
{
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// Moves `place` to what the symbolic link at it names; leaves it as it was when no link
// stands there any more.
void FollowLink(TPlace& place, const std::string& path)
{
    const TFileDescriptor link(
            ::openat(place.folder.Get(), place.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat status { };
    if (!link.IsOpen() || ::fstat(link.Get(), &status) != 0) {
        if (errno == ENOENT) {
            return;
        }
        FailWriting(path, errno);
    }
    if (!S_ISLNK(status.st_mode)) {
        return;
    }
    if (MayBePlanted(place.folder.Get(), status.st_uid)) {
        FailWriting(path, EACCES);
    }
    // The link is read from the descriptor, so it is the link whose owner was checked.
    std::string target(static_cast<std::size_t>(status.st_size) + 1, '\0');
    const ssize_t length = ::readlinkat(link.Get(), "", target.data(), target.size());
    if (length < 0) {
        FailWriting(path, errno);
    }
    if (static_cast<std::size_t>(length) >= target.size()) {
        FailWriting(path, EBUSY); // rewritten while it was read
    }
    target.resize(static_cast<std::size_t>(length));
    if (target.empty()) {
        FailWriting(path, ENOENT);
    }
    TSplitPath next = SplitPath(target);
    TFileDescriptor folder = OpenFolder(place.folder.Get(), next.folder, path);
    place.folderShown =
            target.starts_with('/') ? next.folder : Joined(place.folderShown, next.folder);
    place.folder = std::move(folder);
    place.name = std::move(next.name);
}

// Whether `place` names a socket, which cannot be opened as a file.
bool IsSocket(const TPlace& place)
{
    struct stat status { };
    return ::fstatat(place.folder.Get(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISSOCK(status.st_mode);
}

// Makes a rename or a new name durable. A folder that cannot be flushed loses nothing
// that the rename has not already made visible, so failures are ignored.
void FlushFolder(int folder)
{
    const TFileDescriptor directory(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.IsOpen()) {
        ::fsync(directory.Get());
    }
}

// The steps of a new file, in this order: its bytes; its rights, from `giveRights(fd)`,
// after the bytes since writing may clear the set-id bits; a flush to disk; its name,
// from `name` (TTemporaryFile::Add or Replace); and a flush of `folder`, which makes the
// name durable. Returns false, having named nothing, where `giveRights` returns false
// or `name` fails with one of `givingUp`; fails writing `path` on any other failure.
template <typename TGiveRights>
bool WriteFlushName(TTemporaryFile& file, int folder, TImageBytes bytes, const std::string& path,
                    TGiveRights giveRights, int (TTemporaryFile::*name)(),
                    std::initializer_list<int> givingUp)
{
    const int fd = file.File().Get();
    if (const int error = WriteAll(fd, bytes)) {
        FailWriting(path, error);
    }
    if (!giveRights(fd)) {
        return false;
    }
    if (::fsync(fd) != 0) {
        FailWriting(path, errno);
    }
    if (const int error = (file.*name)()) {
        if (std::ranges::find(givingUp, error) != givingUp.end()) {
            return false;
        }
        FailWriting(path, error);
    }
    // The bytes were flushed before the file got its name: a failing close cannot undo
    // that, and saying the write failed would not be true.
    file.File().Close();
    FlushFolder(folder);
    return true;
}

// Creates the file `place.name`, which did not exist when it was looked up. Returns
// false, having made nothing, when another file took the name meanwhile.
bool CreateFile(const TPlace& place, TImageBytes bytes, const std::string& path)
{
    TTemporaryFile file(place.folder.Get(), place.name, NewFileMode);
    if (const int error = file.CreationError()) {
        FailWriting(path, error);
    }
    // The file is to have the rights any program's new file gets there. Where the folder
    // has a default ACL, the kernel gave the file that ACL and left the umask out, as it
    // does for open(O_CREAT): a mode set now would narrow it. Elsewhere the mode is set
    // to what the umask leaves, whichever way the file was made.
    const auto giveRights = [&](int fd) {
        if (!HasDefaultAcl(place.folder.Get())
            && ::fchmod(fd, NewFileMode & ~CurrentUmask()) != 0) {
            FailWriting(path, errno);
        }
        return true;
    };
    return WriteFlushName(file, place.folder.Get(), bytes, path, giveRights, &TTemporaryFile::Add,
                          {EEXIST});
}

// Writes a complete new file beside the old one and renames it over it, so the old
// content stays whole until the new one is on disk. Returns false, having touched
// nothing, where a replacement could not be what the old file was.
bool ReplaceFile(const TPlace& place, int old, const struct stat& status, TImageBytes bytes,
                 const std::string& path)
{
    TTemporaryFile file(place.folder.Get(), place.name, PrivateMode);
    if (const int error = file.CreationError()) {
        // A folder closed to us may still hold a file open to us, and a read-only one a
        // file mounted on its own, writable.
        if (error == EACCES || error == EPERM || error == EROFS) {
            return false;
        }
        FailWriting(path, error);
    }
    const auto copyRights = [&](int fd) { return CopyRights(old, status, fd, path); };
    // A file mounted on its own cannot be renamed over.
    return WriteFlushName(file, place.folder.Get(), bytes, path, copyRights,
                          &TTemporaryFile::Replace, {EXDEV, EBUSY, EROFS});
}

// How long an in-place writer waits for another one to finish the same file.
constexpr auto TurnWaitLimit = std::chrono::seconds(5);

// Waits until no other program writes `file` in place, then keeps the others waiting
// until the file's description is closed: a writer that failed would otherwise put
// back, over another's image, the old bytes it copied before. The lock belongs to the
// open file description, not to the process, so two threads take turns too. A file
// system without locks has no turns to take.
void TakeTurn(int file, const std::string& path)
{
    struct flock whole { };
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    const auto deadline = std::chrono::steady_clock::now() + TurnWaitLimit;
    while (::fcntl(file, F_OFD_SETLK, &whole) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EACCES) {
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            throw EFileError(CannotWriteMessage(path, Reason::InUse));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Writes into the old file itself: it keeps its other names, its owner, its rights.
// The new size is reserved and the old content copied first, so that a failure half
// way can put the old bytes back.
void WriteInPlace(const TPlace& place, TFileDescriptor file, TImageBytes bytes,
                  const std::string& path, bool copyBesideTheFile)
{
    TakeTurn(file.Get(), path);
    // Asked once the turn came: a writer before may have changed the size.
    struct stat status { };
    if (::fstat(file.Get(), &status) != 0) {
        FailWriting(path, errno);
    }
    const auto size = static_cast<off_t>(bytes.size());
    if (size > status.st_size && ::fallocate(file.Get(), FALLOC_FL_KEEP_SIZE, 0, size) != 0
        && errno != EOPNOTSUPP && errno != ENOSYS) {
        FailWriting(path, errno);
    }
    // Made before the copy, so that the copy's name is gone before a held signal ends
    // the program. The signals are held from the moment the copy has a name: a hidden
    // one from its start where the file system has no unnamed files, else the one it
    // gets before the file changes.
    THeldSignals held;
    TOldContentCopy copy;
    if (status.st_size > 0) {
        // A file the user may write but not read cannot be copied: it is written as
        // it is, its old bytes unprotected. Any other failure to open it (no descriptor
        // left, no memory) stops the write before anything changes.
        const TFileDescriptor reader(
                ::openat(place.folder.Get(), place.name.c_str(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (!reader.IsOpen() && errno != EACCES) {
            FailWriting(path, errno);
        }
        if (reader.IsOpen()) {
            struct stat readerStatus { };
            if (::fstat(reader.Get(), &readerStatus) != 0) {
                FailWriting(path, errno);
            }
            if (readerStatus.st_dev != status.st_dev || readerStatus.st_ino != status.st_ino) {
                FailWriting(path, EBUSY); // another file took the name meanwhile
            }
            if (const int error =
                        copy.Make(place.folder.Get(), place.folderShown, place.name, reader.Get(),
                                  status.st_size, copyBesideTheFile, held)) {
                FailWriting(path, error);
            }
        }
    }
    // From here on the file changes: the copy gets a name, so that even a crash
    // leaves the old bytes where the user can find them.
    if (copy.Exists()) {
        held.Hold();
        if (const int error = copy.Name()) {
            FailWriting(path, error);
        }
    }
    int error = WriteAll(file.Get(), bytes);
    if (error == 0 && ::ftruncate(file.Get(), size) != 0) {
        error = errno;
    }
    if (error == 0 && ::fsync(file.Get()) != 0) {
        error = errno;
    }
    if (error != 0) {
        if (status.st_size > 0 && !copy.Exists()) {
            FailWriting(path, error); // nothing to put back
        }
        if (copy.PutBack(file.Get()) != 0 && copy.Exists()) {
            copy.Keep();
            throw EFileError(
                    CannotWriteOldContentKeptMessage(path, SystemErrorText(error), copy.Shown()));
        }
        FailWriting(path, error);
    }
    // The copy's name goes again; where it cannot, the user learns where it stays.
    if (copy.Exists() && copy.Remove() != 0) {
        copy.Keep();
        throw EFileError(WrittenOldContentLeftMessage(path, copy.Shown()));
    }
    // Flushed already: a failing close changes nothing of what the file holds. Closed
    // after the copy went, it lets the next writer have its turn.
    file.Close();
}

// A name in a folder of /proc, /sys or their kind: only one of the descriptors the
// program was given is written, through itself; anything else there is refused before
// it is touched.
void WriteKernelName(const TPlace& place, TImageBytes bytes, const std::string& path)
{
    if (!IsOwnDescriptorFolder(place.folder.Get())) {
        throw EFileError(CannotWriteMessage(path, Reason::KernelFile));
    }
    const int given = GivenDescriptor(place.name);
    if (given < 0) {
        throw EFileError(CannotWriteMessage(
                path, place.name == "1" ? Reason::OutputNotOpen : Reason::NotFound));
    }
    WriteThroughDescriptor(given, bytes, path);
}

} // namespace

void WriteImageFile(const std::filesystem::path& image, TImageBytes bytes)
{
    const std::string& path = image.native();
    if (path.empty()) {
        FailWriting(path, ENOENT);
    }
    TSplitPath split = SplitPath(path);
    TPlace place{OpenFolder(AT_FDCWD, split.folder, path), split.folder, std::move(split.name)};
    for (int lookups = 0;; ++lookups) {
        if (lookups > MaxLinks) {
            FailWriting(path, ELOOP);
        }
        if (place.name.empty() || place.name == "." || place.name == "..") {
            FailWriting(path, EISDIR);
        }
        if (IsKernelFile(place.folder.Get())) {
            WriteKernelName(place, bytes, path);
            return;
        }
        // O_NONBLOCK: a FIFO that nobody reads fails at once instead of hanging.
        TFileDescriptor file(::openat(place.folder.Get(), place.name.c_str(),
                                      O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (!file.IsOpen()) {
            if (errno == ENOENT) {
                if (CreateFile(place, bytes, path)) {
                    return;
                }
            } else if (errno == ELOOP) {
                FollowLink(place, path);
            } else if (errno == ENXIO && IsSocket(place)) {
                // Not a FIFO without reader, which ENXIO names otherwise.
                throw EFileError(CannotWriteMessage(path, Reason::NotARegularFile));
            } else {
                FailWriting(path, errno);
            }
            continue; // the name is looked up again where it now leads
        }
        struct stat status { };
        if (::fstat(file.Get(), &status) != 0) {
            FailWriting(path, errno);
        }
        if (IsKernelFile(file.Get())) {
            throw EFileError(CannotWriteMessage(path, Reason::KernelFile)); // mounted here
        }
        const bool regular = S_ISREG(status.st_mode);
        if (((regular || S_ISFIFO(status.st_mode))
             && MayBePlanted(place.folder.Get(), status.st_uid))
            || MayBePlantedLink(place.folder.Get(), status)) {
            FailWriting(path, EACCES);
        }
        if (!regular) {
            // A device or FIFO is written, never replaced by a plain file.
            WriteStream(file.Get(), bytes, path, S_ISFIFO(status.st_mode));
            if (file.Close() != 0) {
                FailWriting(path, errno);
            }
            return;
        }
        // Every name of a file with hard links must see the new image. An append-only
        // folder would keep any name made in it for good.
        const bool appendOnly = IsAppendOnly(place.folder.Get());
        if (status.st_nlink > 1 || appendOnly
            || !ReplaceFile(place, file.Get(), status, bytes, path)) {
            WriteInPlace(place, std::move(file), bytes, path, !appendOnly);
        }
        return;
    }
}
