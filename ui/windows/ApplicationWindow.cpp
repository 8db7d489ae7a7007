#include "ui/windows/ApplicationWindow.h"

namespace {

constexpr wchar_t ClassName[] = L"TApplication";

bool IsMinimising(int showCommand)
{
    return showCommand == SW_MINIMIZE || showCommand == SW_SHOWMINIMIZED
            || showCommand == SW_SHOWMINNOACTIVE || showCommand == SW_FORCEMINIMIZE;
}

} // namespace

TApplicationWindow::TApplicationWindow(HINSTANCE instance, const std::wstring& title, HICON icon,
                                       HICON smallIcon)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    if (!GetClassInfoExW(instance, ClassName, &windowClass)) {
        windowClass.lpfnWndProc = WindowProcedure;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = ClassName;
        windowClass.hIcon = icon;
        windowClass.hIconSm = smallIcon;
        // Without it Form1 stands in the task bar under its own caption; the program
        // works on.
        if (RegisterClassExW(&windowClass) == 0)
            return;
    }
    // A caption, a system menu and a minimise box give the task-bar entry its menu;
    // at the screen's centre with no size, nothing of it is ever drawn.
    handle_ = CreateWindowExW(0, ClassName, title.c_str(),
                              WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                              GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2,
                              0, 0, nullptr, nullptr, instance, this);
    if (handle_ == nullptr)
        return;
    SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
}

TApplicationWindow::~TApplicationWindow()
{
    if (handle_ != nullptr) {
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
}

void TApplicationWindow::Show(HWND mainWindow, int showCommand)
{
    mainWindow_ = mainWindow;
    if (handle_ == nullptr) {
        ShowWindow(mainWindow, showCommand);
        return;
    }
    if (IsMinimising(showCommand)) {
        ShowWindow(mainWindow, SW_SHOWNOACTIVATE);
        ShowWindow(handle_, SW_SHOWMINNOACTIVE);
        return;
    }
    ShowWindow(handle_, SW_SHOWNOACTIVATE);
    ShowWindow(mainWindow, showCommand);
}

void TApplicationWindow::Minimise()
{
    // Windows hides the windows an owner owns when it is minimised, Wine does not: they
    // are hidden here, and shown again on restoring.
    EnumThreadWindows(GetCurrentThreadId(), HideOwned, reinterpret_cast<LPARAM>(this));
    ShowWindow(handle_, SW_MINIMIZE);
}

BOOL CALLBACK TApplicationWindow::HideOwned(HWND window, LPARAM self) noexcept
{
    auto* application = reinterpret_cast<TApplicationWindow*>(self);
    if (GetWindow(window, GW_OWNER) != application->handle_ || !IsWindowVisible(window))
        return TRUE;
    try {
        application->hidden_.push_back(window);
    } catch (...) {
        return TRUE; // out of memory: left in view rather than lost
    }
    ShowWindow(window, SW_HIDE);
    return TRUE;
}

void TApplicationWindow::Restore()
{
    ShowWindow(handle_, SW_RESTORE);
    for (HWND window : hidden_) {
        if (IsWindow(window))
            ShowWindow(window, SW_SHOWNA);
    }
    hidden_.clear();
    HWND popup = GetLastActivePopup(handle_);
    if (popup != handle_)
        SetActiveWindow(popup);
    else if (mainWindow_ != nullptr)
        SetActiveWindow(mainWindow_);
}

LRESULT CALLBACK TApplicationWindow::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                                     LPARAM lParam) noexcept
{
    if (message == WM_NCCREATE) {
        auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* self = reinterpret_cast<TApplicationWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            self->Minimise();
            return 0;
        case SC_RESTORE:
            if (IsIconic(window)) {
                self->Restore();
                return 0;
            }
            break;
        default:
            break;
        }
        break;
    case WM_SETFOCUS: {
        // Never the place of the focus: the window the user last worked in takes it,
        // Form1 or a dialog over it.
        HWND popup = GetLastActivePopup(window);
        if (popup == window)
            popup = self->mainWindow_;
        if (popup != nullptr && IsWindowVisible(popup) && IsWindowEnabled(popup))
            SetActiveWindow(popup);
        return 0;
    }
    case WM_CLOSE:
        if (self->mainWindow_ != nullptr && IsWindow(self->mainWindow_))
            PostMessageW(self->mainWindow_, WM_CLOSE, 0, 0);
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->handle_ = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
