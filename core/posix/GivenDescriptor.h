#pragma once

#include "core/ImageFile.h"

#include <string>

// The names that stand for a descriptor the program was started with: /dev/stdout,
// /dev/stderr, /dev/fd/N and /proc/self/fd/N all lead to a name in this process's own
// folder of descriptors. The kernel would open that descriptor's file anew; such a
// name is written through the descriptor itself instead, as "-" writes standard output.

// Whether the open folder `folder` is this process's own folder of descriptors.
bool IsOwnDescriptorFolder(int folder);

// The descriptor that `name` in that folder stands for, or -1 where it is not one the
// program was given: not open, or opened by the program itself (those are all
// close-on-exec, as none of those that a program is started with can be).
int GivenDescriptor(const std::string& name);

// Writes all of `bytes` through the descriptor `fd`, where it stands: a regular file at
// its own offset (at its end when it was opened to append), a pipe or device as a
// stream that is waited for as long as it takes, as a filter waits. A terminal is
// refused, and so is a descriptor not open for writing. Nothing is copied, replaced,
// truncated, flushed or closed. Throws EFileError naming `path`.
void WriteThroughDescriptor(int fd, TImageBytes bytes, const std::string& path);
