#pragma once

#include "ui/windows/ApplicationWindow.h"
#include "ui/windows/Form.h"

#include <windows.h>

#include <exception>
#include <memory>
#include <string>

// The program's application object: its title (the caption of the error box and of
// the task-bar entry), its icon MAINICON, its task-bar entry and the event loop; it lends
// them to the forms it builds. There is one, made by the program's entry.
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
    const std::wstring& Title() const { return title_; }
    // The title for the program file at `programPath`, in the system's own case rules.
    static std::wstring TitleFor(const std::wstring& programPath);
    // The window that owns the program's windows and stands for the program in the task
    // bar; null when Windows could not make it.
    HWND Handle() const { return window_->Handle(); }

    // What a form built for this application takes from it.
    TFormOwner FormOwner() const;

    // Shows `failure` in the error box when no window of the program's stands yet
    // to own it.
    void ShowFailure(const std::exception_ptr& failure) const noexcept;

private:
    HINSTANCE instance_;
    bool comInitialised_ = false;
    std::wstring title_;
    HICON icon_ = nullptr;
    HICON smallIcon_ = nullptr;
    std::unique_ptr<TApplicationWindow> window_;
};
