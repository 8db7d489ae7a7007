#pragma once

#include "FileDescriptor.h"

#include <string>

// A new, empty file in the folder of `target`, meant to replace it once complete. It
// is removed again on every path unless ReplaceTarget() succeeded, so a failed write
// leaves nothing behind.
class TTemporaryFile {
public:
    explicit TTemporaryFile(const std::string& target);
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    ~TTemporaryFile();

    // 0 when the file was created, else the errno of the failure.
    int CreationError() const { return creationError_; }
    TFileDescriptor& File() { return file_; }

    // Renames the file over the target; returns 0, or the errno of the failure.
    int ReplaceTarget();

private:
    std::string target_;
    std::string name_;
    TFileDescriptor file_;
    int creationError_ = 0;
    bool replaced_ = false;
};

// The folder that holds `path`: "." for a bare name.
std::string FolderOf(const std::string& path);
