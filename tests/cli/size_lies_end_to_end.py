#!/usr/bin/env python3
"""octets-convert on a file whose size says more than it holds, as those of /sys do (4096
bytes, then 5), in a FUSE mount of the test's own that refuses new names, so that the
image is written in place after a copy of the old content: the copy takes what the file
gives, and a failure puts exactly that back.

    size_lies_end_to_end.py OCTETS_CONVERT

Exits 77 (skipped) where FUSE cannot be mounted here.
"""

import errno
import os
import stat
import subprocess
import sys
import tempfile
import time

OLD = b"12345"
SAID_SIZE = 4096
LIST = b"1 2 3\n"
# Debian's Python, which python3-fusepy is installed for, whichever runs the test.
SERVER_PYTHON = "/usr/bin/python3"
IMAGE = bytes([1, 2, 3])


def serve(mount_point, fail_writes):
    """The file system, in the foreground until it is unmounted: one file, image.bin;
    with `fail_writes`, its first write fails."""
    import fusepy as fuse  # python3-fusepy

    class TSizeLies(fuse.Operations):
        def __init__(self):
            self.content = OLD
            self.lies = True  # until the file is written or cut
            self.fail_next_write = fail_writes  # the image's, not the old bytes put back
            self.now = time.time()

        def getattr(self, path, fh=None):
            if path == "/":
                return dict(st_mode=stat.S_IFDIR | 0o755, st_nlink=2,
                            st_ctime=self.now, st_mtime=self.now, st_atime=self.now)
            if path != "/image.bin":
                raise fuse.FuseOSError(errno.ENOENT)
            size = SAID_SIZE if self.lies else len(self.content)
            return dict(st_mode=stat.S_IFREG | 0o644, st_nlink=1, st_size=size,
                        st_ctime=self.now, st_mtime=self.now, st_atime=self.now)

        def readdir(self, path, fh):
            return [".", "..", "image.bin"]

        def open(self, path, flags):
            return 0

        def create(self, path, mode, fi=None):
            raise fuse.FuseOSError(errno.EACCES)

        def read(self, path, size, offset, fh):
            return self.content[offset:offset + size]

        def write(self, path, data, offset, fh):
            if self.fail_next_write:
                self.fail_next_write = False
                raise fuse.FuseOSError(errno.EIO)
            self.lies = False
            content = self.content.ljust(offset, b"\0")
            self.content = content[:offset] + data + content[offset + len(data):]
            return len(data)

        def truncate(self, path, length, fh=None):
            self.lies = False
            self.content = self.content[:length].ljust(length, b"\0")

        def fsync(self, path, datasync, fh):
            return 0

        def flush(self, path, fh):
            return 0

        def release(self, path, fh):
            return 0

        def chmod(self, path, mode):
            return 0

        def chown(self, path, uid, gid):
            return 0

        def utimens(self, path, times=None):
            return 0

    fuse.FUSE(TSizeLies(), mount_point, foreground=True, direct_io=False)


class TMount:
    """The file system mounted on a new folder by a server process of the test's own."""

    def __init__(self, folder, fail_writes):
        self.point = os.path.join(folder, "mount")
        os.mkdir(self.point)
        self.server = subprocess.Popen(
            [SERVER_PYTHON, __file__, "--serve", self.point, "fail" if fail_writes else "write"],
            stderr=subprocess.PIPE)
        deadline = time.monotonic() + 30
        while not os.path.ismount(self.point):
            if self.server.poll() is not None or time.monotonic() > deadline:
                said = self.stop()
                raise RuntimeError(f"the FUSE server did not mount: {said}")
            time.sleep(0.05)

    def stop(self):
        if os.path.ismount(self.point):
            subprocess.run(["fusermount3", "-u", self.point], check=False)
        try:
            _, said = self.server.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            self.server.kill()
            _, said = self.server.communicate()
        return said.decode("utf-8", "backslashreplace")


def fuse_usable():
    if subprocess.run([SERVER_PYTHON, "-c", "import fusepy"], capture_output=True).returncode:
        return "python3-fusepy is missing"
    if not os.path.exists("/dev/fuse"):
        return "there is no /dev/fuse"
    return None


ROWS = [
    # name, whether the server fails writes, status, standard error, what the file holds
    ("a file that says 4096 bytes and holds 5 is written", False, 0, "", IMAGE),
    ("a failed write puts back the 5 bytes it held", True, 2,
     "octets-convert: Impossible d'écrire le fichier « mount/image.bin » : "
     "erreur d'entrée-sortie sur le disque\n", OLD),
]


def run_row(program, row):
    name, fail_writes, status, stderr, holds = row
    faults = []
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "list.txt"), "wb") as written:
            written.write(LIST)
        temporary = os.path.join(folder, "tmp")
        os.mkdir(temporary)
        mount = TMount(folder, fail_writes)
        try:
            finished = subprocess.run(
                [program, "list.txt", "mount/image.bin"], cwd=folder, capture_output=True,
                env={"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8", "TMPDIR": temporary},
                timeout=60)
            with open(os.path.join(mount.point, "image.bin"), "rb") as image:
                held = image.read()
        finally:
            mount.stop()
        if finished.returncode != status:
            faults.append(f"exit status {finished.returncode}, expected {status}")
        got = finished.stderr.decode("utf-8", "backslashreplace")
        if got != stderr:
            faults.append(f"standard error {got!r}, expected {stderr!r}")
        if held != holds:
            faults.append(f"the file holds {held!r}, expected {holds!r}")
        if os.listdir(temporary):
            faults.append(f"left in the temporary folder: {os.listdir(temporary)}")
    print(("FAIL: " if faults else "ok: ") + name)
    for fault in faults:
        print("    " + fault)
    return not faults


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--serve":
        serve(sys.argv[2], sys.argv[3] == "fail")
        return 0
    program = os.path.abspath(sys.argv[1])
    why_not = fuse_usable()
    if why_not:
        print(f"skipped: {why_not}")
        return 77
    failed = sum(not run_row(program, row) for row in ROWS)
    print(f"{len(ROWS) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
