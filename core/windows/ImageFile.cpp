#include "ImageFile.h"

#include "ConvertErrors.h"
#include "FileHandle.h"
#include "LongPath.h"
#include "Messages.h"
#include "WindowsErrorText.h"

#include <algorithm>
#include <string>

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

// Writes into the file itself: a device such as NUL, or a disk file that must keep its
// identity (hard links, a folder where no temporary file can be made). Others may read
// it meanwhile. A disk file loses what lies past the new image only once the image is
// written, and is flushed.
void WriteInPlace(const std::filesystem::path& path, const std::wstring& name, TImageBytes bytes,
                  bool diskFile, DWORD disposition = OPEN_EXISTING)
{
    TFileHandle file(::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) {
        FailWriting(path, OpenErrorText(name, ::GetLastError()));
    }
    if (const DWORD error = WriteAll(file.Get(), bytes)) {
        FailWriting(path, error);
    }
    if (diskFile && (::SetEndOfFile(file.Get()) == 0 || ::FlushFileBuffers(file.Get()) == 0)) {
        FailWriting(path, ::GetLastError());
    }
    if (!file.Close()) {
        FailWriting(path, ::GetLastError());
    }
}

// A new, empty file in the folder of the target, named after it so that a leftover
// after a crash tells what it was; removed again on every path unless it was moved into
// place. Others may read it while it is written.
class TReplacement {
public:
    explicit TReplacement(const std::wstring& fullTarget)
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
            file_ = TFileHandle(::CreateFileW(name_.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
            creationError_ = file_.IsOpen() ? 0 : ::GetLastError();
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

private:
    std::wstring fullName_;
    std::wstring name_;
    TFileHandle file_;
    DWORD creationError_ = 0;
    bool moved_ = false;
};

// The attributes a replacement takes over from the file it replaces.
constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
        | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Writes a complete new file beside the target and puts it in the target's place, so
// that an old file stays whole until the new one is on disk. ReplaceFileW gives the new
// file the old one's attributes, security and creation time; attributes and creation
// time are also given to it beforehand, for the file systems where ReplaceFileW cannot.
// A new name is moved into place and the move written through. `old` describes the
// file replaced, or is null for a new name. Returns false, having touched nothing, where
// no temporary file can be made beside an existing file: the caller then writes it in
// place.
bool Replace(const std::filesystem::path& path, const std::wstring& fullTarget,
             const BY_HANDLE_FILE_INFORMATION* old, TImageBytes bytes)
{
    const bool exists = old != nullptr;
    const std::wstring target = Win32Name(fullTarget);
    TReplacement replacement(fullTarget);
    if (const DWORD error = replacement.CreationError()) {
        if (error == ERROR_ACCESS_DENIED && exists) {
            return false; // a folder closed to us may still hold a file open to us
        }
        // A new file cannot be missing: only its folder or drive can (Wine says so of a
        // missing drive).
        if (IsMissingFolder(error) || error == ERROR_FILE_NOT_FOUND) {
            FailWriting(path, Reason::FolderNotFound);
        }
        FailWriting(path, error);
    }
    HANDLE file = replacement.File().Get();
    if (const DWORD error = WriteAll(file, bytes)) {
        FailWriting(path, error);
    }
    if (exists) {
        ::SetFileTime(file, &old->ftCreationTime, nullptr, nullptr);
    }
    if (::FlushFileBuffers(file) == 0 || !replacement.File().Close()) {
        FailWriting(path, ::GetLastError());
    }
    if (exists) {
        // Failures of these two are left to ReplaceFileW, which tries the same.
        const DWORD kept = old->dwFileAttributes & KeptAttributes;
        ::SetFileAttributesW(replacement.Name().c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL);
        if (::ReplaceFileW(target.c_str(), replacement.Name().c_str(), nullptr, 0, nullptr, nullptr)
            == 0) {
            FailWriting(path, ::GetLastError());
        }
    } else if (::MoveFileExW(replacement.Name().c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               == 0) {
        FailWriting(path, ::GetLastError());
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
    const std::wstring fullTarget = FullPath(path);
    const std::wstring target = Win32Name(fullTarget);
    TFileHandle existing(::CreateFileW(target.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!existing.IsOpen()) {
        const DWORD error = ::GetLastError();
        if (IsMissingFolder(error)) {
            FailWriting(path, Reason::FolderNotFound);
        }
        if (error != ERROR_FILE_NOT_FOUND) {
            FailWriting(path, error);
        }
        if (IsLink(target)) {
            // A link to a file still to be made: creating through the link keeps it.
            WriteInPlace(path, target, bytes, true, OPEN_ALWAYS);
            return;
        }
        Replace(path, fullTarget, nullptr, bytes);
        return;
    }
    if (::GetFileType(existing.Get()) != FILE_TYPE_DISK) {
        // A device is written, never replaced by a plain file.
        existing = TFileHandle();
        WriteInPlace(path, target, bytes, false);
        return;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileInformationByHandle(existing.Get(), &information) == 0) {
        FailWriting(path, ::GetLastError());
    }
    // Through a symbolic link, the file the link names is replaced and the link stays.
    const std::wstring fullFile =
            IsLink(target) ? FinalPath(existing.Get(), fullTarget) : fullTarget;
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
        WriteInPlace(path, file, bytes, true);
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
        WriteInPlace(path, file, bytes, true);
        return;
    }
    probe = TFileHandle();
    if (!Replace(path, fullFile, &information, bytes)) {
        WriteInPlace(path, file, bytes, true);
    }
}
