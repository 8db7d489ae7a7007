#pragma once

#include "core/posix/FileDescriptor.h"
#include "core/posix/HeldSignals.h"

#include <sys/types.h>

#include <string>
#include <utility>

// A new, empty file in a folder, open for reading and writing, meant to take the name `name` there
// once complete. Where the file system allows it the file has no name until then (O_TMPFILE), so
// that a crash leaves nothing behind; elsewhere it is named ".<name>.XXXXXX" and removed again on
// every path unless it got its final name.
class TTemporaryFile {
public:
    // `folder` is an open descriptor of the folder; `mode` the new file's permissions
    // (before the umask). `heldWhileNamed`, where given, is held from before the file
    // gets a hidden name, so that no signal leaves that name behind.
    TTemporaryFile(int folder, std::string name, mode_t mode,
                   THeldSignals* heldWhileNamed = nullptr);
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    ~TTemporaryFile();

    // 0 when the file was created, else the errno of the failure.
    int CreationError() const { return creationError_; }
    TFileDescriptor& File() { return file_; }

    // Gives the file its final name, replacing what stands there under that name.
    // Returns 0, or the errno of the failure (the temporary name is then gone again).
    int Replace();

    // Gives the file its final name only where nothing stands there yet; EEXIST when
    // something does. Returns 0, or the errno of the failure.
    int Add();

    // Makes `name` the final name that Replace() or Add() gives.
    void Retarget(std::string name) { name_ = std::move(name); }

private:
    int CreateNamed(mode_t mode, THeldSignals* heldWhileNamed);
    int LinkUnnamed(const std::string& name);
    void RemoveTemporaryName();

    int folder_;
    std::string name_;
    std::string temporaryName_; // empty while the file has no name
    TFileDescriptor file_;
    int creationError_ = 0;
};

// How many random names are tried before giving up on finding a free one.
inline constexpr int NameAttempts = 100;

// A name for a temporary file made from `name`: `prefix`, the first 200 bytes of
// `name`, `suffix` and six random letters or digits, which leaves room within the 255
// bytes that a name may have.
std::string TemporaryName(const std::string& prefix, const std::string& name,
                          const std::string& suffix);
