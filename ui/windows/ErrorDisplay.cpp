#include "ui/windows/ErrorDisplay.h"

#include "ui/FailureText.h"
#include "ui/windows/DialogInputGuard.h"
#include "ui/windows/MessageBoxInWorkArea.h"
#include "ui/windows/WideText.h"

namespace {

bool boxIsOpen = false;

} // namespace

void ShowFailure(const std::wstring& caption, HWND mainWindow, std::string_view text) noexcept
{
    if (boxIsOpen)
        return;
    boxIsOpen = true;
    try {
        // A window holding the mouse would keep it from the box.
        ReleaseCapture();
        // Right after a dialog has closed the activation may not be back yet; the main
        // window stands in.
        HWND owner = GetActiveWindow();
        if (owner == nullptr)
            owner = mainWindow;
        // The Return that confirmed the dialog before it may still be held down, and one
        // of its repeats would close the box before the user has read it.
        const TDialogInputGuard guard;
        ShowMessageBoxInWorkArea(owner, WideFromUtf8(text), caption,
                                 MB_OK | MB_ICONERROR | MB_APPLMODAL);
    } catch (...) {
        // Out of memory for the text: the event it came from has ended, and the program
        // carries on as it can.
    }
    boxIsOpen = false;
}

void ShowFailure(const std::wstring& caption, HWND mainWindow,
                 const std::exception_ptr& failure) noexcept
{
    const TFailureText text(failure);
    ShowFailure(caption, mainWindow, text.View());
}
