#include "ui/windows/EarlyInputFilter.h"

namespace {

// Bit 30 of a key message's lParam: the key was already down (an auto-repeat).
constexpr LPARAM WasDown = LPARAM{1} << 30;

// The virtual key of a mouse button message's button; 0 for other messages.
UINT ButtonOf(const MSG& message)
{
    switch (message.message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCLBUTTONUP:
        return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCRBUTTONUP:
        return VK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
    case WM_NCMBUTTONUP:
        return VK_MBUTTON;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONDBLCLK:
    case WM_XBUTTONUP:
    case WM_NCXBUTTONDOWN:
    case WM_NCXBUTTONDBLCLK:
    case WM_NCXBUTTONUP:
        return HIWORD(message.wParam) == XBUTTON2 ? VK_XBUTTON2 : VK_XBUTTON1;
    default:
        return 0;
    }
}

bool IsButtonRelease(UINT message)
{
    switch (message) {
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_XBUTTONUP:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONUP:
    case WM_NCXBUTTONUP:
        return true;
    default:
        return false;
    }
}

} // namespace

void TEarlyInputFilter::Shown(DWORD time)
{
    if (!shownAt_)
        shownAt_ = time;
}

bool TEarlyInputFilter::Before(DWORD time) const
{
    // Tick counts wrap after 49 days: the difference, taken as signed, says which came
    // first.
    return !shownAt_ || static_cast<LONG>(time - *shownAt_) < 0;
}

bool TEarlyInputFilter::Press(UINT key, DWORD time, bool repeated)
{
    // A repeat belongs to the press that started it.
    if (repeated)
        return !pressedSinceShown_[key];
    if (Before(time))
        return true;
    pressedSinceShown_[key] = true;
    return false;
}

bool TEarlyInputFilter::Release(UINT key)
{
    const bool pressedHere = pressedSinceShown_[key];
    pressedSinceShown_[key] = false;
    return !pressedHere;
}

bool TEarlyInputFilter::Drops(const MSG& message)
{
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return Press(message.wParam & 0xFF, message.time, (message.lParam & WasDown) != 0);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return Release(message.wParam & 0xFF);
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
    case WM_UNICHAR:
        // Made from a key press that passed, or else left from before.
        return Before(message.time);
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        return Before(message.time);
    default:
        break;
    }
    if (const UINT button = ButtonOf(message); button != 0) {
        if (IsButtonRelease(message.message))
            return Release(button);
        return Press(button, message.time, false);
    }
    return false;
}
