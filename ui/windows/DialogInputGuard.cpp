#include "ui/windows/DialogInputGuard.h"

#include <cwchar>

namespace {

// The guard of this thread, for its hooks, which Windows calls with no context.
thread_local TDialogInputGuard* activeGuard = nullptr;

} // namespace

TDialogInputGuard::TDialogInputGuard()
{
    if (activeGuard != nullptr)
        return;
    activeGuard = this;
    const DWORD thread = GetCurrentThreadId();
    // A dialog box hands every message to this hook before it handles it (through
    // IsDialogMessage), a message box or a menu over it too.
    filterHook_ = SetWindowsHookExW(WH_MSGFILTER, FilterHook, nullptr, thread);
    showingHook_ = SetWindowsHookExW(WH_CALLWNDPROCRET, ShowingHook, nullptr, thread);
}

TDialogInputGuard::~TDialogInputGuard()
{
    if (filterHook_ != nullptr)
        UnhookWindowsHookEx(filterHook_);
    if (showingHook_ != nullptr)
        UnhookWindowsHookEx(showingHook_);
    if (activeGuard == this)
        activeGuard = nullptr;
}

void TDialogInputGuard::Watch(HWND dialog)
{
    if (activeGuard != nullptr)
        activeGuard->dialog_ = dialog;
}

bool TDialogInputGuard::Watches(HWND window) const
{
    if (dialog_ != nullptr)
        return window == dialog_;
    // A dialog box's class, on Windows as on Wine; its child dialogs are part of it.
    wchar_t className[8]{};
    GetClassNameW(window, className, 8);
    return (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) == 0 && wcscmp(className, L"#32770") == 0;
}

LRESULT CALLBACK TDialogInputGuard::FilterHook(int code, WPARAM wParam, LPARAM lParam) noexcept
{
    if (code >= 0 && activeGuard != nullptr
        && activeGuard->filter_.Drops(*reinterpret_cast<const MSG*>(lParam)))
        return TRUE; // taken as handled: the dialog does nothing with it
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK TDialogInputGuard::ShowingHook(int code, WPARAM wParam, LPARAM lParam) noexcept
{
    if (code >= 0 && activeGuard != nullptr) {
        const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (sent->message == WM_WINDOWPOSCHANGED && activeGuard->Watches(sent->hwnd)
            && (reinterpret_cast<const WINDOWPOS*>(sent->lParam)->flags & SWP_SHOWWINDOW) != 0)
            activeGuard->filter_.Shown(GetTickCount());
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
