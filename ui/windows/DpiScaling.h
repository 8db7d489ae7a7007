#pragma once

#include <windows.h>

// Form1's description is in pixels at 96 dots per inch, the resolution it was designed
// for. The program declares itself aware of each screen's resolution (its manifest), so
// Windows draws it sharp and leaves the scaling to it: every design pixel becomes
// dpi/96 screen pixels, rounded to the nearest.

inline constexpr int DesignDpi = 96;

// The resolution of the screen the program starts on.
int StartingDpi();

// `pixels` at the design's 96 dots per inch, at `dpi`.
int Scaled(int pixels, int dpi);

// `bounds` at `dpi`: position and size each scaled, so that a component's size does not
// depend on where it stands.
RECT Scaled(const RECT& bounds, int dpi);

// The work area of the monitor that `rect` lies most on, or the nearest: the monitor
// less its task bars.
RECT WorkAreaAround(const RECT& rect);

// Where a window designed at `design` (outer frame, at 96 dots per inch) stands at
// `dpi`: scaled, and kept whole inside `workArea` (see FitIntoWorkArea). On a screen
// where the scaled frame fits, it is the scaled design to the pixel.
RECT ScaledIntoWorkArea(const RECT& design, int dpi, const RECT& workArea);
