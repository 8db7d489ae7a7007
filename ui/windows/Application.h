#pragma once

#include "ApplicationWindow.h"

#include <windows.h>

#include <exception>
#include <memory>
#include <string>
#include <string_view>

// The program's application object: its title (the caption of the error box and of
// the task-bar entry), its icon MAINICON, its task-bar entry, the event loop, and the error display
// for failures that leave an event handler. There is one, made by the program's entry.
class TApplication {
public:
    explicit TApplication(HINSTANCE instance);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Creates the main window Form1, shows it and runs the event loop until it is
    // closed; returns the exit code, 0.
    int Run(int showCommand);

    // "Octets" for Octets.exe: the program file's name made into a title.
    static const std::wstring& Title();
    // The title for the program file at `programPath`, in the system's own case rules.
    static std::wstring TitleFor(const std::wstring& programPath);
    static HICON Icon();
    static HICON SmallIcon();
    // The window that owns the program's windows and stands for the program in the task
    // bar; null when Windows could not make it.
    static HWND Handle();

    // Shows `text` (UTF-8) in a modal error box captioned with the title, with the
    // error icon and one OK button, and returns when the user has closed it. Any mouse
    // capture is let go first; the program's windows are disabled while it is open, and
    // the window that was active gets the activation back afterwards. While one box is
    // open, a further failure opens no second box on top of it.
    static void ShowFailure(std::string_view text) noexcept;
    static void ShowFailure(const std::exception_ptr& failure) noexcept;

private:
    HINSTANCE instance_;
    bool comInitialised_ = false;
    std::unique_ptr<TApplicationWindow> window_;
};
