#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The program's entry in the task bar: a window of zero size, never seen itself,
// captioned with the application title and carrying its icon, that owns the main
// window. An owned window gets no task-bar entry of its own, so the program shows one
// entry, the title's. Minimising the main window minimises this one, which hides the
// windows it owns; restoring it from the task bar shows them again and hands the
// activation back to the one last active. Closing it from the task bar closes the main
// window. Should Windows refuse to make it, Handle() is null and the main window
// stands in the task bar itself.
class TApplicationWindow {
public:
    TApplicationWindow(HINSTANCE instance, const std::wstring& title, HICON icon, HICON smallIcon);
    ~TApplicationWindow();
    TApplicationWindow(const TApplicationWindow&) = delete;
    TApplicationWindow& operator=(const TApplicationWindow&) = delete;

    HWND Handle() const { return handle_; }

    // Shows the entry in the task bar; `showCommand` is the one the program was
    // started with, so a program started minimised starts as its entry alone.
    void Show(HWND mainWindow, int showCommand);

private:
    void Minimise();
    void Restore();
    static BOOL CALLBACK HideOwned(HWND window, LPARAM self) noexcept;
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) noexcept;

    HWND handle_ = nullptr;
    HWND mainWindow_ = nullptr;
    std::vector<HWND> hidden_; // by minimising
};
