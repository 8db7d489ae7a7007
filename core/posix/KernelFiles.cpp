#include "core/posix/KernelFiles.h"

#include <linux/magic.h>
#include <sys/vfs.h>

#include <algorithm>
#include <iterator>

namespace {

// The file systems whose files are the kernel's settings and state. Those that
// linux/magic.h does not name carry their number here.
constexpr unsigned long KernelFileSystems[] = {
        PROC_SUPER_MAGIC,    SYSFS_MAGIC,          DEBUGFS_MAGIC,  TRACEFS_MAGIC,
        SECURITYFS_MAGIC,    SELINUX_MAGIC,        SMACK_MAGIC,    CGROUP_SUPER_MAGIC,
        CGROUP2_SUPER_MAGIC, RDTGROUP_SUPER_MAGIC,
        0x62656570UL, // configfs
        0x65735543UL, // fusectl
        BINFMTFS_MAGIC,      BPF_FS_MAGIC,         PSTOREFS_MAGIC, EFIVARFS_MAGIC,
        NSFS_MAGIC,
};

} // namespace

bool IsKernelFile(int fd)
{
    struct statfs status { };
    if (::fstatfs(fd, &status) != 0) {
        return false;
    }
    const auto type = static_cast<unsigned long>(status.f_type);
    return std::find(std::begin(KernelFileSystems), std::end(KernelFileSystems), type)
            != std::end(KernelFileSystems);
}
