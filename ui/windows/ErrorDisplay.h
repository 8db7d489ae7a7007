#pragma once

#include <windows.h>

#include <exception>
#include <string>
#include <string_view>

// Shows `text` (UTF-8, ErrorBoxText's) in a modal error box captioned `caption`, with the
// error icon and one OK button, and returns when the user has closed it. Any mouse
// capture is let go first, and no key or button that went down before the box was on
// screen acts on it (see TDialogInputGuard). The box is owned by the window the user was working
// in, or `mainWindow` when none is active (it may be null), so that the program's windows are
// disabled while it is open and the window that was active gets the activation back
// afterwards. While one box is open, a further failure opens no second box on top of it.
void ShowFailure(const std::wstring& caption, HWND mainWindow, std::string_view text) noexcept;

// Shows `failure` the same way, with its TFailureText.
void ShowFailure(const std::wstring& caption, HWND mainWindow,
                 const std::exception_ptr& failure) noexcept;
