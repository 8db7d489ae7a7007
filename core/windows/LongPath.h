#pragma once

#include <filesystem>
#include <string>

// `path` made absolute, as Windows reads it (GetFullPathNameW): "C:\...", "\\server\..."
// or a device such as "\\.\NUL". Returned as given when it cannot be made absolute, so
// that the call it is handed to reports why.
std::wstring FullPath(const std::filesystem::path& path);

// Whether a path from FullPath() names a device of the Win32 device namespace, such as
// "\\.\NUL", "\\.\CON" or "\\.\COM1", rather than a file.
bool IsDeviceName(const std::wstring& fullPath);

// Whether the name at the end of `fullPath` is one that Windows reserves for a device
// (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, CONIN$, CONOUT$), in any case and
// whatever follows its first dot: "nul.txt" and "COM1.tar.gz" among them. Some versions
// of Windows open the device for such a name in any folder, others a file; either way
// it is no name for a file of one's own.
bool HasDeviceStem(const std::wstring& fullPath);

// Whether `given` names the null device itself, "NUL" alone in any case, which takes
// and drops whatever is written to it.
bool IsNullDevice(const std::filesystem::path& given);

// Whether a path from FullPath() names a pipe: "\\.\pipe\..." on this machine or
// "\\server\pipe\..." on another.
bool IsPipeName(const std::wstring& fullPath);

// The name to hand to the file functions for a path from FullPath(). A path too long for
// the plain form (MAX_PATH) is given the "\\?\" form, which reaches 32767 characters;
// any other is left as it is, so that an ordinary path means to Octets what it means to
// every other program (NUL, CON and the like included).
std::wstring Win32Name(const std::wstring& fullPath);

// The folder part of a path from FullPath(), with its final backslash, and the name
// after it.
std::wstring FolderPart(const std::wstring& fullPath);
std::wstring NamePart(const std::wstring& fullPath);
