#include "ui/windows/MessageBoxInWorkArea.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <vector>

namespace {

// The id of the static control that holds a message box's text, on Windows as on Wine.
constexpr int BoxTextId = 0xFFFF;
constexpr UINT_PTR FitId = 1;

int Width(const RECT& rect)
{
    return rect.right - rect.left;
}

int Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

// Given exactly two points, MapWindowPoints treats them as a rectangle and keeps left and right in
// order even in a mirrored window.
RECT ClientRectOf(HWND child, HWND parent)
{
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::wstring TextOf(HWND window)
{
    // One unit more than the length, for the terminating zero that GetWindowTextW writes; the
    // resize below drops it again.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
            GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The height `text` takes in `control`'s font at `width`, broken as a static control
// with SS_EDITCONTROL breaks it: at spaces, and anywhere in a run too long for a line.
int WrappedHeight(HWND control, const std::wstring& text, int width)
{
    HDC context = GetDC(control);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    // A fresh device context holds the system font, so the control's own is selected for measuring
    // and the old one put back before the release.
    const HGDIOBJ previous = font != nullptr ? SelectObject(context, font) : nullptr;
    RECT measured{0, 0, width, 0};
    // DT_CALCRECT draws nothing and only sets the rectangle to the space needed.
    DrawTextW(context, text.c_str(), static_cast<int>(text.size()), &measured,
              DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_CALCRECT);
    if (previous != nullptr)
        SelectObject(context, previous);
    ReleaseDC(control, context);
    return Height(measured);
}

void MoveBy(HWND child, HWND parent, int dx, int dy)
{
    const RECT rect = ClientRectOf(child, parent);
    SetWindowPos(child, nullptr, rect.left + dx, rect.top + dy, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FitIntoWorkArea(HWND box)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    const RECT work = monitor.rcWork;
    RECT outer{};
    GetWindowRect(box, &outer);
    int width = Width(outer);
    int height = Height(outer);

    if (HWND textControl = GetDlgItem(box, BoxTextId)) {
        const RECT textRect = ClientRectOf(textControl, box);
        const int around = width - Width(textRect);
        const int aboveAndBelow = height - Height(textRect);
        const std::wstring text = TextOf(textControl);
        int textWidth = Width(textRect);
        int textHeight = Height(textRect);
        // The box, not the text alone, is to take half the work area. With a work area 1920 wide
        // and a box of 3000 around a text of 2900, `around` is 100 and the text gets 960 - 100 =
        // 860.
        const int readingWidth = std::max(Width(work) / 2 - around, 1);
        // A box within all three limits keeps the system's layout and is only repositioned at the
        // end.
        if (width > Width(work) || textWidth > readingWidth || height > Height(work)) {
            textWidth = std::min(textWidth, readingWidth);
            textHeight = WrappedHeight(textControl, text, textWidth);
            // Too tall at the reading width, the text gets the full width of the work area, 1820
            // in the example above, and is measured again.
            if (textHeight + aboveAndBelow > Height(work)) {
                textWidth = std::max(Width(work) - around, 1);
                textHeight = WrappedHeight(textControl, text, textWidth);
            }
            textHeight = std::min(textHeight, std::max(Height(work) - aboveAndBelow, 1));
            const int dx = textWidth - Width(textRect);
            const int dy = textHeight - Height(textRect);

            // The control must break long runs the way WrappedHeight measured them, or the height
            // would not match the text drawn.
            SetWindowLongW(textControl, GWL_STYLE,
                           GetWindowLongW(textControl, GWL_STYLE) | SS_EDITCONTROL);
            SetWindowPos(textControl, nullptr, 0, 0, textWidth, textHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

            // What stands below the text (the buttons) keeps its place under it: centred
            // across the box if it was (Wine), at the same distance from the right edge
            // otherwise (Windows).
            RECT client{};
            GetClientRect(box, &client);
            std::vector<HWND> below;
            // Starts inside out, which UnionRect takes as empty, so the first control found
            // replaces it.
            RECT belowRect{client.right, client.bottom, client.left, client.top};
            for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
                 child = GetWindow(child, GW_HWNDNEXT)) {
                const RECT rect = ClientRectOf(child, box);
                // Judged by the text's old bottom edge: a control that begins above it, such as an
                // icon beside the text, stays in place.
                if (child == textControl || rect.top < textRect.bottom)
                    continue;
                below.push_back(child);
                UnionRect(&belowRect, &belowRect, &rect);
            }
            const int leftGap = belowRect.left;
            const int rightGap = client.right - belowRect.right;
            // The gaps may differ by up to the smaller one: 100 and 120 count as centred, 300 and
            // 10 do not.
            const bool centred = std::abs(leftGap - rightGap) <= std::min(leftGap, rightGap);
            const int newLeft = centred ? (client.right + dx - Width(belowRect)) / 2
                                        : client.right + dx - rightGap - Width(belowRect);
            // One shift for the whole group keeps the spacing between the buttons.
            for (HWND child : below)
                MoveBy(child, box, newLeft - belowRect.left, dy);
            width += dx;
            height += dy;
            InvalidateRect(box, nullptr, TRUE);
        }
    }

    // Centred where the system put it, as far as the work area lets it.
    const int centreX = outer.left + Width(outer) / 2;
    const int centreY = outer.top + Height(outer) / 2;
    const int workLeft = work.left;
    const int workTop = work.top;
    // The upper bound is raised to at least the lower one, as std::clamp requires, so a box still
    // wider than the work area starts at its left edge.
    const int left = std::clamp(centreX - width / 2, workLeft,
                                std::max(workLeft, workLeft + Width(work) - width));
    const int top = std::clamp(centreY - height / 2, workTop,
                               std::max(workTop, workTop + Height(work) - height));
    SetWindowPos(box, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The box's own procedure has laid it out once it has handled WM_INITDIALOG; it is
// shown only afterwards.
LRESULT CALLBACK FitAfterLayout(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR) noexcept
{
    if (message == WM_INITDIALOG) {
        const LRESULT result = DefSubclassProc(box, message, wParam, lParam);
        FitIntoWorkArea(box);
        return result;
    }
    // The subclass has to be removed before its window is gone; the message still goes on to the
    // box's procedure.
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(box, FitAfterLayout, FitId);
    return DefSubclassProc(box, message, wParam, lParam);
}

// The first top-level dialog window that the thread creates while the hook is in place
// is the message box.
bool boxFound = false;

LRESULT CALLBACK FindBoxOnCreation(int code, WPARAM wParam, LPARAM lParam) noexcept
{
    // This code arrives before the new window receives its first message, early enough for the
    // subclass to see WM_INITDIALOG.
    if (code == HCBT_CREATEWND && !boxFound) {
        auto window = reinterpret_cast<HWND>(wParam);
        const auto* creation = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
        wchar_t className[16]{};
        GetClassNameW(window, className, 16);
        if ((creation->lpcs->style & WS_CHILD) == 0 && wcscmp(className, L"#32770") == 0) {
            boxFound = true;
            SetWindowSubclass(window, FitAfterLayout, FitId, 0);
        }
    }
    // A nonzero answer here would cancel the window's creation, so the chain's own answer is
    // returned.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Ties the hook to a scope. If it cannot be installed, the box still appears, laid out by the
// system alone.
class TCreationHook {
public:
    TCreationHook()
        : hook_(SetWindowsHookExW(WH_CBT, FindBoxOnCreation, nullptr, GetCurrentThreadId()))
    {
        boxFound = false;
    }
    ~TCreationHook()
    {
        if (hook_ != nullptr)
            UnhookWindowsHookEx(hook_);
        boxFound = false;
    }
    TCreationHook(const TCreationHook&) = delete;
    TCreationHook& operator=(const TCreationHook&) = delete;

private:
    HHOOK hook_;
};

} // namespace

int ShowMessageBoxInWorkArea(HWND owner, const std::wstring& text, const std::wstring& caption,
                             UINT type)
{
    // Must outlive the next call, which returns only when the box is closed.
    const TCreationHook hook;
    return MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}
