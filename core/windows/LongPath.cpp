#include "LongPath.h"

#include <windows.h>

namespace {

bool IsDrivePath(const std::wstring& path)
{
    return path.size() >= 3 && path[1] == L':' && path[2] == L'\\';
}

// "\\server\share\...", but neither "\\.\" (devices) nor "\\?\" (already long).
bool IsUncPath(const std::wstring& path)
{
    return path.starts_with(L"\\\\") && !path.starts_with(L"\\\\.\\")
            && !path.starts_with(L"\\\\?\\");
}

} // namespace

std::wstring FullPath(const std::filesystem::path& path)
{
    const std::wstring& given = path.native();
    if (given.empty() || given.starts_with(L"\\\\?\\")) {
        return given;
    }
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()),
                                                full.data(), nullptr);
        if (length == 0) {
            return given;
        }
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length); // the size needed, its terminating null included
    }
}

bool IsDeviceName(const std::wstring& fullPath)
{
    constexpr std::wstring_view DeviceNamespace = L"\\\\.\\";
    return fullPath.starts_with(DeviceNamespace)
            && fullPath.find_first_of(L"\\/", DeviceNamespace.size()) == std::wstring::npos;
}

std::wstring Win32Name(const std::wstring& fullPath)
{
    if (fullPath.size() < MAX_PATH) {
        return fullPath;
    }
    if (IsDrivePath(fullPath)) {
        return L"\\\\?\\" + fullPath;
    }
    if (IsUncPath(fullPath)) {
        return L"\\\\?\\UNC\\" + fullPath.substr(2);
    }
    return fullPath;
}

std::wstring FolderPart(const std::wstring& fullPath)
{
    const auto separator = fullPath.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : fullPath.substr(0, separator + 1);
}

std::wstring NamePart(const std::wstring& fullPath)
{
    const auto separator = fullPath.find_last_of(L"\\/");
    return separator == std::wstring::npos ? fullPath : fullPath.substr(separator + 1);
}
