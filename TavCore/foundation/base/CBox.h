// A rectangle as position and size, in the units of its user (device pixels or chart units), and a point.
// Sums and differences are held to the 32-bit range.
#pragma once

#include <ostream>

#include "platform/win/types.h"

namespace core {

struct CPoint {
    LONG x = 0;
    LONG y = 0;
    // The distance from the origin, truncated towards zero.
    LONG get_Length() const;
};

struct CBox {
    LONG x = 0;
    LONG y = 0;
    LONG width = 0;
    LONG height = 0;

    LONG right() const;
    LONG bottom() const;
    // The union: the smallest box holding both.
    CBox& add_Box(const CBox& other);
    // The common part; boxes that do not overlap give (0, 0, 0, 0).
    CBox& intersect_Box(const CBox& other);
    // The distance from the centre to the point, truncated towards zero.
    LONG distance_To(const CPoint& point) const;
    bool operator==(const CBox&) const = default;
};

// "CBox[x, y, width, height]".
std::wostream& dump(std::wostream& out, const CBox& box);

}  // namespace core
