#pragma once

// A window's outer rectangle on the screen, in the toolkit's pixels: Windows' physical
// ones, Qt's device-independent ones.
struct TScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const TScreenRect&, const TScreenRect&) = default;
};

// `window` kept whole inside `workArea`, the part of its monitor that no task bar or
// panel takes. Where it lies inside already it is returned as it is; otherwise it is
// moved, in each direction only as far as needed, and only where the work area is
// narrower or lower than the window is it also shrunk, to the work area's width or
// height. A window takes no room from its design that moving it could spare.
TScreenRect FitIntoWorkArea(const TScreenRect& window, const TScreenRect& workArea);
