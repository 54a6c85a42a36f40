/*
 * Computes the points of connector lines and framed outlines and leaves the drawing to the caller.
 * The H forms leave a horizontally, the V forms vertically. Double forms run two lines spaced by
 * the pen width, radial forms work from distances to the origin, and the closed outlines are four
 * joined cubic segments.
 */
#include "TavCore/canvas/Connectors.h"

#include <cmath>
#include <initializer_list>

namespace TavGraph::shapes {

namespace {

// Takes at most 13 points, the capacity of the array.
PointList list(std::initializer_list<POINT> points) {
    PointList out;
    for (const POINT& p : points)
        out.points[static_cast<std::size_t>(out.count++)] = p;
    return out;
}

// c = t when exactly one of the directions runs backwards, else -t: the bends of the two lines do not cross.
LONG bend_Sign(const POINT& a, const POINT& b, LONG t) {
    return ((a.x > b.x) != (a.y > b.y)) ? t : -t;
}

}  // namespace

bool PointList::operator==(const PointList& other) const {
    if (count != other.count) return false;
    for (int i = 0; i < count; ++i)
        if (points[i].x != other.points[i].x || points[i].y != other.points[i].y) return false;
    return true;
}

PointList elbow_H(const POINT& a, const POINT& b) {
    const LONG mx = mid(a.x, b.x);
    return list({a, {mx, a.y}, {mx, b.y}, b});
}

PointList elbow_V(const POINT& a, const POINT& b) {
    const LONG my = mid(a.y, b.y);
    return list({a, {a.x, my}, {b.x, my}, b});
}

PointList corner_H(const POINT& a, const POINT& b) {
    return list({a, {b.x, a.y}, b});
}

PointList corner_V(const POINT& a, const POINT& b) {
    return list({a, {a.x, b.y}, b});
}

// As a cubic from (0,0) to (100,60) the controls are (50,0) and (100,30), so it leaves
// horizontally and arrives vertically.
PointList curved_Corner_H(const POINT& a, const POINT& b) {
    return list({a, {mid(a.x, b.x), a.y}, {b.x, mid(a.y, b.y)}, b});
}

PointList curved_Corner_V(const POINT& a, const POINT& b) {
    return list({a, {a.x, mid(a.y, b.y)}, {mid(a.x, b.x), b.y}, b});
}

std::array<PointList, 2> double_Elbow_H(const POINT& a, const POINT& b, int w) {
    // For a (0,0), b (100,50) and w 1, t is 3 and c is -3: the line at y+3 turns at x 47 and the
    // one at y-3 at x 53, so they stay 6 apart without crossing.
    const LONG t = 2 * w + 1, c = bend_Sign(a, b, t), mx = mid(a.x, b.x);
    return {list({{a.x, a.y + t}, {mx + c, a.y + t}, {mx + c, b.y + t}, {b.x, b.y + t}}),
            list({{a.x, a.y - t}, {mx - c, a.y - t}, {mx - c, b.y - t}, {b.x, b.y - t}})};
}

std::array<PointList, 2> double_Elbow_V(const POINT& a, const POINT& b, int w) {
    const LONG t = 2 * w + 1, c = bend_Sign(a, b, t), my = mid(a.y, b.y);
    return {list({{a.x + t, a.y}, {a.x + t, my + c}, {b.x + t, my + c}, {b.x + t, b.y}}),
            list({{a.x - t, a.y}, {a.x - t, my - c}, {b.x - t, my - c}, {b.x - t, b.y}})};
}

LONG radius_Of(const POINT& p) {
    return static_cast<LONG>(std::sqrt(static_cast<double>(p.x) * p.x + static_cast<double>(p.y) * p.y));
}

std::array<POINT, 2> radial_Inner(const POINT& a, const CanvasVector& da, const POINT& b,
                                  const CanvasVector& db) {
    // h is negative when b lies nearer the origin. With a (0,-100), b (0,-200) and both vectors
    // (0,-1), h is 50 and both inner points land on (0,-150).
    const LONG h = (radius_Of(b) - radius_Of(a)) / 2;
    return {POINT{a.x - static_cast<LONG>(h * da.x), a.y + static_cast<LONG>(h * da.y)},
            POINT{b.x + static_cast<LONG>(h * db.x), b.y - static_cast<LONG>(h * db.y)}};
}

PointList radial_Curve(const POINT& a, const CanvasVector& da, const POINT& b, const CanvasVector& db) {
    const auto [a1, b1] = radial_Inner(a, da, b, db);
    // Solves the cubic for the control next to p, given that it passes p1 and q1: 0, 10, 20, 30
    // along a line give (180 - 180 + 60 - 0) / 6 = 10. The second control swaps the ends.
    auto control = [](LONG p1, LONG q1, LONG q, LONG p) { return (18 * p1 - 9 * q1 + 2 * q - 5 * p) / 6; };
    return list({a,
                 {control(a1.x, b1.x, b.x, a.x), control(a1.y, b1.y, b.y, a.y)},
                 {control(b1.x, a1.x, a.x, b.x), control(b1.y, a1.y, a.y, b.y)},
                 b});
}

PointList wave(const CanvasRect& r, LONG ox, LONG oy, LONG k) {
    const LONG L = r.x + ox, T = r.y + oy, R = r.x + r.width + ox, B = r.y + r.height + oy;
    const LONG M = mid(L, R);
    // Top and bottom are S curves; the repeated corner points put the side segments' controls on
    // their ends, which keeps the sides straight.
    return list({{L, T - k},
                 {M, T - k},
                 {M, T + k},
                 {R, T + k},
                 {R, T + k},
                 {R, B + k},
                 {R, B + k},
                 {M, B + k},
                 {M, B - k},
                 {L, B - k},
                 {L, B - k},
                 {L, T - k},
                 {L, T - k}});
}

PointList concave(const CanvasRect& r, LONG ox, LONG oy, LONG k) {
    const LONG L = r.x, T = r.y, R = r.x + r.width, B = r.y + r.height;
    const POINT corners[4] = {{L + ox - k, T + oy - k},
                              {R + ox + k, T + oy - k},
                              {R + ox + k, B + oy + k},
                              {L + ox - k, B + oy + k}};
    const POINT c{ox + mid(L, R), oy + mid(T, B)};
    auto inner = [&](const POINT& p) {
        // Three quarters corner and one quarter centre, summed in 64 bits: a corner at 0 with the
        // centre at 50 gives 3200 >> 8 = 12, which bends the side inwards.
        return POINT{static_cast<LONG>((192LL * p.x + 64LL * c.x) >> 8),
                     static_cast<LONG>((192LL * p.y + 64LL * c.y) >> 8)};
    };
    PointList out = list({corners[0]});
    for (int i = 0; i < 4; ++i) {
        const POINT& from = corners[i];
        const POINT& to = corners[(i + 1) % 4];
        out.points[static_cast<std::size_t>(out.count++)] = inner(from);
        out.points[static_cast<std::size_t>(out.count++)] = inner(to);
        out.points[static_cast<std::size_t>(out.count++)] = to;
    }
    return out;
}

}  // namespace TavGraph::shapes
