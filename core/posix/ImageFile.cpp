#include "ImageFile.h"

#include "ConvertErrors.h"
#include "FileDescriptor.h"
#include "Messages.h"
#include "OldContentCopy.h"
#include "SystemErrorText.h"
#include "TemporaryFile.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

// Everything after the first look-up of the path works from descriptors: the folder is
// opened once, and the name is looked up in it without following a link, so that
// nobody can swap another file in between the checks and the write.

namespace {

constexpr mode_t NewFileMode = 0666; // before the umask, as any program creates files
constexpr mode_t PrivateMode = 0600; // until the replacement gets the old file's rights

// As many links as the kernel follows in one path.
constexpr int MaxLinks = 40;

// How long a FIFO or device may take no byte before the write is given up.
constexpr auto StalledWriteLimit = std::chrono::seconds(5);

[[noreturn]] void FailWriting(const std::string& path, int error)
{
    throw EFileError(CannotWriteMessage(path, SystemErrorText(error)));
}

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

// Whether everybody may write into `folder` but only owners may take names out of it, as
// /tmp; `owner` is set to the folder's owner. A folder that cannot be asked counts as one.
bool IsSharedSticky(int folder, uid_t& owner)
{
    struct stat status { };
    if (::fstat(folder, &status) != 0) {
        owner = static_cast<uid_t>(-1);
        return true;
    }
    owner = status.st_uid;
    return (status.st_mode & S_ISVTX) != 0 && (status.st_mode & S_IWOTH) != 0;
}

// In such a folder, a file or link that belongs neither to the user nor to the folder's
// owner may have been put there by anyone to catch a privileged writer. Such a file is
// refused and such a link not followed, as the kernel does when fs.protected_regular and
// fs.protected_symlinks are set; here always, whatever the machine's settings.
bool MayBePlanted(int folder, uid_t owner)
{
    uid_t folderOwner = 0;
    return IsSharedSticky(folder, folderOwner) && owner != ::geteuid() && owner != folderOwner;
}

// There too, another name of a file may be a hard link that another user made to a file
// of the writer's own, to have it overwritten: what fs.protected_hardlinks forbids where
// it is set. A file with other names is refused there, whatever the settings.
bool MayBePlantedLink(int folder, const struct stat& file)
{
    uid_t folderOwner = 0;
    return S_ISREG(file.st_mode) && file.st_nlink > 1 && IsSharedSticky(folder, folderOwner);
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

// 0, or the errno of the failing write. A write may take fewer bytes than offered or be
// interrupted; it is taken up again where it stopped.
int WriteAll(int fd, TImageBytes bytes)
{
    off_t offset = 0;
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

// How often a full pipe is asked whether its reader took some of it.
constexpr auto QueueCheckInterval = std::chrono::milliseconds(100);

// How many bytes wait in the pipe `fd`, or -1 where that cannot be asked.
int QueuedBytes(int fd)
{
    int queued = 0;
    return ::ioctl(fd, FIONREAD, &queued) == 0 ? queued : -1;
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

// The umask cannot be read without setting it; it is put back at once.
mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Whether `place` names a socket, which cannot be opened as a file.
bool IsSocket(const TPlace& place)
{
    struct stat status { };
    return ::fstatat(place.folder.Get(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISSOCK(status.st_mode);
}

// Whether `folder`, a descriptor opened with O_PATH, has a default ACL. It is asked
// through /proc, since no call takes such a descriptor; without /proc, it has none.
bool HasDefaultAcl(int folder)
{
    const std::string self = "/proc/self/fd/" + std::to_string(folder);
    return ::getxattr(self.c_str(), "system.posix_acl_default", nullptr, 0) > 0;
}

// Whether `folder` is append-only (chattr +a): names may be added to it but never taken
// out, so neither a replacement's temporary name nor a copy's name could go again.
// statx asks the descriptor held, which needs no right to read the folder; where the
// kernel or the file system does not answer that way, the folder's flags are read,
// which needs it. A folder that cannot be asked either way counts as an ordinary one.
bool IsAppendOnly(int folder)
{
    struct statx attributes { };
    if (::statx(folder, "", AT_EMPTY_PATH, 0, &attributes) == 0
        && (attributes.stx_attributes_mask & STATX_ATTR_APPEND) != 0) {
        return (attributes.stx_attributes & STATX_ATTR_APPEND) != 0;
    }
    const TFileDescriptor opened(
            ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    int flags = 0;
    return opened.IsOpen() && ::ioctl(opened.Get(), FS_IOC_GETFLAGS, &flags) == 0
            && (flags & FS_APPEND_FL) != 0;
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

// Writes and flushes a new file; 0 or the errno of the failure. It stays open: an
// unnamed file is named through its descriptor.
int Complete(TTemporaryFile& file, TImageBytes bytes)
{
    const int fd = file.File().Get();
    if (const int error = WriteAll(fd, bytes)) {
        return error;
    }
    return ::fsync(fd) != 0 ? errno : 0;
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
    if (!HasDefaultAcl(place.folder.Get())
        && ::fchmod(file.File().Get(), NewFileMode & ~CurrentUmask()) != 0) {
        FailWriting(path, errno);
    }
    if (const int error = Complete(file, bytes)) {
        FailWriting(path, error);
    }
    if (const int error = file.Add()) {
        if (error == EEXIST) {
            return false;
        }
        FailWriting(path, error);
    }
    // The bytes were flushed before the file got its name: a failing close cannot undo
    // that, and saying the write failed would not be true.
    file.File().Close();
    FlushFolder(place.folder.Get());
    return true;
}

// The extended attributes a replacement takes over: all that the system's own list
// (/etc/xattr.conf) lets a copy take, but the file capabilities. Those grant privileges
// to the bytes they were set on; the kernel drops them whenever a file is written, and
// the new bytes must not have them either.
int IsAttributeCopied(const char* name, struct error_context* context)
{
    return std::string_view(name) != "security.capability"
            && ::attr_copy_check_permissions(name, context) != 0;
}

// Gives `to` the access rights (ACL included), extended attributes, owner and group of
// `from`, with the libraries made for it. Returns false where any of them cannot be.
bool CopyRights(int from, const struct stat& old, int to, const std::string& path)
{
    // The owner first: changing it clears the set-id bits.
    if (::fchown(to, old.st_uid, old.st_gid) != 0) {
        return false;
    }
    if (::attr_copy_fd(path.c_str(), from, path.c_str(), to, IsAttributeCopied, nullptr) != 0) {
        return false;
    }
    if (::perm_copy_fd(path.c_str(), from, path.c_str(), to, nullptr) != 0) {
        return false;
    }
    // An ACL carries no set-id or sticky bit. Once an ACL is set, the group bits stand
    // for its mask, which the old file's group bits are too.
    return ::fchmod(to, old.st_mode & 07777) == 0;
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
    const int fd = file.File().Get();
    if (const int error = WriteAll(fd, bytes)) {
        FailWriting(path, error);
    }
    // After the bytes, since writing may clear the set-id bits.
    if (!CopyRights(old, status, fd, path)) {
        return false;
    }
    if (::fsync(fd) != 0) {
        FailWriting(path, errno);
    }
    if (const int error = file.Replace()) {
        if (error == EXDEV || error == EBUSY || error == EROFS) {
            return false; // a file mounted on its own cannot be renamed over
        }
        FailWriting(path, error);
    }
    // The bytes were flushed before the file got its name: a failing close cannot undo
    // that, and saying the write failed would not be true.
    file.File().Close();
    FlushFolder(place.folder.Get());
    return true;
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

// Holds back, once Hold() is called and until this goes, the signals that end a program
// but may wait: the copy of a file's old content then never stays behind because of
// them, only SIGKILL can leave it. One that came meanwhile is delivered at the end.
class THeldSignals {
public:
    THeldSignals() = default;
    THeldSignals(const THeldSignals&) = delete;
    THeldSignals& operator=(const THeldSignals&) = delete;
    ~THeldSignals()
    {
        if (held_) {
            ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
        }
    }

    void Hold()
    {
        sigset_t ending;
        sigemptyset(&ending);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
            sigaddset(&ending, signal);
        }
        held_ = ::pthread_sigmask(SIG_BLOCK, &ending, &before_) == 0;
    }

private:
    sigset_t before_{};
    bool held_ = false;
};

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
    // the program.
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
            if (const int error = copy.Make(place.folder.Get(), place.folderShown, place.name,
                                            reader.Get(), status.st_size, copyBesideTheFile)) {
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
        if (copy.PutBack(file.Get(), status.st_size) != 0 && copy.Exists()) {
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
