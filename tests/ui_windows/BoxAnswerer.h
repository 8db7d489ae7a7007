#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

// What an open message box showed, read as its user meets it.
struct TSeenBox {
    std::wstring caption;
    // The text of its static control, which a screen reader reads and Ctrl+C copies.
    std::wstring text;
    RECT outer{};
    // The work area of the monitor it stands on.
    RECT workArea{};
    // The text control's rectangle on the screen, and the box's client area.
    RECT textRect{};
    RECT clientRect{};
    // A part of the box (its icon, its text, a button) that is not wholly inside its
    // client area, by class and text; empty when there is none.
    std::wstring partOutside;
    // The size the text takes when the control draws it at its width, with its own
    // breaking rules.
    SIZE drawnText{};
    HWND captureWhileOpen = nullptr; // of the thread that opened the box
};

// Reads, then closes, the first message box captioned `caption` that the constructing
// thread opens.
class TBoxAnswerer {
public:
    explicit TBoxAnswerer(std::wstring caption);
    ~TBoxAnswerer();
    TBoxAnswerer(const TBoxAnswerer&) = delete;
    TBoxAnswerer& operator=(const TBoxAnswerer&) = delete;

    TSeenBox seen;
    std::atomic<bool> answered = false;

private:
    void Answer();

    std::wstring caption_;
    DWORD testThread_;
    std::thread thread_;
};
