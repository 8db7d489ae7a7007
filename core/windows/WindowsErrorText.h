#pragma once

#include <windows.h>

#include <string>

// The reason behind a failed Windows call, from its error code (GetLastError()), as one
// of the French reasons the core shows on every platform. FormatMessage is not used:
// its text follows the system's language, and the message would mix two languages.
// This is the one table of the codes that have words; any other reads "erreur système
// <code>".
std::string WindowsErrorText(DWORD error);

// The reason why `name` could not be opened or created: as WindowsErrorText, except that
// a folder, which CreateFileW refuses with "access denied", is called a folder, and a
// long name that the file system below fails on is called too long.
std::string OpenErrorText(const std::wstring& name, DWORD error);
