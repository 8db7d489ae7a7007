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

// The name to hand to the file functions for a path from FullPath(). A path too long for
// the plain form (MAX_PATH) is given the "\\?\" form, which reaches 32767 characters;
// any other is left as it is, so that an ordinary path means to Octets what it means to
// every other program (NUL, CON and the like included).
std::wstring Win32Name(const std::wstring& fullPath);

// The folder part of a path from FullPath(), with its final backslash, and the name
// after it.
std::wstring FolderPart(const std::wstring& fullPath);
std::wstring NamePart(const std::wstring& fullPath);
