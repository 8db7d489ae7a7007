#pragma once

#include <sys/stat.h>

#include <string>

// What a file the writer makes gets of rights: those any program's new file gets there,
// or, for a replacement, all that the file it replaces had.

// The process's umask. It cannot be read without setting it; it is put back at once.
mode_t CurrentUmask();

// Whether `folder`, a descriptor opened with O_PATH, has a default ACL: the kernel gives
// a file made there that ACL and leaves the umask out. Asked through /proc, since no
// call takes such a descriptor; without /proc, it has none.
bool HasDefaultAcl(int folder);

// Gives `to` the access rights (ACL included), extended attributes but the file
// capabilities, owner and group of `from`, whose status is `old`; `path` names both in
// the libraries' messages. Returns false where any of them cannot be.
bool CopyRights(int from, const struct stat& old, int to, const std::string& path);
