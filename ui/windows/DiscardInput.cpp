#include "ui/windows/DiscardInput.h"

#include <windows.h>

#include <array>
#include <utility>

void DiscardInput()
{
    // Ranges rather than PM_QS_INPUT: a filtered look also takes out input that has
    // arrived from the devices and not yet been turned into messages, and it leaves
    // every other message (drawing, timers, WM_QUIT) where it is.
    constexpr std::array<std::pair<UINT, UINT>, 3> inputRanges{{
            {WM_KEYFIRST, WM_KEYLAST},
            {WM_MOUSEFIRST, WM_MOUSELAST},
            {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK},
    }};
    MSG message;
    for (const auto& [first, last] : inputRanges) {
        while (PeekMessageW(&message, nullptr, first, last, PM_REMOVE)) {
        }
    }
}
