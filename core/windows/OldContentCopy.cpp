#include "core/windows/OldContentCopy.h"

#include "core/Messages.h"
#include "core/windows/LongPath.h"
#include "core/windows/PrivateSecurity.h"

#include <algorithm>
#include <memory>

namespace {

constexpr std::size_t ChunkSize = 64 * 1024;

// Leaves room for the suffix within the 255 characters a name may have.
constexpr std::size_t KeptNameLength = 200;

OVERLAPPED At(std::uint64_t offset)
{
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32U);
    return position;
}

// 0, or the error code of the failure: copies `size` bytes from `from` to `to`, both
// from their start.
DWORD CopyBytes(HANDLE from, HANDLE to, std::uint64_t size)
{
    const auto chunk = std::make_unique_for_overwrite<std::uint8_t[]>(ChunkSize);
    std::uint64_t done = 0;
    while (done < size) {
        const auto wanted = static_cast<DWORD>(std::min<std::uint64_t>(size - done, ChunkSize));
        OVERLAPPED position = At(done);
        DWORD got = 0;
        // A read from past the end fails with ERROR_HANDLE_EOF, or takes nothing: the
        // file is shorter than it was a moment ago, cut by another program.
        if (::ReadFile(from, chunk.get(), wanted, &got, &position) == 0) {
            return ::GetLastError();
        }
        if (got == 0) {
            return ERROR_HANDLE_EOF;
        }
        if (const DWORD error = WriteAt(to, done, chunk.get(), got)) {
            return error;
        }
        done += got;
    }
    return 0;
}

// Six letters or digits that differ from one call to the next and between programs.
std::wstring RandomSuffix()
{
    static constexpr wchar_t Letters[] =
            L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::uint64_t Count = std::size(Letters) - 1;
    static unsigned counter = 0;
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    std::uint64_t seed = static_cast<std::uint64_t>(now.QuadPart) * 0x9E3779B97F4A7C15ULL
            ^ (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 20U) ^ ++counter;
    std::wstring suffix;
    for (int i = 0; i < 6; ++i) {
        suffix += Letters[seed % Count];
        seed /= Count;
    }
    return suffix;
}

} // namespace

bool MarkForDeletion(HANDLE file, bool deleted)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = deleted ? TRUE : FALSE;
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition)
            != 0;
}

DWORD WriteAt(HANDLE file, std::uint64_t offset, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
        OVERLAPPED position = At(offset);
        DWORD written = 0;
        if (::WriteFile(file, data, wanted, &written, &position) == 0) {
            return ::GetLastError();
        }
        data += written;
        size -= written;
        offset += written;
    }
    return 0;
}

DWORD SetFileSize(HANDLE file, std::uint64_t size)
{
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    if (::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) == 0 || ::SetEndOfFile(file) == 0) {
        return ::GetLastError();
    }
    return 0;
}

TOldContentCopy::TOldContentCopy()
    : suffix_(RandomSuffix)
{
}

TOldContentCopy::~TOldContentCopy()
{
    if (!kept_) {
        Discard();
    }
}

void TOldContentCopy::Discard()
{
    if (!file_.IsOpen()) {
        return;
    }
    const bool deleted = markedForDeletion_ || MarkForDeletion(file_.Get(), true);
    file_ = TFileHandle();
    if (!deleted) {
        ::DeleteFileW(Win32Name(fullName_).c_str());
    }
}

DWORD TOldContentCopy::Create(const std::wstring& folder, const std::wstring& fileName)
{
    // The old bytes are the user's alone, whatever the folder lets others read.
    TPrivateSecurity security;
    const std::wstring stem = folder + fileName.substr(0, KeptNameLength)
            + std::wstring(OldContentNameSuffix.begin(), OldContentNameSuffix.end());
    DWORD error = ERROR_FILE_EXISTS;
    // CREATE_NEW never takes over an existing file; a name in use is tried again.
    for (int attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
        // Appended rather than `stem + suffix_()`: GCC 12 inlines that operator+ into
        // an insertion at the front and warns of an overlapping copy that cannot happen.
        fullName_ = stem;
        fullName_ += suffix_();
        file_ = TFileHandle(::CreateFileW(Win32Name(fullName_).c_str(),
                                          GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                                          security.Attributes(), CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                          nullptr));
        error = file_.IsOpen() ? 0 : ::GetLastError();
        if (error == ERROR_ALREADY_EXISTS) {
            error = ERROR_FILE_EXISTS;
        }
    }
    return error;
}

DWORD TOldContentCopy::Make(const std::wstring& fullFile, HANDLE source, std::uint64_t size)
{
    DWORD error = Create(FolderPart(fullFile), NamePart(fullFile));
    if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) {
        // The file's folder is closed to the user: the copy goes to their own temporary
        // folder.
        std::wstring temporary(MAX_PATH + 1, L'\0');
        const DWORD length = ::GetTempPathW(static_cast<DWORD>(temporary.size()), temporary.data());
        if (length == 0 || length > temporary.size()) {
            return error;
        }
        temporary.resize(length);
        error = Create(FullPath(temporary), NamePart(fullFile));
    }
    if (error != 0) {
        return error;
    }
    // A file system that cannot mark it leaves it named from the start.
    markedForDeletion_ = MarkForDeletion(file_.Get(), true);
    error = CopyBytes(source, file_.Get(), size);
    if (error == 0 && ::FlushFileBuffers(file_.Get()) == 0) {
        error = ::GetLastError();
    }
    if (error != 0) {
        Discard();
    }
    return error;
}

DWORD TOldContentCopy::Name()
{
    if (markedForDeletion_) {
        if (!MarkForDeletion(file_.Get(), false)) {
            return ::GetLastError();
        }
        markedForDeletion_ = false;
    }
    return 0;
}

DWORD TOldContentCopy::PutBack(HANDLE target, std::uint64_t size)
{
    if (size > 0) {
        if (!file_.IsOpen()) {
            return ERROR_INVALID_HANDLE;
        }
        if (const DWORD error = CopyBytes(file_.Get(), target, size)) {
            return error;
        }
    }
    if (const DWORD error = SetFileSize(target, size)) {
        return error;
    }
    return ::FlushFileBuffers(target) != 0 ? 0 : ::GetLastError();
}
