#pragma once

// Files that the kernel makes as they are read and written (/proc, /sys and their
// kind): a copy of one could not be put back, a value it took cannot be taken back,
// and its size says nothing of what it holds. The writer refuses them.

// Whether the file or folder open as `fd` is on such a file system; false where that
// cannot be asked.
bool IsKernelFile(int fd);
