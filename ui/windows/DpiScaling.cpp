#include "DpiScaling.h"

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
    return RECT{left, top, left + Scaled(bounds.right - bounds.left, dpi),
                top + Scaled(bounds.bottom - bounds.top, dpi)};
}
