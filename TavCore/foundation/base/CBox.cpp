/*
 * Box arithmetic that works on edges and converts back to position and size, with results held to
 * the LONG range instead of wrapping.
 */
#include "TavCore/foundation/base/CBox.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/coords.h"

namespace core {

namespace {

// Squares are summed in floating point, as they would overflow a LONG: (3, 4) gives 5, (1, 1)
// gives 1.
LONG length_Of(long double dx, long double dy) {
    return gdi::clamp_Long(static_cast<double>(std::trunc(std::sqrt(dx * dx + dy * dy))));
}

}  // namespace

LONG CPoint::get_Length() const {
    return length_Of(x, y);
}

LONG CBox::right() const {
    return gdi::add_Long(x, width);
}

LONG CBox::bottom() const {
    return gdi::add_Long(y, height);
}

// The far edges are taken before x and y change, since right() and bottom() depend on them. A box
// of zero size still counts as a point: (0, 0, 0, 0) stretches the union to the origin.
CBox& CBox::add_Box(const CBox& other) {
    const LONG r = std::max(right(), other.right());
    const LONG b = std::max(bottom(), other.bottom());
    x = std::min(x, other.x);
    y = std::min(y, other.y);
    width = gdi::sub_Long(r, x);
    height = gdi::sub_Long(b, y);
    return *this;
}

CBox& CBox::intersect_Box(const CBox& other) {
    const LONG left = std::max(x, other.x);
    const LONG top = std::max(y, other.y);
    const LONG r = std::min(right(), other.right());
    const LONG b = std::min(bottom(), other.bottom());
    // Boxes that merely touch share nothing: x 0 with width 10 against x 10 gives left = r = 10,
    // hence the empty box.
    if (left >= r || top >= b) {
        *this = CBox{};
        return *this;
    }
    *this = CBox{left, top, gdi::sub_Long(r, left), gdi::sub_Long(b, top)};
    return *this;
}

LONG CBox::distance_To(const CPoint& point) const {
    // The halves by arithmetic shift, as the centre of a box with an odd size lies on its lower pixel.
    const long double cx = static_cast<long double>(x) + (width >> 1);
    const long double cy = static_cast<long double>(y) + (height >> 1);
    return length_Of(cx - point.x, cy - point.y);
}

std::wostream& dump(std::wostream& out, const CBox& box) {
    return out << L"CBox[" << box.x << L", " << box.y << L", " << box.width << L", " << box.height << L"]";
}

}  // namespace core
