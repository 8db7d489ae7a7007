/*
 * Watches from a second thread for a message box with a given caption, records what it shows and
 * closes it with OK, since the thread that opened the box is blocked until it closes. The
 * constructor starts the watch and the destructor waits for its end, so the object has to exist
 * before the box is opened. The findings go into `seen`, which is complete once `answered` is
 * true.
 */
#include "tests/ui_windows/BoxAnswerer.h"

#include <chrono>
#include <vector>

namespace {

// The id of the static control that holds a message box's text, on Windows as on Wine.
constexpr int BoxTextId = 0xFFFF;

// The window belongs to another thread, so the text is fetched through a message that the box's
// own loop answers. The extra element makes room for the terminating zero, which the returned
// length leaves out.
std::wstring TextOf(HWND window)
{
    std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    return {text.data(), static_cast<std::size_t>(length)};
}

// The text of `control` as the static control draws it: broken at spaces, and within a
// run of characters only under SS_EDITCONTROL.
SIZE DrawnSize(HWND control, const std::wstring& text)
{
    RECT client{};
    GetClientRect(control, &client);
    HDC context = GetDC(control);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    const HGDIOBJ previous = font != nullptr ? SelectObject(context, font) : nullptr;
    UINT format = DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT;
    if (GetWindowLongW(control, GWL_STYLE) & SS_EDITCONTROL)
        format |= DT_EDITCONTROL;
    // With DT_CALCRECT nothing is painted: the width given here is where lines break, and
    // DrawTextW sets the bottom to the height needed.
    RECT drawn{0, 0, client.right, 0};
    DrawTextW(context, text.c_str(), static_cast<int>(text.size()), &drawn, format);
    if (previous != nullptr)
        SelectObject(context, previous);
    ReleaseDC(control, context);
    return {drawn.right - drawn.left, drawn.bottom - drawn.top};
}

} // namespace

// thread_ is declared last in the class, so the caption and the thread id are set before Answer()
// reads them.
TBoxAnswerer::TBoxAnswerer(std::wstring caption)
    : caption_(std::move(caption))
    , testThread_(GetCurrentThreadId())
    , thread_([this] { Answer(); })
{
}

// May take up to 20 seconds when no box ever comes.
TBoxAnswerer::~TBoxAnswerer()
{
    thread_.join();
}

void TBoxAnswerer::Answer()
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        HWND box = FindWindowW(L"#32770", caption_.c_str());
        // Read once it is on screen, as its user sees it.
        if (box != nullptr && IsWindowVisible(box)) {
            seen.caption = TextOf(box);
            GetWindowRect(box, &seen.outer);
            MONITORINFO monitor{};
            monitor.cbSize = sizeof(monitor);
            GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor);
            seen.workArea = monitor.rcWork;
            GetClientRect(box, &seen.clientRect);
            // Two points, the corners of the rectangle, go from client to screen coordinates to
            // match what GetWindowRect gives for the parts.
            MapWindowPoints(box, nullptr, reinterpret_cast<POINT*>(&seen.clientRect), 2);
            for (HWND part = GetWindow(box, GW_CHILD); part != nullptr && seen.partOutside.empty();
                 part = GetWindow(part, GW_HWNDNEXT)) {
                RECT rect{};
                GetWindowRect(part, &rect);
                RECT inside{};
                IntersectRect(&inside, &rect, &seen.clientRect);
                // A part lies wholly inside when cutting it to the client area leaves it
                // unchanged.
                if (IsWindowVisible(part) && !EqualRect(&inside, &rect)) {
                    wchar_t className[64]{};
                    GetClassNameW(part, className, 64);
                    seen.partOutside = std::wstring(className) + L" " + TextOf(part);
                }
            }
            if (HWND text = GetDlgItem(box, BoxTextId)) {
                seen.text = TextOf(text);
                GetWindowRect(text, &seen.textRect);
                seen.drawnText = DrawnSize(text, seen.text);
            }
            GUITHREADINFO info{};
            info.cbSize = sizeof(info);
            GetGUIThreadInfo(testThread_, &info);
            seen.captureWhileOpen = info.hwndCapture;
            // Set after the last write to `seen`, and before the box is told to close.
            answered = true;
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
