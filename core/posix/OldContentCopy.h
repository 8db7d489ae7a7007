#pragma once

#include "core/posix/FileDescriptor.h"
#include "core/posix/HeldSignals.h"
#include "core/posix/TemporaryFile.h"

#include <sys/types.h>

#include <memory>
#include <string>

// A copy of the content a file held before it is written in place, so that a failure
// half way can put the old bytes back. The copy is made beside the file, or in the
// temporary folder where the file's folder is closed to the user. It has a name only
// while the file is being overwritten, so that a crash then leaves the old bytes where
// the user can find them; the name goes again unless Keep() was called.
class TOldContentCopy {
public:
    TOldContentCopy() = default;
    TOldContentCopy(const TOldContentCopy&) = delete;
    TOldContentCopy& operator=(const TOldContentCopy&) = delete;
    ~TOldContentCopy();

    // Copies the first `size` bytes of `source`, or all it gives where it ends before
    // (a file whose size says more than it holds), and flushes them to disk. `folder` and
    // `name` are where the file stands, `folderShown` its folder's path for messages;
    // without `besideTheFile` the copy goes to the temporary folder straight away.
    // `held` is held from the moment the copy has any name, a hidden one included where
    // the file system has no unnamed files, and must outlive this copy. Returns 0, or
    // the errno of the failure (no copy is left then).
    int Make(int folder, const std::string& folderShown, const std::string& name, int source,
             off_t size, bool besideTheFile, THeldSignals& held);
    bool Exists() const { return file_ != nullptr; }

    // Gives the copy its name, the one Shown() gives; 0 or the errno of the failure.
    int Name();

    // Makes `target` hold the copied bytes again, and no more, flushed to disk; with no
    // copy made, empties it. Returns 0, or the errno of the failure.
    int PutBack(int target);

    // Takes the copy's name away again; 0 or the errno of the failure (the copy then
    // stays where Shown() says).
    int Remove();

    // Leaves the named copy in place for the user.
    void Keep() { kept_ = true; }
    const std::string& Shown() const { return shown_; }

private:
    // Makes the empty copy in `folder`, shown as in `folderShown`; nullptr and the errno
    // in `error` where that failed.
    std::unique_ptr<TTemporaryFile> CreateIn(int folder, const std::string& folderShown,
                                             THeldSignals& held, int& error);

    TFileDescriptor folder_; // where the copy is made
    std::string fileName_;   // of the file whose content is copied
    std::string folderShown_;
    std::string name_;
    std::string shown_;
    std::unique_ptr<TTemporaryFile> file_;
    off_t size_ = 0; // of what was copied
    bool named_ = false;
    bool kept_ = false;
};
