#!/usr/bin/python3
"""A slow share: a FUSE file system that shows the folder FOLDER at MOUNT_POINT and
takes SECONDS for each read, as a network share can. Before each read it adds a line
to STARTED, so that a test knows a read is under way without guessing at times. Runs
in the foreground until unmounted (fusermount3 -u MOUNT_POINT) or stopped.
    slow_file_system.py FOLDER MOUNT_POINT SECONDS STARTED
"""

import os
import sys
import time

import fusepy


class TSlowFolder(fusepy.Operations):
    def __init__(self, folder, seconds, started):
        self.folder = folder
        self.seconds = seconds
        self.started = started

    def path(self, path):
        return os.path.join(self.folder, path.lstrip("/"))

    def getattr(self, path, fh=None):
        try:
            status = os.lstat(self.path(path))
        except OSError as error:
            raise fusepy.FuseOSError(error.errno) from None
        return {name: getattr(status, name) for name in (
            "st_mode", "st_size", "st_uid", "st_gid", "st_nlink", "st_atime", "st_mtime",
            "st_ctime")}

    def readdir(self, path, fh):
        return [".", "..", *os.listdir(self.path(path))]

    def open(self, path, flags):
        return os.open(self.path(path), flags)

    def create(self, path, mode, fi=None):
        return os.open(self.path(path), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, mode)

    def read(self, path, size, offset, fh):
        with open(self.started, "a") as started:
            started.write(f"{path}\n")
        time.sleep(self.seconds)
        return os.pread(fh, size, offset)

    def write(self, path, data, offset, fh):
        return os.pwrite(fh, data, offset)

    def truncate(self, path, length, fh=None):
        os.truncate(self.path(path), length)

    def rename(self, old, new):
        os.rename(self.path(old), self.path(new))

    def unlink(self, path):
        os.unlink(self.path(path))

    def release(self, path, fh):
        os.close(fh)


def main():
    folder, mount_point, seconds, started = sys.argv[1:5]
    # direct_io: every read reaches this program, none is served from the page cache.
    fusepy.FUSE(TSlowFolder(folder, float(seconds), started), mount_point, foreground=True,
                direct_io=True)


if __name__ == "__main__":
    main()
