#pragma once

#include "FileDescriptor.h"

#include <sys/types.h>

#include <string>

// A copy of the content a file held before it was written in place, so that a failure
// half way can put the old bytes back. The copy is named beside the file, or in the
// temporary folder where the file's folder is closed to the user, and removed again
// unless Keep() was called: a crash meanwhile leaves it where the user can find it.
class TOldContentCopy {
public:
    TOldContentCopy() = default;
    TOldContentCopy(const TOldContentCopy&) = delete;
    TOldContentCopy& operator=(const TOldContentCopy&) = delete;
    ~TOldContentCopy();

    // Copies the first `size` bytes of `source` and flushes them to disk. `folder` and
    // `name` are where the file stands, `folderShown` its folder's path for messages.
    // Returns 0, or the errno of the failure (no copy is left then).
    int Make(int folder, const std::string& folderShown, const std::string& name, int source,
             off_t size);

    // Makes `target` hold the copied bytes again, `size` of them, flushed to disk; with no
    // copy made, empties it to `size` 0. Returns 0, or the errno of the failure.
    int PutBack(int target, off_t size);

    bool Exists() const { return folder_.IsOpen(); }

    // Leaves the copy in place for the user, under the path Shown() gives.
    void Keep() { kept_ = true; }
    const std::string& Shown() const { return shown_; }

private:
    int Create(int folder, const std::string& name);

    TFileDescriptor folder_; // where the copy is named; open only while it has a name
    std::string name_;
    std::string shown_;
    TFileDescriptor file_;
    bool kept_ = false;
};
