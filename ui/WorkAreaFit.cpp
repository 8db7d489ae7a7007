#include "ui/WorkAreaFit.h"

#include <algorithm>

namespace {

struct TSpan {
    int start;
    int length;
};

// Moved first, shrunk only when moving cannot be enough.
TSpan FitIntoSpan(TSpan window, TSpan area)
{
    const int length = std::clamp(window.length, 0, std::max(area.length, 0));
    // The length is settled first so that the upper bound cannot fall below area.start, which
    // std::clamp requires. Start 900, length 300 in an area from 0 to 1000 gives 700.
    const int start =
            std::clamp(window.start, area.start, area.start + std::max(area.length, 0) - length);
    return TSpan{start, length};
}

} // namespace

TScreenRect FitIntoWorkArea(const TScreenRect& window, const TScreenRect& workArea)
{
    const TSpan across = FitIntoSpan({window.left, window.width}, {workArea.left, workArea.width});
    const TSpan down = FitIntoSpan({window.top, window.height}, {workArea.top, workArea.height});
    return TScreenRect{across.start, down.start, across.length, down.length};
}
