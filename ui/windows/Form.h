#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the application lends each of its forms: the program file whose resources hold
// their descriptions, the window that owns them (the task-bar entry; null when there is
// none), the icons of their window class, and the title that captions the error box.
struct TFormOwner {
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    std::wstring title;
};

// A top-level window built from a dialog-template resource whose numbers are pixels
// at 96 dots per inch (see Unit1.rc): the outer frame on the screen, each component's
// outer edge in the client area. They and the template's font are scaled to the
// screen's resolution, and again when the window moves to a screen of another one; a
// scaled frame that would leave its monitor's work area is moved, and if need be
// shrunk, inside it (ScaledIntoWorkArea). The
// window is owned by `owner`'s window, and its class carries `owner`'s icons. It gives
// the window what the program's forms share: the template's font on every component,
// the focus on the first component in tab order when first activated and back on the
// one that had it afterwards, Tab and Shift+Tab through the components, Enter pressing
// a focused button, the window's own scroll bars when the client area is smaller than
// what the components cover (they move as one, never resize), a read-only memo in the
// window colour, and the end of the event loop when the window is closed.
//
// A failure that leaves an event handler is shown in the error box and goes no
// further: no exception unwinds through Windows' frames.
class TForm {
public:
    TForm(const TFormOwner& owner, const wchar_t* templateName);
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    HWND Handle() const { return handle_; }
    HWND Component(int id) const { return GetDlgItem(handle_, id); }

    // Runs `handler` when the button `id` is clicked: the one kind of event binding
    // the program's forms use.
    void BindClick(int id, std::function<void()> handler);

    // Handles the keys the form gives a meaning to (Tab, Shift+Tab, Enter on a
    // button) before they reach a component; true when `message` was one of them.
    bool TranslateFormKey(const MSG& message);

    // Puts the whole window on screen as it now stands, without waiting for the event
    // loop: what a closed dialog uncovered included.
    void PaintNow();

    // Draws the whole window anew and puts it on screen, handling no input: what a
    // window leaving late uncovered is put back with no need to hear of it, which would
    // mean reading the queue, input included. The input given meanwhile waits in the
    // thread's queue.
    void DrawAgain();

    // Returns at `end`, having handled no input, with the window drawn anew, whole, every
    // tenth of a second: a window that leaves the screen after PaintNow, as a closed
    // dialog may on a busy machine, would otherwise leave its picture there until `end`.
    // The input given meanwhile waits in the thread's queue.
    void StayDrawnUntil(std::chrono::steady_clock::time_point end);

    // Shows `text` (UTF-8) in the error box captioned with the application's title, owned
    // by the window the user works in, this one when none is active.
    void ShowFailure(std::string_view text) const noexcept;

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) noexcept;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    HFONT CreateScaledFont() const;
    void ChangeDpi(int dpi, const RECT& suggested);
    void UpdateScrollBars();
    void ScrollTo(int bar, int position);

    std::wstring title_;
    HWND handle_ = nullptr;
    HFONT font_ = nullptr;
    int dpi_ = 96;
    int fontPoints_ = 0;
    LOGFONTW fontDescription_{};
    std::vector<std::pair<HWND, RECT>> designBounds_; // each component at 96 dots per inch
    SIZE extent_{};    // what the components cover, from the client area's origin
    POINT scrolled_{}; // how far the components have been scrolled
    HWND lastFocus_ = nullptr;
    std::map<int, std::function<void()>> clickHandlers_;
};
