#include "ui/windows/BusyCursor.h"

#include <windows.h>

void ShowBusyCursor()
{
    SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514))); // IDC_WAIT
}

void ShowPointedCursor()
{
    POINT pointer{};
    if (!GetCursorPos(&pointer))
        return;
    HWND window = WindowFromPoint(pointer);
    if (window == nullptr || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId())
        return;
    // What the system sends the window on a move of the pointer.
    const LRESULT hit = SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(pointer.x, pointer.y));
    SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                 MAKELPARAM(hit, WM_MOUSEMOVE));
}
