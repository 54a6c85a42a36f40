// The geometry of the chart connectors and framed shapes, which every surface reproduces in its own output:
// fixed point lists, no allocation.
#pragma once

#include <array>

#include "model/ICanvas.h"

namespace TavGraph::shapes {

// Up to 13 points: a start point and four cubic segments at most.
struct PointList {
    std::array<POINT, 13> points{};
    int count = 0;
    const POINT* data() const { return points.data(); }
    bool operator==(const PointList& other) const;
};

// The floor of the half sum.
inline LONG mid(LONG u, LONG v) {
    return static_cast<LONG>((static_cast<long long>(u) + v) >> 1);
}

// Polylines (and, for the curve forms, one cubic segment through the same points).
PointList elbow_H(const POINT& a, const POINT& b);
PointList elbow_V(const POINT& a, const POINT& b);
PointList corner_H(const POINT& a, const POINT& b);
PointList corner_V(const POINT& a, const POINT& b);
PointList curved_Corner_H(const POINT& a, const POINT& b);
PointList curved_Corner_V(const POINT& a, const POINT& b);
// The two lines of a double elbow or double curve for a pen of width w.
std::array<PointList, 2> double_Elbow_H(const POINT& a, const POINT& b, int w);
std::array<PointList, 2> double_Elbow_V(const POINT& a, const POINT& b, int w);

// The inner points a' and b' of a radial connector.
std::array<POINT, 2> radial_Inner(const POINT& a, const CanvasVector& da, const POINT& b,
                                  const CanvasVector& db);
// One cubic segment from a to b through a' at a third and b' at two thirds.
PointList radial_Curve(const POINT& a, const CanvasVector& da, const POINT& b, const CanvasVector& db);
// r(p): the truncated distance from the origin.
LONG radius_Of(const POINT& p);

// The closed outlines of the wave and concave boxes, offset by (ox, oy), with k a third of the rounding.
PointList wave(const CanvasRect& r, LONG ox, LONG oy, LONG k);
PointList concave(const CanvasRect& r, LONG ox, LONG oy, LONG k);

}  // namespace TavGraph::shapes
