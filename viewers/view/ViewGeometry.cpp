/*
 * Maps between client and picture coordinates through one integer ratio and one offset, which the
 * zoom, pan and conversion functions share. The picture and client sizes must be set before
 * zooming or panning, since both limit the offset by them. A scroll request is first turned into a
 * wished change, which pan then cuts to the range the picture allows.
 */
#include "viewers/view/ViewGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace viewers {

// Works on magnitudes and puts the sign back last, so both signs round alike: 5 x 1 / 2 is (5 + 1)
// / 2 = 3, and -5 x 1 / 2 is -3.
int mul_Div(int a, int b, int c) {
    if (c == 0) return -1;
    const std::int64_t product = std::int64_t(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t magnitude = (std::llabs(product) + std::llabs(c) / 2) / std::llabs(c);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

void ViewGeometry::reset() {
    numerator_ = denominator_ = 1;
    zoom_ = 1.0f;
    offset_ = {0, 0};
}

SIZE ViewGeometry::scaled_Size() const {
    return {mul_Div(width_, numerator_, denominator_), mul_Div(height_, numerator_, denominator_)};
}

POINT ViewGeometry::to_Picture(POINT p) const {
    return {mul_Div(p.x - offset_.x, denominator_, numerator_),
            mul_Div(p.y - offset_.y, denominator_, numerator_)};
}

POINT ViewGeometry::to_Client(POINT p) const {
    return {mul_Div(p.x, numerator_, denominator_) + offset_.x,
            mul_Div(p.y, numerator_, denominator_) + offset_.y};
}

RECT ViewGeometry::to_Picture(const RECT& r) const {
    const POINT a = to_Picture(POINT{r.left, r.top}), b = to_Picture(POINT{r.right, r.bottom});
    return {a.x, a.y, b.x, b.y};
}

RECT ViewGeometry::to_Client(const RECT& r) const {
    const POINT a = to_Client(POINT{r.left, r.top}), b = to_Client(POINT{r.right, r.bottom});
    return {a.x, a.y, b.x, b.y};
}

void ViewGeometry::set_Zoom(float factor) {
    const POINT centre{client_.cx / 2, client_.cy / 2};
    // Must be read before the ratio changes, as it needs the old scale and offset.
    const POINT under = to_Picture(centre);
    // Far beyond any useful zoom the integer scale would overflow.
    factor = std::clamp(factor, 1.0f / 256.0f, 256.0f);
    // The ratio has 512 on one side: factor 1.5 gives 768 / 512 and 0.5 gives 512 / 1024. With the
    // clamped factor neither side can be 0, so both conversions can divide.
    zoom_ = factor;
    // Rounded, not cut: two steps of the square root of 2 give a float just below 2, which is meant as 2.
    if (factor > 1.0f) {
        denominator_ = 512;
        numerator_ = static_cast<int>(std::lround(factor * 512.0f));
    } else {
        numerator_ = 512;
        denominator_ = static_cast<int>(std::lround(512.0f / factor));
    }
    offset_.x = centre.x - mul_Div(under.x, numerator_, denominator_);
    offset_.y = centre.y - mul_Div(under.y, numerator_, denominator_);
    const SIZE scaled = scaled_Size();
    // The order matters. A scaled width of 300 in a client of 500 first gets offset 200, and the
    // later test for positive offsets brings it back to 0. A width of 2000 at offset -1800 becomes
    // -1500.
    if (scaled.cx + offset_.x < client_.cx) offset_.x = client_.cx - scaled.cx;
    if (scaled.cy + offset_.y < client_.cy) offset_.y = client_.cy - scaled.cy;
    if (offset_.x > 0) offset_.x = 0;
    if (offset_.y > 0) offset_.y = 0;
}

POINT ViewGeometry::pan(int dx, int dy) {
    const SIZE scaled = scaled_Size();
    const POINT before = offset_;
    auto move = [](LONG& offset, int delta, int scaledSize, int clientSize) {
        if (scaledSize < clientSize || offset + delta > 0) {
            offset = 0;
            return;
        }
        offset += delta;
        if (offset < clientSize - scaledSize) offset = clientSize - scaledSize;
    };
    move(offset_.x, dx, scaled.cx, client_.cx);
    move(offset_.y, dy, scaled.cy, client_.cy);
    // May be smaller than asked, or zero at the edge of the range.
    return {offset_.x - before.x, offset_.y - before.y};
}

int ViewGeometry::scroll_Change(ScrollRequest request, bool horizontal, int position) const {
    const SIZE scaled = scaled_Size();
    const int size = horizontal ? scaled.cx : scaled.cy;
    const int offset = horizontal ? offset_.x : offset_.y;
    switch (request) {
        case ScrollRequest::LineUp:
            return size / 20;
        case ScrollRequest::LineDown:
            return -size / 20;
        case ScrollRequest::PageUp:
            return size / 5;
        case ScrollRequest::PageDown:
            return -size / 5;
        case ScrollRequest::Thumb:
            // The thumb position is the negated offset: at offset -50 a thumb at 120 asks for -70,
            // giving -120.
            return -position - offset;
        case ScrollRequest::Top:
            return -offset;
        case ScrollRequest::Bottom:
            // More than the remaining distance; pan stops it at the far edge.
            return -size;
        case ScrollRequest::End:
            return 0;
    }
    return 0;
}

}  // namespace viewers
