#pragma once

#include <windows.h>

#include <string>

// The system's file dialog handles paths of at most 259 characters (MAX_PATH less the
// terminating zero); a longer one can bring it down, and the program with it.
inline constexpr std::size_t LongestDialogPath = MAX_PATH - 1;

// The full path that the dialog would make of `typed` in its folder `folder`: `typed`
// itself when it names a drive or the root, otherwise `typed` within `folder`, with
// surrounding quotes taken away and "." and ".." resolved.
std::wstring DialogPathOf(const std::wstring& folder, const std::wstring& typed);

// Keeps the open file dialog `dialog` within the limit: its name field takes no more
// than LongestDialogPath characters, and its OK (the button or Enter) with a name that
// makes a longer path shows a French message over the dialog, captioned `messageCaption`
// (which must outlive the dialog), and goes no further, the name left in the field to be
// shortened.
void LimitDialogPaths(HWND dialog, const std::wstring& messageCaption);
