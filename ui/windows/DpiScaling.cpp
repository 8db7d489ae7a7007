/*
 * Converts design measurements to screen pixels and fits a window's frame into a monitor's work
 * area. ScaledIntoWorkArea scales the frame first and then has FitIntoWorkArea place it, changing
 * from edges to width and height and back on the way.
 */
#include "ui/windows/DpiScaling.h"

#include "ui/WorkAreaFit.h"

int StartingDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : DesignDpi;
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : DesignDpi;
}

int Scaled(int pixels, int dpi)
{
    return MulDiv(pixels, dpi, DesignDpi);
}

RECT Scaled(const RECT& bounds, int dpi)
{
    const int left = Scaled(bounds.left, dpi);
    const int top = Scaled(bounds.top, dpi);
    // At 120 dpi, left 10 and right 21 give 13 and 13 + 14 = 27; scaling the right edge by itself
    // would give 26, a pixel narrower.
    return RECT{left, top, left + Scaled(bounds.right - bounds.left, dpi),
                top + Scaled(bounds.bottom - bounds.top, dpi)};
}

RECT WorkAreaAround(const RECT& rect)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    // Failing the monitor's own data, the primary monitor's work area serves, and failing that its
    // whole screen.
    if (!GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor)) {
        RECT workArea{};
        if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0))
            return workArea;
        return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    return monitor.rcWork;
}

RECT ScaledIntoWorkArea(const RECT& design, int dpi, const RECT& workArea)
{
    const RECT scaled = Scaled(design, dpi);
    const TScreenRect fitted = FitIntoWorkArea(
            {scaled.left, scaled.top, scaled.right - scaled.left, scaled.bottom - scaled.top},
            {workArea.left, workArea.top, workArea.right - workArea.left,
             workArea.bottom - workArea.top});
    return RECT{fitted.left, fitted.top, fitted.left + fitted.width, fitted.top + fitted.height};
}
