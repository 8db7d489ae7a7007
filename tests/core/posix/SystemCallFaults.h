#pragma once

#include <filesystem>
#include <initializer_list>

// Faults that only a test can cause, made with seccomp filters. A filter binds the
// calling process for the rest of its life: call these only in a child (RunInChild).

// Makes every call of the given system calls (SYS_fsync, ...) fail with `error` without
// running. False when no filter could be installed.
bool FailSystemCalls(std::initializer_list<long> calls, int error);

// Makes every creation of an unnamed file (open with O_TMPFILE) fail with `error`, as on
// a file system that has none; other opens run. False when no filter could be installed.
bool FailUnnamedFiles(int error);

// Lets the first read() of the file at `path` run and makes every later one fail with
// `error`; reads of other files run. False when no filter could be installed.
bool FailReadsAfterTheFirst(const std::filesystem::path& path, int error);

// Makes the first `count` calls of the given system calls fail with `error` without
// running; later ones run. False when no filter could be installed.
bool FailFirstCalls(std::initializer_list<long> calls, int error, int count);

// Holds the first write() or pwrite() of the file at `path`: creates the file `held`,
// waits until the file `go` exists (20 seconds at most), then fails the write with
// `error`. Later writes run. False when no filter could be installed.
bool HoldFirstWriteThenFail(const std::filesystem::path& path, const std::filesystem::path& held,
                            const std::filesystem::path& go, int error);

// Holds the first read() or pread() of the file at `path`: creates the file `held`,
// waits until the file `go` exists (20 seconds at most), then lets the read run. Later
// reads run at once. False when no filter could be installed.
bool HoldFirstRead(const std::filesystem::path& path, const std::filesystem::path& held,
                   const std::filesystem::path& go);
