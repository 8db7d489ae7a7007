#include "core/posix/FileRights.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string_view>

namespace {

// The extended attributes a replacement takes over: all that the system's own list
// (/etc/xattr.conf) lets a copy take, but the file capabilities. Those grant privileges
// to the bytes they were set on; the kernel drops them whenever a file is written, and
// the new bytes must not have them either.
int IsAttributeCopied(const char* name, struct error_context* context)
{
    return std::string_view(name) != "security.capability"
            && ::attr_copy_check_permissions(name, context) != 0;
}

} // namespace

mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool HasDefaultAcl(int folder)
{
    const std::string self = "/proc/self/fd/" + std::to_string(folder);
    return ::getxattr(self.c_str(), "system.posix_acl_default", nullptr, 0) > 0;
}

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
