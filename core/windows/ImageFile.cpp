#include "core/ImageFile.h"

#include "core/ConvertErrors.h"
#include "core/Messages.h"
#include "core/windows/FileHandle.h"
#include "core/windows/LongPath.h"
#include "core/windows/OldContentCopy.h"
#include "core/windows/ReplacementSecurity.h"
#include "core/windows/StreamWrite.h"
#include "core/windows/UnderWine.h"
#include "core/windows/WindowsErrorText.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// Looking at a file asks for no access to its content and grants every share, so that
// it neither disturbs another program that holds the file open nor is refused by it.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Leaves room for the dot and the suffix within the 255 characters a name may have.
constexpr std::size_t KeptNameLength = 200;

// The codes of a path whose folder, drive or network share does not exist.
bool IsMissingFolder(DWORD error)
{
    return error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_DRIVE
            || error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME;
}

[[noreturn]] void FailWriting(const std::filesystem::path& path, std::string_view reason)
{
    throw EFileError(CannotWriteMessage(path, reason));
}

[[noreturn]] void FailWriting(const std::filesystem::path& path, DWORD error)
{
    FailWriting(path, WindowsErrorText(error));
}

// 0, or the error code of the failing write. A write may take fewer bytes than offered;
// it is taken up again where it stopped.
DWORD WriteAll(HANDLE file, TImageBytes bytes)
{
    while (!bytes.empty()) {
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
        DWORD written = 0;
        if (::WriteFile(file, bytes.data(), wanted, &written, nullptr) == 0) {
            return ::GetLastError();
        }
        bytes = bytes.subspan(written);
    }
    return 0;
}

// Creates the file that a symbolic link names and that does not exist yet: creating
// through the link keeps it. There is no old content to keep.
void CreateThroughLink(const std::filesystem::path& path, const std::wstring& link,
                       TImageBytes bytes)
{
    TFileHandle file(::CreateFileW(link.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) {
        FailWriting(path, OpenErrorText(link, ::GetLastError()));
    }
    if (const DWORD error = WriteAll(file.Get(), bytes)) {
        FailWriting(path, error);
    }
    if (::SetEndOfFile(file.Get()) == 0 || ::FlushFileBuffers(file.Get()) == 0) {
        FailWriting(path, ::GetLastError());
    }
    if (!file.Close()) {
        FailWriting(path, ::GetLastError());
    }
}

// 0, or the error code of the failure: makes sure the disk has room for the image in
// `file`, `oldSize` bytes long, before any of its bytes changes. Where the file system
// cannot set room aside (FileAllocationInfo), the part of the image past the old end is
// written, which takes the room without touching an old byte, and cut off again when
// that fails.
DWORD ReserveRoom(HANDLE file, std::uint64_t oldSize, TImageBytes bytes)
{
    if (bytes.size() <= oldSize) {
        return 0;
    }
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(bytes.size());
    if (::SetFileInformationByHandle(file, FileAllocationInfo, &allocation, sizeof allocation)
        != 0) {
        return 0;
    }
    const TImageBytes past = bytes.subspan(static_cast<std::size_t>(oldSize));
    const DWORD error = WriteAt(file, oldSize, past.data(), past.size());
    if (error != 0) {
        SetFileSize(file, oldSize);
    }
    return error;
}

// Cuts `file` back to `oldSize` after the room for a longer image was taken: never
// longer, so that a file another program shortened meanwhile stays as it left it
// rather than filled up again with zeros.
void GiveBackRoom(HANDLE file, std::uint64_t oldSize)
{
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file, &size) != 0 && static_cast<std::uint64_t>(size.QuadPart) > oldSize) {
        SetFileSize(file, oldSize);
    }
}

// How long an in-place writer waits for another one to finish the same file.
constexpr ULONGLONG TurnWaitLimit = 5000; // milliseconds

// Waits until no other program writes `file` in place, then keeps the others waiting
// until `file` is closed: a writer that failed would otherwise put back, over another's
// image, the old bytes it copied before. A file system without locks has no turns to
// take.
void TakeTurn(HANDLE file, const std::filesystem::path& path)
{
    OVERLAPPED turn{};
    turn.Offset = static_cast<DWORD>(InPlaceTurnByte);
    turn.OffsetHigh = static_cast<DWORD>(InPlaceTurnByte >> 32U);
    const ULONGLONG deadline = ::GetTickCount64() + TurnWaitLimit;
    while (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &turn)
           == 0) {
        if (::GetLastError() != ERROR_LOCK_VIOLATION) {
            return;
        }
        if (::GetTickCount64() >= deadline) {
            FailWriting(path, Reason::InUse);
        }
        ::Sleep(20);
    }
}

