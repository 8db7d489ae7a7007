#include "ui/windows/OpenDialog.h"

#include "ui/windows/DialogInputGuard.h"
#include "ui/windows/DialogPathLimit.h"
#include "ui/windows/WindowTexts.h"

#include <commdlg.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Room for the longest path the dialog returns and the terminating zero.
constexpr DWORD PathRoom = LongestDialogPath + 1;

// Places the dialog once it is laid out, centred across the screen and one third down,
// keeps the paths typed into it within its limit, and has its input guarded from its
// showing on.
UINT_PTR CALLBACK PlacingHook(HWND hookDialog, UINT message, WPARAM, LPARAM lParam) noexcept
{
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE) {
        HWND dialog = GetParent(hookDialog);
        const OPENFILENAMEW* opened = reinterpret_cast<const OFNOTIFYW*>(lParam)->lpOFN;
        LimitDialogPaths(dialog, *reinterpret_cast<const std::wstring*>(opened->lCustData));
        TDialogInputGuard::Watch(dialog);
        RECT outer{};
        GetWindowRect(dialog, &outer);
        const int width = outer.right - outer.left;
        const int height = outer.bottom - outer.top;
        const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 3;
        SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return 0;
}

} // namespace

bool TOpenDialog::Execute(HWND owner)
{
    std::vector<wchar_t> path(PathRoom, L'\0');
    fileName_.copy(path.data(), std::min<std::size_t>(fileName_.size(), PathRoom - 1));

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = PathRoom;
    // No existence checks and no overwrite question; the read-only box is shown; the
    // hook places the dialog and limits its paths, and keeps it resizable.
    dialog.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING
            | (readOnlyChecked_ ? OFN_READONLY : 0);
    dialog.lpfnHook = PlacingHook;
    // For the hook: the caption of the message that refuses a path too long.
    dialog.lCustData = reinterpret_cast<LPARAM>(&messageCaption_);

    // Pre-filled, the dialog writes over the file just read on a single Return: only a
    // key the user presses once it is on screen may answer it, not one typed while the
    // program was busy and handed over late, nor the repeats of one held since.
    const TDialogInputGuard guard;
    if (!GetOpenFileNameW(&dialog)) {
        if (const DWORD error = CommDlgExtendedError(); error != 0)
            throw std::runtime_error(WindowTexts::DialogNotOpened(error));
        return false;
    }
    readOnlyChecked_ = (dialog.Flags & OFN_READONLY) != 0;
    fileName_.assign(path.data());
    return true;
}
