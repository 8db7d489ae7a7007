#include "core/posix/SharedFolder.h"

#include "core/posix/FileDescriptor.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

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

bool MayBePlanted(int folder, uid_t owner)
{
    uid_t folderOwner = 0;
    return IsSharedSticky(folder, folderOwner) && owner != ::geteuid() && owner != folderOwner;
}

bool MayBePlantedLink(int folder, const struct stat& file)
{
    uid_t folderOwner = 0;
    return S_ISREG(file.st_mode) && file.st_nlink > 1 && IsSharedSticky(folder, folderOwner);
}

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
