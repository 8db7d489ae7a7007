#pragma once

#include <windows.h>

#include <string>

// Shows the system's message box (MessageBoxW with `owner`, `text`, `caption` and
// `type`) and returns its answer, the box kept whole inside the work area of the monitor
// it opens on. The system sizes the box to the longest run of characters without a space,
// and a long value or path would make it wider than the screen, its caption and both
// ends of its text off screen: such a box is narrowed to half the work area's width, its
// text wrapped where there is no space too, and moved into the work area. The text
// itself is left as it is, so that what the box gives to be copied or read aloud is the
// text, exactly. A text too tall for the work area even at its full width is cut at the
// work area's bottom.
int ShowMessageBoxInWorkArea(HWND owner, const std::wstring& text, const std::wstring& caption,
                             UINT type);
