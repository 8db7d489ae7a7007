#!/usr/bin/python3
"""A file system that shows the folder BACKING at MOUNT and holds every read back, as a
slow share does, until the file GO exists (at most 120 s); it writes the file HELD
when a read first waits. Run by Debian's own Python, which python3-fusepy serves:
    held_read_fs.py BACKING MOUNT HELD GO
It unmounts MOUNT when it is stopped (SIGTERM or SIGINT).
"""

import errno
import os
import sys
import time

from fusepy import FUSE, FuseOSError, Operations

LONGEST_HOLD = 120


class THeldReads(Operations):
    def __init__(self, backing, held, go):
        self.backing = backing
        self.held = held
        self.go = go

    def real(self, path):
        return os.path.join(self.backing, path.lstrip("/"))

    def getattr(self, path, fh=None):
        try:
            status = os.lstat(self.real(path))
        except OSError as error:
            raise FuseOSError(error.errno) from None
        return {name: getattr(status, name) for name in (
            "st_atime", "st_ctime", "st_gid", "st_mode", "st_mtime", "st_nlink", "st_size",
            "st_uid")}

    def readdir(self, path, fh):
        return [".", "..", *os.listdir(self.real(path))]

    def open(self, path, flags):
        return os.open(self.real(path), flags)

    def create(self, path, mode, fi=None):
        return os.open(self.real(path), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, mode)

    def read(self, path, size, offset, fh):
        if not os.path.exists(self.go):
            with open(self.held, "w"):
                pass
            deadline = time.monotonic() + LONGEST_HOLD
            while not os.path.exists(self.go) and time.monotonic() < deadline:
                time.sleep(0.05)
        return os.pread(fh, size, offset)

    def write(self, path, data, offset, fh):
        return os.pwrite(fh, data, offset)

    def truncate(self, path, length, fh=None):
        os.truncate(self.real(path), length)

    def flush(self, path, fh):
        return 0

    def fsync(self, path, datasync, fh):
        return 0

    def release(self, path, fh):
        os.close(fh)

    def unlink(self, path):
        os.unlink(self.real(path))

    def rename(self, old, new):
        os.rename(self.real(old), self.real(new))

    def chmod(self, path, mode):
        os.chmod(self.real(path), mode)

    def utimens(self, path, times=None):
        os.utime(self.real(path), times)

    def statfs(self, path):
        status = os.statvfs(self.real(path))
        return {name: getattr(status, name) for name in (
            "f_bavail", "f_bfree", "f_blocks", "f_bsize", "f_favail", "f_ffree", "f_files",
            "f_flag", "f_frsize", "f_namemax")}

    def access(self, path, amode):
        if not os.access(self.real(path), amode):
            raise FuseOSError(errno.EACCES)


if __name__ == "__main__":
    backing, mount, held, go = sys.argv[1:5]
    # direct_io: every read reaches the file system, none is served from the page cache.
    FUSE(THeldReads(backing, held, go), mount, foreground=True, direct_io=True)
