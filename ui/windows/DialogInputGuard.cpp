#include "ui/windows/DialogInputGuard.h"

namespace {

// The guard of this thread, for its hooks, which Windows calls with no context.
thread_local TDialogInputGuard* activeGuard = nullptr;

} // namespace

TDialogInputGuard::TDialogInputGuard()
{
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
    activeGuard = nullptr;
}

void TDialogInputGuard::Watch(HWND dialog)
{
    if (activeGuard != nullptr)
        activeGuard->dialog_ = dialog;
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
        if (sent->hwnd == activeGuard->dialog_ && sent->message == WM_WINDOWPOSCHANGED
            && (reinterpret_cast<const WINDOWPOS*>(sent->lParam)->flags & SWP_SHOWWINDOW) != 0)
            activeGuard->filter_.Shown(GetTickCount());
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
