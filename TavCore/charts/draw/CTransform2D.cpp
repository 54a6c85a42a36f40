/*
 * Applies and combines two kinds of coordinate mapping. The matrix steps and the integer scale
 * steps change the object in place and return it, so chained calls take effect in reading order,
 * each acting on the result of those before it. For that reason every later scale or rotation also
 * has to change the offset gathered so far. The integer mapping multiplies in 64 bits before it
 * divides, and keeps its ratio as an unreduced fraction.
 */
#include "TavCore/charts/draw/CTransform2D.h"

#include <cmath>
#include <cstdint>

#include "platform/gdi/coords.h"

namespace TavGraph {

namespace {

// a × b ÷ c in 64 bits, truncating; a zero divisor leaves the product undivided.
LONG mul_Div(LONG a, LONG b, LONG c) {
    const int64_t product = static_cast<int64_t>(a) * b;
    // Division truncates toward zero: -7 × 1 ÷ 2 gives -3, not -4.
    return gdi::saturate_Long(c ? product / c : product);
}

}  // namespace

CTransform2D& CTransform2D::translate(float a, float b) {
    dx += a;
    dy += b;
    return *this;
}

// The offset is scaled too, because the scaling follows it: after translate(10, 0) and scale(2,
// 1), x 5 lands on 30.
CTransform2D& CTransform2D::scale(float a, float b) {
    m00 *= a;
    m10 *= a;
    dx *= a;
    m01 *= b;
    m11 *= b;
    dy *= b;
    return *this;
}

CTransform2D& CTransform2D::scale_About(float a, float b, float c, float d) {
    m00 *= c;
    m10 *= c;
    m01 *= d;
    m11 *= d;
    // Only the distance from the fixed point grows. From identity, a = 100 and c = 2 give dx =
    // -100, so x 100 stays at 100.
    dx = a + c * (dx - a);
    dy = b + d * (dy - b);
    return *this;
}

CTransform2D& CTransform2D::multiply(const CTransform2D& t) {
    // The old values are needed throughout, as m00 is overwritten before m01 is computed from it.
    const CTransform2D s = *this;
    m00 = s.m00 * t.m00 + s.m01 * t.m10;
    m01 = s.m00 * t.m01 + s.m01 * t.m11;
    m10 = s.m10 * t.m00 + s.m11 * t.m10;
    m11 = s.m10 * t.m01 + s.m11 * t.m11;
    dx = s.dx * t.m00 + s.dy * t.m10 + t.dx;
    dy = s.dx * t.m01 + s.dy * t.m11 + t.dy;
    return *this;
}

CTransform2D& CTransform2D::rotate(float angle) {
    const long double c = std::cos(static_cast<long double>(angle));
    const long double s = std::sin(static_cast<long double>(angle));
    // Each pair is one row of the matrix, and turning all three rows turns every mapped point. A
    // quarter turn takes (1, 0) to (0, 1), which is clockwise where y runs down.
    const auto turn = [c, s](float& u, float& v) {
        const long double nu = c * u - s * v;
        const long double nv = s * u + c * v;
        u = static_cast<float>(nu);
        v = static_cast<float>(nv);
    };
    turn(m00, m01);
    turn(m10, m11);
    turn(dx, dy);
    return *this;
}

CTransform2D& CTransform2D::rotate_About(float a, float b, float angle) {
    // Moves the fixed point to the origin, turns there and moves it back; another order would turn
    // about a different point.
    return translate(-a, -b).rotate(angle).translate(a, b);
}

POINT CTransform2D::apply(POINT p) const {
    const float x = static_cast<float>(p.x);
    const float y = static_cast<float>(p.y);
    return POINT{gdi::clamp_Long(x * m00 + y * m10 + dx), gdi::clamp_Long(x * m01 + y * m11 + dy)};
}

CanvasRect CTransform2D::apply(const CanvasRect& r) const {
    // All four corners are needed since a rotation can make any of them the outermost. A quarter
    // turn about the origin takes a 10 by 4 rectangle at (0, 0) to x -4, y 0, width 4, height 10.
    const POINT corners[4] = {apply(POINT{r.x, r.y}), apply(POINT{r.x + r.width, r.y}),
                              apply(POINT{r.x, r.y + r.height}), apply(POINT{r.x + r.width, r.y + r.height})};
    LONG left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const POINT& c : corners) {
        left = min_Of(left, c.x);
        right = max_Of(right, c.x);
        top = min_Of(top, c.y);
        bottom = max_Of(bottom, c.y);
    }
    return CanvasRect{left, top, right - left, bottom - top};
}

