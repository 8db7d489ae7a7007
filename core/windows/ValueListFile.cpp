#include "core/ValueListFile.h"

#include "core/ConvertErrors.h"
#include "core/Messages.h"
#include "core/windows/FileHandle.h"
#include "core/windows/LongPath.h"
#include "core/windows/WindowsErrorText.h"

#include <algorithm>
#include <utility>

struct TValueListFile::TNative {
    TFileHandle file;
};

TValueListFile::TValueListFile(std::filesystem::path path, TReadFileMessages messages)
    : path_(std::move(path))
    , messages_(messages)
    , native_(std::make_unique<TNative>())
{
    const std::wstring fullPath = FullPath(path_);
    // NUL, CON, COM1 and the like are refused unopened: opening some of them could wait.
    if (IsDeviceName(fullPath)) {
        throw EFileError(messages_.cannotOpen(path_, Reason::NotARegularFile));
    }
    const std::wstring name = Win32Name(fullPath);
    // Read access only, so a read-only list is read. Other programs may read the list
    // meanwhile, but not change it under the reader. Opening never waits: a pipe or any
    // other device is opened as it is and refused below, before anything is read.
    TFileHandle& file = native_->file;
    file = TFileHandle(::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.IsOpen()) {
        throw EFileError(messages_.cannotOpen(path_, OpenErrorText(name, ::GetLastError())));
    }
    // The opened handle is checked, not the path, so nothing can be swapped in between.
    // Wine left without a descriptor to spare cannot tell the type: that is its failure
    // (ERROR_TOO_MANY_OPEN_FILES), not a device.
    ::SetLastError(NO_ERROR);
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK) {
        const DWORD error = ::GetLastError();
        throw EFileError(messages_.cannotOpen(path_,
                                              error != NO_ERROR
                                                      ? WindowsErrorText(error)
                                                      : std::string(Reason::NotARegularFile)));
    }
}

TValueListFile::~TValueListFile() = default;

std::int64_t TValueListFile::Size()
{
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(native_->file.Get(), &size) == 0) {
        throw EFileError(messages_.cannotRead(path_, WindowsErrorText(::GetLastError())));
    }
    return size.QuadPart;
}

std::size_t TValueListFile::Read(std::span<std::uint8_t> into)
{
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(into.size(), MAXDWORD));
    DWORD count = 0;
    if (::ReadFile(native_->file.Get(), into.data(), wanted, &count, nullptr) == 0) {
        throw EFileError(messages_.cannotRead(path_, WindowsErrorText(::GetLastError())));
    }
    return count;
}
