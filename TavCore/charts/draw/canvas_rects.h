// Rectangle arithmetic of the chart layouts, on the surfaces' rectangles (x, y, width, height).
#pragma once

#include <algorithm>

#include "model/ICanvas.h"
#include "platform/gdi/coords.h"

namespace TavGraph {

inline LONG scaled(LONG value, LONG numerator, LONG denominator) {
    return gdi::scale_Long(value, numerator, denominator);
}

inline CanvasRect scaled(const CanvasRect& r, LONG numerator, LONG denominator) {
    return CanvasRect{scaled(r.x, numerator, denominator), scaled(r.y, numerator, denominator),
                      scaled(r.width, numerator, denominator), scaled(r.height, numerator, denominator)};
}

// The smallest rectangle that holds both.
inline CanvasRect united(const CanvasRect& a, const CanvasRect& b) {
    const LONG left = std::min(a.x, b.x);
    const LONG top = std::min(a.y, b.y);
    const LONG right = std::max(a.x + a.width, b.x + b.width);
    const LONG bottom = std::max(a.y + a.height, b.y + b.height);
    return CanvasRect{left, top, right - left, bottom - top};
}

inline CanvasRect moved(CanvasRect r, LONG dx, LONG dy) {
    r.x = gdi::add_Long(r.x, dx);
    r.y = gdi::add_Long(r.y, dy);
    return r;
}

}  // namespace TavGraph
