#pragma once

#include <windows.h>

#include <ostream>

// Rectangles compared and printed whole, so that a failure shows both.

inline bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& out, const RECT& rect)
{
    return out << "(" << rect.left << ", " << rect.top << ") - (" << rect.right << ", "
               << rect.bottom << ")";
}

// Whether `inner` stands wholly inside `outer`.
inline bool Holds(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
            && inner.bottom <= outer.bottom;
}
