#pragma once

#include "core/windows/FileHandle.h"

#include <windows.h>

#include <cstdint>
#include <string>

// A copy of the content a file held before it is written in place, so that a failure
// half way can put the old bytes back. The copy is made beside the file, or in the
// temporary folder where the file's folder is closed to the user. It is marked for
// deletion, so that Windows removes it even after a crash, until Name() is called while
// the file is being overwritten: a crash then leaves the old bytes where the user can
// find them. It is removed again unless Keep() was called.
class TOldContentCopy {
public:
    // How the copy's names end: six random letters or digits, or a stand-in that gives
    // names already taken in a test.
    using TNameSuffix = std::wstring (*)();

    TOldContentCopy();
    explicit TOldContentCopy(TNameSuffix suffix)
        : suffix_(suffix)
    {
    }
    TOldContentCopy(const TOldContentCopy&) = delete;
    TOldContentCopy& operator=(const TOldContentCopy&) = delete;
    ~TOldContentCopy();

    // Copies the first `size` bytes of `source`, open for reading, and flushes them to
    // disk. `fullFile` is where the file stands, in the form FullPath() gives. Returns
    // 0, or the error code of the failure (no copy is left then).
    DWORD Make(const std::wstring& fullFile, HANDLE source, std::uint64_t size);
    bool Exists() const { return file_.IsOpen(); }

    // Takes back the mark for deletion, so the copy stays under the name Shown() gives
    // even if the program ends now; 0 or the error code of the failure.
    DWORD Name();

    // Makes `target` hold the copied bytes again, `size` of them, flushed to disk; with no
    // copy made, empties it to `size` 0. Returns 0, or the error code of the failure.
    DWORD PutBack(HANDLE target, std::uint64_t size);

    // Leaves the named copy in place for the user.
    void Keep() { kept_ = true; }
    const std::wstring& Shown() const { return fullName_; }

private:
    DWORD Create(const std::wstring& folder, const std::wstring& fileName);
    void Discard();

    TNameSuffix suffix_;
    std::wstring fullName_; // the copy's path, in the form FullPath() gives
    TFileHandle file_;
    bool markedForDeletion_ = false;
    bool kept_ = false;
};

// The byte that in-place writers of one file lock, one at a time, from before the copy is
// made until it is gone. Windows' locks keep others from reading and writing what they
// cover, so the byte is one that no file reaches.
constexpr std::uint64_t InPlaceTurnByte = 0x7FFFFFFFFFFFFFFEULL;

// 0, or the error code of the failure: writes `size` bytes at `offset` of `file`,
// taken up again where a write stopped short.
DWORD WriteAt(HANDLE file, std::uint64_t offset, const std::uint8_t* data, std::size_t size);

// Marks `file`, open with DELETE access, to be removed once closed, or takes the mark
// back; false where the file system cannot.
bool MarkForDeletion(HANDLE file, bool deleted);

// 0, or the error code of the failure: cuts or extends `file` to `size` bytes.
DWORD SetFileSize(HANDLE file, std::uint64_t size);