// Writes into the file itself, which keeps its other names, its security and its
// identity: a file with hard links, or one that may be written but not replaced. The
// room for the image is reserved and the old content copied first, so that a failure
// half way can put the old bytes back; where even that fails, the message names the
// copy.
void WriteInPlace(const std::filesystem::path& path, const std::wstring& fullFile,
                  TImageBytes bytes)
{
    const std::wstring name = Win32Name(fullFile);
    // A program that holds the file open sharing writing lets others write it, as any
    // program may on Linux; one that shares no writing is not overruled. Deletion is
    // shared too, so that another writer that comes meanwhile may open the file to try
    // its replacement, find it refused, and take its turn here, rather than fail.
    constexpr DWORD Share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    TFileHandle file(::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, Share, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // A file the user may write but not read cannot be copied: it is written as it is,
    // its old bytes protected by the reserved room only. Any other failure is one.
    const bool readable = file.IsOpen() || ::GetLastError() != ERROR_ACCESS_DENIED;
    if (!readable) {
        file = TFileHandle(::CreateFileW(name.c_str(), GENERIC_WRITE, Share, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    if (!file.IsOpen()) {
        FailWriting(path, OpenErrorText(name, ::GetLastError()));
    }
    // Taken before the size is read, which the writer before may change; held until the
    // copy, made below and removed before `file` closes, is gone.
    TakeTurn(file.Get(), path);
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file.Get(), &size) == 0) {
        FailWriting(path, ::GetLastError());
    }
    const auto oldSize = static_cast<std::uint64_t>(size.QuadPart);
    if (const DWORD error = ReserveRoom(file.Get(), oldSize, bytes)) {
        FailWriting(path, error);
    }
    TOldContentCopy copy;
    if (oldSize > 0 && readable) {
        if (const DWORD error = copy.Make(fullFile, file.Get(), oldSize)) {
            GiveBackRoom(file.Get(), oldSize);
            FailWriting(path, error);
        }
    }
    // From here on the file changes: the copy keeps its name, so that even a crash
    // leaves the old bytes where the user can find them.
    if (copy.Exists()) {
        if (const DWORD error = copy.Name()) {
            GiveBackRoom(file.Get(), oldSize);
            FailWriting(path, error);
        }
    }
    DWORD error = WriteAt(file.Get(), 0, bytes.data(), bytes.size());
    if (error == 0) {
        error = SetFileSize(file.Get(), bytes.size());
    }
    if (error == 0 && ::FlushFileBuffers(file.Get()) == 0) {
        error = ::GetLastError();
    }
    if (error != 0) {
        if (oldSize > 0 && !copy.Exists()) {
            FailWriting(path, error); // nothing to put back
        }
        if (copy.PutBack(file.Get(), oldSize) != 0 && copy.Exists()) {
            copy.Keep();
            throw EFileError(
                    CannotWriteOldContentKeptMessage(path, WindowsErrorText(error), copy.Shown()));
        }
        FailWriting(path, error);
    }
    if (!file.Close()) {
        FailWriting(path, ::GetLastError());
    }
}

// A new, empty file in the folder of the target, named after it so that a leftover
// after a crash tells what it was; removed again on every path unless it was moved into
// place. It is marked for deletion while it is written, so that even a program killed
// meanwhile leaves nothing (Wine ends it with SIGXFSZ when a write passes the file size
// limit). Others may open it while it is written as far as `security` lets them (null: the
// folder's security).
class TReplacement {
public:
    TReplacement(const std::wstring& fullTarget, SECURITY_ATTRIBUTES* security)
    {
        const std::wstring stem = FolderPart(fullTarget) + L"."
                + NamePart(fullTarget).substr(0, KeptNameLength) + L".";
        // CREATE_NEW never takes over an existing file; a name in use is tried again.
        static unsigned counter = 0;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const unsigned long long suffix = (::GetTickCount64() << 20U)
                    ^ (static_cast<unsigned long long>(::GetCurrentProcessId()) << 8U) ^ ++counter;
            fullName_ = stem + std::to_wstring(suffix % 0xFFFFFFU);
            name_ = Win32Name(fullName_);
            file_ = TFileHandle(::CreateFileW(name_.c_str(), GENERIC_WRITE | DELETE,
                                              FILE_SHARE_READ, security, CREATE_NEW,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
            creationError_ = file_.IsOpen() ? 0 : ::GetLastError();
            marked_ = file_.IsOpen() && MarkForDeletion(file_.Get(), true);
            if (creationError_ != ERROR_FILE_EXISTS && creationError_ != ERROR_ALREADY_EXISTS) {
                return;
            }
        }
    }
    TReplacement(const TReplacement&) = delete;
    TReplacement& operator=(const TReplacement&) = delete;
    ~TReplacement()
    {
        if (creationError_ == 0 && !moved_) {
            file_ = TFileHandle();
            ::DeleteFileW(name_.c_str());
        }
    }

    // 0 when the file was created, else the error code of the failure.
    DWORD CreationError() const { return creationError_; }
    TFileHandle& File() { return file_; }
    const std::wstring& Name() const { return name_; }
    void Moved() { moved_ = true; }

    // Takes back the mark for deletion, once the file is written, so that it stays when
    // closed; 0 or the error code of the failure.
    DWORD KeepOnClose()
    {
        if (marked_ && !MarkForDeletion(file_.Get(), false)) {
            return ::GetLastError();
        }
        marked_ = false;
        return 0;
    }

private:
    std::wstring fullName_;
    std::wstring name_;
    TFileHandle file_;
    DWORD creationError_ = 0;
    bool marked_ = false;
    bool moved_ = false;
};

// The attributes a replacement takes over from the file it replaces.
constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
        | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Writes a complete new file beside the target and renames it over the target, so that
// the name holds the old file whole until it holds the new one: at no moment is it
// empty, nor the old content gone before the new one has the name. ReplaceFileW is not
// used: Wine's moves the old file aside, deletes it and only then moves the new one in,
// so that a failure of that last step loses the old file, and Windows' says the same of
// its ERROR_UNABLE_TO_MOVE_REPLACEMENT. The new file is given the old one's security
// (TReplacementSecurity), attributes and creation time before it takes the name. `old`
// describes the file replaced, or is null for a new name. Returns false, having touched
// nothing, where the file cannot be replaced but may be written: no temporary file can
// be made beside it, or the rename over it is refused (neither Wine nor Windows renames
// over a file that another program holds open). The caller then writes it in place.
bool Replace(const std::filesystem::path& path, const std::wstring& fullTarget,
             const BY_HANDLE_FILE_INFORMATION* old, TImageBytes bytes)
{
    const bool exists = old != nullptr;
    const std::wstring target = Win32Name(fullTarget);
    // A new name takes the folder's security.
    std::optional<TReplacementSecurity> security;
    if (exists) {
        security.emplace(target);
    }
    TReplacement replacement(fullTarget, exists ? security->Creation() : nullptr);
    if (const DWORD error = replacement.CreationError()) {
        if (error == ERROR_ACCESS_DENIED && exists) {
            return false; // a folder closed to us may still hold a file open to us
        }
        // A new file cannot be missing: only its folder or drive can (Wine says so of a
        // missing drive).
        if (IsMissingFolder(error) || error == ERROR_FILE_NOT_FOUND) {
            FailWriting(path, Reason::FolderNotFound);
        }
        FailWriting(path, OpenErrorText(replacement.Name(), error));
    }
    HANDLE file = replacement.File().Get();
    if (const DWORD error = WriteAll(file, bytes)) {
        FailWriting(path, error);
    }
    if (exists) {
        ::SetFileTime(file, &old->ftCreationTime, nullptr, nullptr);
    }
    if (const DWORD error = replacement.KeepOnClose()) {
        FailWriting(path, error);
    }
    if (::FlushFileBuffers(file) == 0 || !replacement.File().Close()) {
        FailWriting(path, ::GetLastError());
    }
    if (exists) {
        const DWORD kept = old->dwFileAttributes & KeptAttributes;
        ::SetFileAttributesW(replacement.Name().c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL);
        security->GiveTo(replacement.Name());
    }
    if (::MoveFileExW(replacement.Name().c_str(), target.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
        == 0) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_ACCESS_DENIED && exists) {
            return false;
        }
        FailWriting(path, OpenErrorText(target, error));
    }
    replacement.Moved();
    return true;
}

// Whether `name` itself (not what it leads to) is a symbolic link or other reparse point.
bool IsLink(const std::wstring& name)
{
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES
            && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Whether `name`, which cannot be opened as it does not exist, is taken all the same:
// Wine shows nothing of a Linux symbolic link to a missing file, not even its name, and
// a rename onto it would replace the link. A file made there, which goes again as it
// is closed, cannot be made then.
bool IsNameTakenUnseen(const std::wstring& name)
{
    TFileHandle probe(::CreateFileW(name.c_str(), DELETE, 0, nullptr, CREATE_NEW,
                                    FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    return !probe.IsOpen()
            && (::GetLastError() == ERROR_FILE_EXISTS || ::GetLastError() == ERROR_ALREADY_EXISTS);
}

// The path of the file that `file` was opened on, links followed, in the form FullPath()
// gives; `fallback` when Windows cannot tell.
std::wstring FinalPath(HANDLE file, const std::wstring& fallback)
{
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
                ::GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                            FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) {
            return fallback;
        }
        if (length < final.size()) {
            final.resize(length);
            break;
        }
        final.resize(length); // the size needed, its terminating null included
    }
    if (final.starts_with(L"\\\\?\\UNC\\")) {
        return L"\\\\" + final.substr(8);
    }
    if (final.starts_with(L"\\\\?\\")) {
        return final.substr(4);
    }
    return final;
}

} // namespace

void WriteImageFile(const std::filesystem::path& path, TImageBytes bytes)
{
    if (path.empty()) {
        FailWriting(path, Reason::NotFound);
    }
    // Wine turns each byte of a Linux name that is not UTF-8 into U+FFFD before the
    // program sees it, so that "caf\xE9.bin" and "caf\xE8.bin" would both write one
    // "caf\uFFFD.bin": U+FFFD is the only sign of it, and a name holding it is refused.
    if (path.native().find(L'\uFFFD') != std::wstring::npos) {
        FailWriting(path, Reason::UnreadableName);
    }
    const std::wstring fullTarget = FullPath(path);
    const std::wstring target = Win32Name(fullTarget);
    if (IsPipeName(fullTarget)) {
        // Looking at a pipe first would take the instance its server offers.
        WriteStream(path, target, bytes);
        return;
    }
    // A name such as "NUL.txt" or "COM1.bin" opens a device where a file was meant: only
    // the null device named as such is written.
    if ((IsDeviceName(fullTarget) || HasDeviceStem(fullTarget)) && !IsNullDevice(path)) {
        FailWriting(path, Reason::DeviceName);
    }
    TFileHandle existing(::CreateFileW(target.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!existing.IsOpen()) {
        const DWORD error = ::GetLastError();
        if (IsMissingFolder(error)) {
            FailWriting(path, Reason::FolderNotFound);
        }
        if (error != ERROR_FILE_NOT_FOUND) {
            FailWriting(path, OpenErrorText(target, error));
        }
        if (IsLink(target) || (UnderWine() && IsNameTakenUnseen(target))) {
            CreateThroughLink(path, target, bytes);
            return;
        }
        Replace(path, fullTarget, nullptr, bytes);
        return;
    }
    ::SetLastError(NO_ERROR);
    if (::GetFileType(existing.Get()) != FILE_TYPE_DISK) {
        // A type that cannot be told is a failure (Wine without a descriptor to spare).
        if (const DWORD error = ::GetLastError(); error != NO_ERROR) {
            FailWriting(path, error);
        }
        // A device is written, never replaced by a plain file.
        existing = TFileHandle();
        WriteStream(path, target, bytes);
        return;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileInformationByHandle(existing.Get(), &information) == 0) {
        FailWriting(path, ::GetLastError());
    }
    // Through a symbolic link, the file the link names is replaced and the link stays.
    // Wine shows no Linux link as a reparse point, so the final path is asked of every
    // file.
    const std::wstring fullFile = FinalPath(existing.Get(), fullTarget);
    const std::wstring file = Win32Name(fullFile);
    // A file with open handles, this one included, cannot be replaced.
    existing = TFileHandle();
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        FailWriting(path, Reason::IsAFolder);
    }
    // Replacing a read-only file would succeed where writing it would not; the read-only
    // attribute is honoured as a write-protected file is on Linux, and named, since the
    // user can clear it.
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        FailWriting(path, Reason::ReadOnlyFile);
    }
    if (information.nNumberOfLinks > 1) {
        // Every name of a file with hard links must see the new image.
        WriteInPlace(path, fullFile, bytes);
        return;
    }
    // Another program that holds the file open without sharing writing or deletion would
    // make the replacement fail once the new image is written: it is reported before.
    // A file that may be written but not deleted is written in place, as on Linux a file
    // in a folder closed to the user is.
    TFileHandle probe(::CreateFileW(file.c_str(), GENERIC_WRITE | DELETE, ShareAll, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    if (!probe.IsOpen()) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_ACCESS_DENIED) {
            FailWriting(path, error);
        }
        WriteInPlace(path, fullFile, bytes);
        return;
    }
    probe = TFileHandle();
    if (!Replace(path, fullFile, &information, bytes)) {
        WriteInPlace(path, fullFile, bytes);
    }
}
