/*
 * Makes paths absolute, tells from their text whether they name devices or pipes, and splits or
 * prefixes them for file calls. FullPath() comes first, as most of the other functions expect the
 * form it gives. Win32Name() comes last, since its long form is passed on by Windows without
 * further normalising. Only FullPath() calls Windows; the rest work on the string alone, and no
 * state is kept between calls.
 */
#include "core/windows/LongPath.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cwctype>
#include <string_view>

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

// Compares ASCII names without regard to case, as Windows compares device names.
bool SameName(std::wstring_view name, std::wstring_view reserved)
{
    // The sizes must match first: std::equal is given no end for `reserved` and would read past
    // it.
    return name.size() == reserved.size()
            && std::equal(name.begin(), name.end(), reserved.begin(), [](wchar_t a, wchar_t b) {
                   // Only `a` is raised to upper case, so `reserved` has to be passed in capitals.
                   return std::towupper(static_cast<wint_t>(a)) == static_cast<wint_t>(b);
               });
}

bool IsReservedDeviceName(std::wstring_view stem)
{
    static constexpr std::array<std::wstring_view, 6> Plain = {L"CON", L"PRN",    L"AUX",
                                                               L"NUL", L"CONIN$", L"CONOUT$"};
    if (std::any_of(Plain.begin(), Plain.end(),
                    [stem](std::wstring_view reserved) { return SameName(stem, reserved); })) {
        return true;
    }
    // COM and LPT with one digit, the superscript ones included, which Windows takes too.
    if (stem.size() != 4
        || !(SameName(stem.substr(0, 3), L"COM") || SameName(stem.substr(0, 3), L"LPT"))) {
        return false;
    }
    // The size test above keeps this index in range and turns away "COM10"; "COM0" fails on the
    // digit below.
    const wchar_t digit = stem[3];
    return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2'
            || digit == L'\u00B3';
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
        // On success the length leaves out the null, so it is below the buffer size: 259
        // characters fit in 260, while 260 return 261 and go round again.
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        // Looping covers a current directory that changes between calls and makes the result
        // longer still.
        full.resize(length); // the size needed, its terminating null included
    }
}

bool IsDeviceName(const std::wstring& fullPath)
{
    constexpr std::wstring_view DeviceNamespace = L"\\\\.\\";
    // "\\.\NUL" passes, but "\\.\pipe\name" has a further separator and does not.
    return fullPath.starts_with(DeviceNamespace)
            && fullPath.find_first_of(L"\\/", DeviceNamespace.size()) == std::wstring::npos;
}

bool HasDeviceStem(const std::wstring& fullPath)
{
    std::wstring_view stem = fullPath;
    // Without a separator, npos + 1 wraps to 0 and nothing is removed.
    stem.remove_prefix(std::min(stem.size(), stem.find_last_of(L"\\/") + 1));
    stem = stem.substr(0, stem.find(L'.'));
    // Windows drops trailing spaces and a colon from a device name: "NUL .txt", "COM1:".
    while (!stem.empty() && (stem.back() == L' ' || stem.back() == L':')) {
        stem.remove_suffix(1);
    }
    return IsReservedDeviceName(stem);
}

bool IsNullDevice(const std::filesystem::path& given)
{
    return SameName(given.filename().native(), L"NUL");
}

bool IsPipeName(const std::wstring& fullPath)
{
    if (!fullPath.starts_with(L"\\\\")) {
        return false;
    }
    // "\\.\pipe\name", "\\?\pipe\name" or "\\server\pipe\name".
    const auto serverEnd = fullPath.find(L'\\', 2);
    if (serverEnd == std::wstring::npos) {
        return false;
    }
    const auto folderEnd = fullPath.find(L'\\', serverEnd + 1);
    // In "\\server\pipe\name" the separators found are at 8 and 13, so the 4 characters from 9 are
    // compared.
    return folderEnd != std::wstring::npos
            && SameName(
                    std::wstring_view(fullPath).substr(serverEnd + 1, folderEnd - serverEnd - 1),
                    L"PIPE");
}

std::wstring Win32Name(const std::wstring& fullPath)
{
    // MAX_PATH counts the terminating null, so 259 characters is the longest plain name.
    if (fullPath.size() < MAX_PATH) {
        return fullPath;
    }
    if (IsDrivePath(fullPath)) {
        return L"\\\\?\\" + fullPath;
    }
    if (IsUncPath(fullPath)) {
        // The two leading backslashes are dropped: "\\server\share\a" becomes
        // "\\?\UNC\server\share\a".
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
    // Splits where FolderPart() does, so the two parts joined give `fullPath` again; a path ending
    // in a separator has an empty name.
    const auto separator = fullPath.find_last_of(L"\\/");
    return separator == std::wstring::npos ? fullPath : fullPath.substr(separator + 1);
}
