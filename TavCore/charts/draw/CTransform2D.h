// The two transforms of the charts: a float affine matrix (the fan's rotations) and an integer scale and
// offset (layout units to drawn units).
#pragma once

#include "model/ICanvas.h"

namespace TavGraph {

// (x, y) maps to (x·m00 + y·m10 + dx, x·m01 + y·m11 + dy), truncated to integers.
class CTransform2D {
public:
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1, dx = 0, dy = 0;

    static CTransform2D identity() { return {}; }
    CTransform2D& set_Identity() { return *this = CTransform2D{}; }
    CTransform2D& translate(float a, float b);
    CTransform2D& scale(float a, float b);
    // Scales by (c, d) about the point (a, b).
    CTransform2D& scale_About(float a, float b, float c, float d);
    // This transform first, then the other.
    CTransform2D& multiply(const CTransform2D& then);
    // Turns the transform by the angle (radians) on the right; sine and cosine in extended precision.
    CTransform2D& rotate(float angle);
    // The rotation about (a, b) after this transform: (a, b) stays where it was.
    CTransform2D& rotate_About(float a, float b, float angle);

    POINT apply(POINT p) const;
    // The bounding rectangle of the four transformed corners.
    CanvasRect apply(const CanvasRect& r) const;
    XFORM to_Xform() const { return XFORM{m00, m01, m10, m11, dx, dy}; }
};

// p' = p × n ÷ d + o with 64-bit products and truncating divisions.
class CScaleOffset {
public:
    LONG numerator = 1;
    LONG denominator = 1;
    POINT offset{0, 0};

    POINT forward(POINT p) const;
    // Position like a point, size scaled without the offset.
    CanvasRect forward(const CanvasRect& r) const;
    POINT inverse(POINT p) const;
    CanvasRect inverse(const CanvasRect& r) const;
    void forward_InPlace(POINT& p) const { p = forward(p); }
    void forward_InPlace(CanvasRect& r) const { r = forward(r); }
    void inverse_InPlace(POINT& p) const { p = inverse(p); }
    void inverse_InPlace(CanvasRect& r) const { r = inverse(r); }

    // This transform first, then t.
    CScaleOffset& compose(const CScaleOffset& t);
    CScaleOffset& compose_Inverse(const CScaleOffset& t);
    CScaleOffset& scale(LONG r, LONG q);
    CScaleOffset& scale(LONG k);
    CScaleOffset& add_Offset(POINT delta);
    CScaleOffset& invert();
};

inline LONG min_Of(LONG a, LONG b) {
    return a < b ? a : b;
}
inline LONG max_Of(LONG a, LONG b) {
    return a > b ? a : b;
}

}  // namespace TavGraph
