#pragma once

#include "ui/windows/EarlyInputFilter.h"

#include <windows.h>

// While it lives, the dialog boxes of the calling thread act on no key or mouse button
// that went down before the watched dialog came on screen (see TEarlyInputFilter): such
// input, given while the program handled none and handed over once the dialog is open,
// or the repeats of a key held since, would answer a dialog the user has not yet seen.
// The watched dialog is the one named by Watch, or else the first top-level dialog box
// the thread shows (a message box, say). A guard made while another guards the thread
// (a failure shown from within a dialog) leaves the guarding to that one.
class TDialogInputGuard {
public:
    // Starts guarding the thread's dialog boxes; input is dropped until the watched
    // dialog has been shown.
    TDialogInputGuard();
    ~TDialogInputGuard();
    TDialogInputGuard(const TDialogInputGuard&) = delete;
    TDialogInputGuard& operator=(const TDialogInputGuard&) = delete;

    // `dialog`, not yet shown, is the one whose showing starts the user's answers.
    static void Watch(HWND dialog);

private:
    static LRESULT CALLBACK FilterHook(int code, WPARAM wParam, LPARAM lParam) noexcept;
    static LRESULT CALLBACK ShowingHook(int code, WPARAM wParam, LPARAM lParam) noexcept;
    bool Watches(HWND window) const;

    TEarlyInputFilter filter_;
    HWND dialog_ = nullptr;
    HHOOK filterHook_ = nullptr;
    HHOOK showingHook_ = nullptr;
};