POINT CScaleOffset::forward(POINT p) const {
    return POINT{gdi::add_Long(mul_Div(p.x, numerator, denominator), offset.x),
                 gdi::add_Long(mul_Div(p.y, numerator, denominator), offset.y)};
}

CanvasRect CScaleOffset::forward(const CanvasRect& r) const {
    const POINT at = forward(POINT{r.x, r.y});
    return CanvasRect{at.x, at.y, mul_Div(r.width, numerator, denominator),
                      mul_Div(r.height, numerator, denominator)};
}

// Undoes forward in reverse order, offset first and then the ratio. Truncation can lose units: at
// 1/2, 5 goes forward to 2 and comes back as 4.
POINT CScaleOffset::inverse(POINT p) const {
    return POINT{mul_Div(gdi::sub_Long(p.x, offset.x), denominator, numerator),
                 mul_Div(gdi::sub_Long(p.y, offset.y), denominator, numerator)};
}

CanvasRect CScaleOffset::inverse(const CanvasRect& r) const {
    const POINT at = inverse(POINT{r.x, r.y});
    return CanvasRect{at.x, at.y, mul_Div(r.width, denominator, numerator),
                      mul_Div(r.height, denominator, numerator)};
}

// The old offset passes through t's ratio before t's offset is added. Scale 1/2 with offset 10,
// then 3/1 with offset 1, gives 3/2 with offset 31; 4 maps to 37 either way.
CScaleOffset& CScaleOffset::compose(const CScaleOffset& t) {
    numerator = gdi::mul_Long(numerator, t.numerator);
    denominator = gdi::mul_Long(denominator, t.denominator);
    offset = POINT{gdi::add_Long(mul_Div(offset.x, t.numerator, t.denominator), t.offset.x),
                   gdi::add_Long(mul_Div(offset.y, t.numerator, t.denominator), t.offset.y)};
    return *this;
}

// Appends the inverse of t: its offset is taken off first, then its ratio is applied upside down.
CScaleOffset& CScaleOffset::compose_Inverse(const CScaleOffset& t) {
    numerator = gdi::mul_Long(numerator, t.denominator);
    denominator = gdi::mul_Long(denominator, t.numerator);
    offset = POINT{mul_Div(gdi::sub_Long(offset.x, t.offset.x), t.denominator, t.numerator),
                   mul_Div(gdi::sub_Long(offset.y, t.offset.y), t.denominator, t.numerator)};
    return *this;
}

CScaleOffset& CScaleOffset::scale(LONG r, LONG q) {
    numerator = gdi::mul_Long(numerator, r);
    denominator = gdi::mul_Long(denominator, q);
    offset = POINT{mul_Div(offset.x, r, q), mul_Div(offset.y, r, q)};
    return *this;
}

CScaleOffset& CScaleOffset::scale(LONG k) {
    numerator = gdi::mul_Long(numerator, k);
    offset = POINT{gdi::mul_Long(offset.x, k), gdi::mul_Long(offset.y, k)};
    return *this;
}

CScaleOffset& CScaleOffset::add_Offset(POINT delta) {
    offset = POINT{gdi::add_Long(offset.x, delta.x), gdi::add_Long(offset.y, delta.y)};
    return *this;
}

CScaleOffset& CScaleOffset::invert() {
    const LONG n = numerator;
    const LONG d = denominator;
    // Solving p' = p × n ÷ d + o for p gives the offset -o × d ÷ n. Scale 2/1 with offset 10
    // becomes 1/2 with offset -5, so 3 goes to 16 and back to 3.
    offset = POINT{-mul_Div(offset.x, d, n), -mul_Div(offset.y, d, n)};
    numerator = d;
    denominator = n;
    return *this;
}

}  // namespace TavGraph
