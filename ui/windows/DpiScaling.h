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
