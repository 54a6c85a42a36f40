// The GDI+ device: poly-lines, Béziers, polygons, framed shapes, arcs, paths, pixels and fills.
#include <algorithm>
#include <cmath>
#include <vector>

#include "TavCommon/metafile/CGdiPlusDevice.h"
#include "platform/text/text.h"

namespace {

template <class P>
std::vector<GpPoint> points(const P* pts, DWORD n) {
    // A null pointer gives an empty list whatever n says, and the drawing methods return at once
    // on an empty list.
    std::vector<GpPoint> out(pts ? n : 0);
    for (DWORD i = 0; i < out.size(); ++i)
        out[i] = {static_cast<INT>(pts[i].x), static_cast<INT>(pts[i].y)};
    return out;
}

// Puts the corners in order, since GDI accepts them either way round: left 30 and right 10 give X
// 10 and Width 20.
GpRect normalised(const RECTL* r) {
    return {std::min(r->left, r->right), std::min(r->top, r->bottom), std::abs(sub_Long(r->right, r->left)),
            std::abs(sub_Long(r->bottom, r->top))};
}

}  // namespace

// Shared by the eight line and Bézier methods below. While a path is open the points are added to
// it and nothing is drawn; otherwise they are drawn at once, provided there is a pen.
void CGdiPlusDevice::poly_Lines(std::vector<GpPoint> pts, bool to, bool bezier) {
    if (pts.empty()) return;
    // Taken before the insertion below, which may move the vector's storage. It becomes the
    // current position at the end, even if nothing could be drawn, so a following "To" call
    // continues from there.
    const GpPoint last = pts.back();
    // The "To" forms start at the current position, which becomes the first point.
    if (to) pts.insert(pts.begin(), GpPoint{position_.x, position_.y});
    const INT n = static_cast<INT>(pts.size());
    if (GpPath* path = open_Path()) {
        if (bezier) {
            // A Bézier chain has one start point and three more per curve, so 4, 7 or 10 points
            // are valid. PolyBezierTo with 3 points reaches 4 through the inserted position; other
            // counts are skipped.
            if (n >= 4 && (n - 1) % 3 == 0) path_->check(GdipAddPathBeziersI(path, pts.data(), n));
        } else {
            path_->check(GdipAddPathLine2I(path, pts.data(), n));
        }
    } else if (GpGraphics* g = graphics(); g && has_Pen()) {
        if (bezier) {
            if (n >= 4 && (n - 1) % 3 == 0) check(GdipDrawBeziersI(g, pen_->obj, pts.data(), n));
        } else if (n >= 2) {
            check(GdipDrawLinesI(g, pen_->obj, pts.data(), n));
        }
    }
    set_Position(last);
}

void CGdiPlusDevice::Polyline(const POINTL* p, DWORD n) {
    poly_Lines(points(p, n), false, false);
}
void CGdiPlusDevice::Polyline16(const POINTS* p, DWORD n) {
    poly_Lines(points(p, n), false, false);
}
void CGdiPlusDevice::PolylineTo(const POINTL* p, DWORD n) {
    poly_Lines(points(p, n), true, false);
}
void CGdiPlusDevice::PolylineTo16(const POINTS* p, DWORD n) {
    poly_Lines(points(p, n), true, false);
}
void CGdiPlusDevice::PolyBezier(const POINTL* p, DWORD n) {
    poly_Lines(points(p, n), false, true);
}
void CGdiPlusDevice::PolyBezierTo(const POINTL* p, DWORD n) {
    poly_Lines(points(p, n), true, true);
}
void CGdiPlusDevice::PolyBezier16(const POINTS* p, DWORD n) {
    poly_Lines(points(p, n), false, true);
}
void CGdiPlusDevice::PolyBezierTo16(const POINTS* p, DWORD n) {
    poly_Lines(points(p, n), true, true);
}

// The brush is used before the pen so that the outline lies on top of the fill. The current
// position moves to the last point in both the path and the drawing branch.
void CGdiPlusDevice::polygon(const std::vector<GpPoint>& pts) {
    if (pts.empty()) return;
    const INT n = static_cast<INT>(pts.size());
    if (GpPath* path = open_Path()) {
        // A path takes a polygon from 3 points up, while direct drawing below accepts 2, which
        // gives a line.
        if (n >= 3) path_->check(GdipAddPathPolygonI(path, pts.data(), n));
    } else if (GpGraphics* g = graphics(); g && n >= 2) {
        if (has_Brush()) check(GdipFillPolygonI(g, brush_->brush.obj, pts.data(), n, fill_Mode()));
        if (has_Pen()) {
            check(GdipDrawPolygonI(g, pen_->obj, pts.data(), n));
        } else if (has_Brush()) {
            // Without a pen a solid fill still gets a thin outline of its own colour, as GDI draws it.
            GpBrushType type;
            ARGB color;
            if (GdipGetBrushType(brush_->brush.obj, &type) == Ok && type == BrushTypeSolidColor &&
                GdipGetSolidFillColor(static_cast<GpSolidFill*>(brush_->brush.obj), &color) == Ok) {
                GpPen* pen = nullptr;
                // This pen is temporary and is deleted right after use; pen_ stays empty.
                if (check(GdipCreatePen1(color, 1, UnitWorld, &pen)) == Ok) {
                    check(GdipDrawPolygonI(g, pen, pts.data(), n));
                    GdipDeletePen(pen);
                }
            }
        }
    }
    set_Position(pts.back());
}

void CGdiPlusDevice::Polygon(const POINTL* p, DWORD n) {
    polygon(points(p, n));
}
void CGdiPlusDevice::Polygon16(const POINTS* p, DWORD n) {
    polygon(points(p, n));
}

namespace {

// Joins polygons into groups that return to the group's first point between them, so that one alternate fill
// of a group gives the alternate fill of its polygons together.
void join_Polygons(const std::vector<GpPoint>& pts, const DWORD* counts, DWORD polys,
                   std::vector<GpPoint>& out, std::vector<INT>& groups) {
    // start and count refer to the closed list, not to the input points. x0 to y1 are the bounding
    // box used to find flat and overlapping polygons.
    struct Poly {
        size_t start, count;
        INT x0, y0, x1, y1;
    };
    std::vector<GpPoint> closed;
    std::vector<Poly> list;
    size_t at = 0;
    for (DWORD i = 0; i < polys; ++i) {
        // The count is cut to the points that are left, so counts adding up to more than the list
        // cannot read past its end.
        const size_t c = std::min<size_t>(counts[i], pts.size() - std::min(at, pts.size()));
        // Nothing is lost by not advancing here: the count is either 0 itself or the points have
        // already run out.
        if (c == 0) continue;
        Poly p{closed.size(), c, pts[at].X, pts[at].Y, pts[at].X, pts[at].Y};
        for (size_t k = 0; k < c; ++k) {
            const GpPoint& q = pts[at + k];
            closed.push_back(q);
            p.x0 = std::min(p.x0, q.X), p.y0 = std::min(p.y0, q.Y), p.x1 = std::max(p.x1, q.X),
            p.y1 = std::max(p.y1, q.Y);
        }
        // Polygons are closed explicitly, because inside a group GDI+ closes just the group as a
        // whole. A triangle given as 3 points is stored as 4; one that already ends where it began
        // is left alone.
        if (pts[at + c - 1].X != pts[at].X || pts[at + c - 1].Y != pts[at].Y) {
            closed.push_back(pts[at]);
            ++p.count;
        }
        list.push_back(p);
        at += counts[i];
    }
    // The comparisons are strict, so boxes that merely touch along an edge do not overlap.
    auto overlaps = [](const Poly& a, const Poly& b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    };
    size_t i = 0;
    while (i < list.size()) {
        // The link from this point to a later polygon is walked out and back. Alternate filling
        // counts crossings, and two crossings of the same line cancel, so the links leave no mark
        // on the fill.
        const GpPoint s = closed[list[i].start];
        const size_t groupStart = out.size();
        auto append = [&](const Poly& p) {
            out.insert(out.end(), closed.begin() + p.start, closed.begin() + p.start + p.count);
        };
        append(list[i]);
        // Two triangles of 4 stored points each make one group of 4 + 1 + 4 = 9 points, the single
        // one being the return to the group's start.
        size_t next = i + 1;
        while (next < list.size()) {
            const Poly& p = list[next];
            if (p.x1 > p.x0 && p.y1 > p.y0) {
                out.push_back(s);
                append(p);
                ++next;
                continue;
            }
            // A flat polygon joins only together with the polygons up to the first later one it overlaps.
            size_t k = next + 1;
            while (k < list.size() && !overlaps(list[k], p))
                ++k;
            // With no overlapping polygon to come, the group ends before the flat one, which then
            // opens the next group. The first polygon of a group is appended without this test, so
            // the outer loop moves on every time.
            if (k == list.size()) break;
            for (size_t j = next; j <= k; ++j) {
                out.push_back(s);
                append(list[j]);
            }
            next = k + 1;
        }
        // The group sizes add up to the length of out, which lets poly_Poly step through the
        // joined points with them alone.
        groups.push_back(static_cast<INT>(out.size() - groupStart));
        i = next;
    }
}

}  // namespace

// counts splits pts into consecutive runs, one for each figure. A run is cut short if the points
// end early, and the figures after it are dropped. isPolygon selects closed, filled figures;
// without it the runs are open lines that never use the brush.
void CGdiPlusDevice::poly_Poly(const std::vector<GpPoint>& pts, const DWORD* counts, DWORD polys,
                               bool isPolygon) {
    if (pts.empty() || !counts) return;
    if (GpPath* path = open_Path()) {
        size_t at = 0;
        for (DWORD i = 0; i < polys && at < pts.size(); ++i) {
            const INT c = static_cast<INT>(std::min<size_t>(counts[i], pts.size() - at));
            // Each run is added as a figure of its own, and runs too short for their kind are
            // skipped while the offset still moves past them.
            if (isPolygon && c >= 3)
                path_->check(GdipAddPathPolygonI(path, pts.data() + at, c));
            else if (!isPolygon && c >= 1)
                path_->check(GdipAddPathLine2I(path, pts.data() + at, c));
            at += counts[i];
        }
    } else if (GpGraphics* g = graphics()) {
        if (!isPolygon) {
            size_t at = 0;
            for (DWORD i = 0; has_Pen() && i < polys && at < pts.size(); ++i) {
                const INT c = static_cast<INT>(std::min<size_t>(counts[i], pts.size() - at));
                if (c >= 2) check(GdipDrawLinesI(g, pen_->obj, pts.data() + at, c));
                at += counts[i];
            }
        } else {
            // The fill of all the polygons comes before the first outline, so a later polygon's
            // fill cannot cover an earlier one's border.
            if (has_Brush()) {
                if (fillMode_ == WINDING) {
                    // One path of all polygons, so that the winding rule sees holes as GDI does.
                    CGpPath all;
                    GpPath* made = nullptr;
                    if (check(GdipCreatePath(FillModeWinding, &made)) == Ok) {
                        all.reset(made);
                        size_t at = 0;
                        for (DWORD i = 0; i < polys && at < pts.size(); ++i) {
                            const INT c = static_cast<INT>(std::min<size_t>(counts[i], pts.size() - at));
                            if (c >= 2) all.check(GdipAddPathPolygonI(all.obj, pts.data() + at, c));
                            at += counts[i];
                        }
                        check(GdipFillPath(g, brush_->brush.obj, all.obj));
                    }
                } else {
                    std::vector<GpPoint> joined;
                    std::vector<INT> groups;
                    // For the alternate rule the polygons are merged into as few point lists as
                    // possible: filled one by one, an inner polygon would be painted over instead
                    // of leaving a hole.
                    join_Polygons(pts, counts, polys, joined, groups);
                    size_t at = 0;
                    for (INT c : groups) {
                        if (c >= 2)
                            check(GdipFillPolygonI(g, brush_->brush.obj, joined.data() + at, c,
                                                   FillModeAlternate));
                        at += c;
                    }
                }
            }
            // The outlines are drawn from the original points, not the joined ones, because the
            // links between the polygons would show as lines.
            if (has_Pen()) {
                size_t at = 0;
                for (DWORD i = 0; i < polys && at < pts.size(); ++i) {
                    const INT c = static_cast<INT>(std::min<size_t>(counts[i], pts.size() - at));
                    if (c >= 2) check(GdipDrawPolygonI(g, pen_->obj, pts.data() + at, c));
                    at += counts[i];
                }
            }
        }
    }
    set_Position(pts.back());
}

void CGdiPlusDevice::PolyPolygon(const POINTL* p, DWORD total, const DWORD* c, DWORD n) {
    poly_Poly(points(p, total), c, n, true);
}
void CGdiPlusDevice::PolyPolygon16(const POINTS* p, DWORD total, const DWORD* c, DWORD n) {
    poly_Poly(points(p, total), c, n, true);
}
void CGdiPlusDevice::PolyPolyline(const POINTL* p, DWORD total, const DWORD* c, DWORD n) {
    poly_Poly(points(p, total), c, n, false);
}
void CGdiPlusDevice::PolyPolyline16(const POINTS* p, DWORD total, const DWORD* c, DWORD n) {
    poly_Poly(points(p, total), c, n, false);
}

// Translates the GDI point types into GDI+ ones, builds a temporary path from them, and either
// adds that to the open path or strokes it. It does not fill.
void CGdiPlusDevice::poly_Draw(const std::vector<GpPoint>& pts, const BYTE* types) {
    if (pts.empty() || !types) return;
    std::vector<BYTE> t(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        // The close flag is a separate bit that can accompany a line or curve point. PT_LINETO
        // with PT_CLOSEFIGURE is 3 in GDI and becomes 0x81 in GDI+.
        const BYTE close = (types[i] & PT_CLOSEFIGURE) ? PathPointTypeCloseSubpath : 0;
        switch (types[i] & ~PT_CLOSEFIGURE) {
            case PT_LINETO:
                t[i] = PathPointTypeLine | close;
                break;
            case PT_BEZIERTO:
                t[i] = PathPointTypeBezier | close;
                break;
            case PT_MOVETO:
                // A start point drops the close flag, since a figure is closed at its last point.
                t[i] = PathPointTypeStart;
                break;
            default:
                t[i] = types[i];
                break;
        }
    }
    GpPath* temp = nullptr;
    if (check(GdipCreatePath2I(pts.data(), t.data(), static_cast<INT>(pts.size()), fill_Mode(), &temp)) ==
        Ok) {
        // FALSE keeps the added figures separate; TRUE would join the first of them to the path's
        // last figure with a line.
        if (GpPath* path = open_Path())
            path_->check(GdipAddPathPath(path, temp, FALSE));
        else if (GpGraphics* g = graphics(); g && has_Pen())
            check(GdipDrawPath(g, pen_->obj, temp));
        GdipDeletePath(temp);
    }
    set_Position(pts.back());
}

void CGdiPlusDevice::PolyDraw(const POINTL* p, DWORD n, const BYTE* types) {
    poly_Draw(points(p, n), types);
}
void CGdiPlusDevice::PolyDraw16(const POINTS* p, DWORD n, const BYTE* types) {
    poly_Draw(points(p, n), types);
}

// Like the other framed shapes, it adds the figure to an open path and returns, or fills first and
// then outlines. The current position is left alone.
void CGdiPlusDevice::Rectangle(const RECTL* box) {
    if (!box) return;
    const GpRect r = normalised(box);
    if (GpPath* path = open_Path()) {
        path_->check(GdipAddPathRectangleI(path, r.X, r.Y, r.Width, r.Height));
        return;
    }
    GpGraphics* g = graphics();
    if (!g) return;
    if (has_Brush()) check(GdipFillRectangleI(g, brush_->brush.obj, r.X, r.Y, r.Width, r.Height));
    if (has_Pen()) check(GdipDrawRectangleI(g, pen_->obj, r.X, r.Y, r.Width, r.Height));
}

void CGdiPlusDevice::Ellipse(const RECTL* box) {
    if (!box) return;
    const GpRect r = normalised(box);
    if (GpPath* path = open_Path()) {
        path_->check(GdipAddPathEllipseI(path, r.X, r.Y, r.Width, r.Height));
        return;
    }
    GpGraphics* g = graphics();
    if (!g) return;
    if (has_Brush()) check(GdipFillEllipseI(g, brush_->brush.obj, r.X, r.Y, r.Width, r.Height));
    if (has_Pen()) check(GdipDrawEllipseI(g, pen_->obj, r.X, r.Y, r.Width, r.Height));
}

// Used for shapes that are built as a path of their own, RoundRect and Chord. The caller keeps
// ownership of the path and deletes it afterwards.
void CGdiPlusDevice::fill_Draw(GpPath* path) {
    GpGraphics* g = graphics();
    if (!g || !path) return;
    // The fill mode is set here again because a caller may have created the path with another one,
    // as Chord does.
    GdipSetPathFillMode(path, fill_Mode());
    if (has_Brush()) check(GdipFillPath(g, brush_->brush.obj, path));
    if (has_Pen()) check(GdipDrawPath(g, pen_->obj, path));
}

// Builds the outline clockwise from the top edge as four lines and four quarter arcs. For the box
// 0, 0, 100, 60 with corners of 20 by 10, the top edge runs from (10, 0) to (90, 0) and the right
// edge from (100, 5) to (100, 55).
void CGdiPlusDevice::RoundRect(const RECTL* box, LONG w, LONG h) {
    if (!box) return;
    // In double: the corners and half the corner sizes may each be anywhere in the 32-bit range.
    const double l = std::min(box->left, box->right), r = std::max(box->left, box->right);
    const double t = std::min(box->top, box->bottom), b = std::max(box->top, box->bottom);
    // w and h are integers, so the halves are cut to whole units: a width of 5 gives 2.
    const double w2 = w / 2, h2 = h / 2;
    GpPath* p = nullptr;
    if (check(GdipCreatePath(fill_Mode(), &p)) != Ok) return;
    const REAL fw = static_cast<REAL>(w), fh = static_cast<REAL>(h);
    GdipAddPathLine(p, static_cast<REAL>(l + w2), static_cast<REAL>(t), static_cast<REAL>(r - w2),
                    static_cast<REAL>(t));
    // An arc is given by the box of its full ellipse, hence the whole w and h here and the halves
    // in the lines. Angles run clockwise from the right in GDI+, so 270 is the top and a sweep of
    // 90 ends at the right edge.
    GdipAddPathArc(p, static_cast<REAL>(r - w), static_cast<REAL>(t), fw, fh, 270, 90);
    GdipAddPathLine(p, static_cast<REAL>(r), static_cast<REAL>(t + h2), static_cast<REAL>(r),
                    static_cast<REAL>(b - h2));
    GdipAddPathArc(p, static_cast<REAL>(r - w), static_cast<REAL>(b - h), fw, fh, 0, 90);
    GdipAddPathLine(p, static_cast<REAL>(r - w2), static_cast<REAL>(b), static_cast<REAL>(l + w2),
                    static_cast<REAL>(b));
    GdipAddPathArc(p, static_cast<REAL>(l), static_cast<REAL>(b - h), fw, fh, 90, 90);
    GdipAddPathLine(p, static_cast<REAL>(l), static_cast<REAL>(b - h2), static_cast<REAL>(l),
                    static_cast<REAL>(t + h2));
    GdipAddPathArc(p, static_cast<REAL>(l), static_cast<REAL>(t), fw, fh, 180, 90);
    // Closing the figure makes the last arc meet the first line in a proper join, not in two line
    // ends.
    GdipClosePathFigure(p);
    if (GpPath* path = open_Path())
        path_->check(GdipAddPathPath(path, p, FALSE));
    else
        fill_Draw(p);
    GdipDeletePath(p);
}

// Turns GDI's two radial points into the start angle and sweep that GDI+ wants. The outputs are
// set when it returns true; on false the callers stop before they read them.
bool CGdiPlusDevice::arc_Angles(const RECTL* box, const POINTL* s, const POINTL* e, GpRect& r, float& start,
                                float& sweep) const {
    if (!box || !s || !e) return false;
    // The centre as integer division gives it, summed without overflow.
    const double cx = std::trunc((static_cast<double>(box->left) + box->right) / 2),
                 cy = std::trunc((static_cast<double>(box->top) + box->bottom) / 2);
    // Degrees per radian, 180 / pi.
    const double k = 57.29577791868204;
    // With y growing downwards atan2 already gives clockwise angles, as GDI+ counts them, so no
    // sign change is needed. In a box from 0 to 100, the points (100, 50) and (50, 0) give 0 and
    // -90 degrees.
    const double a = std::atan2(s->y - cy, s->x - cx) * k, b = std::atan2(e->y - cy, e->x - cx) * k;
    double d = b - a;
    // The sign of the sweep carries the direction. For 0 and -90 degrees the difference is -90:
    // counterclockwise keeps it, clockwise makes it 270. Equal angles give -360 or 360, a full
    // ellipse.
    if (arcDirection_ == AD_COUNTERCLOCKWISE) {
        if (d >= 0) d -= 360;
    } else if (d <= 0) {
        d += 360;
    }
    start = static_cast<float>(a);
    sweep = static_cast<float>(d);
    r = normalised(box);
    return true;
}

void CGdiPlusDevice::Arc(const RECTL* box, const POINTL* s, const POINTL* e) {
    GpRect r;
    float a, d;
    if (!arc_Angles(box, s, e, r, a, d)) return;
    // An arc has no interior here, so the brush plays no part, unlike in Pie and Chord.
    if (GpPath* path = open_Path())
        path_->check(GdipAddPathArcI(path, r.X, r.Y, r.Width, r.Height, a, d));
    else if (GpGraphics* g = graphics(); g && has_Pen())
        check(GdipDrawArcI(g, pen_->obj, r.X, r.Y, r.Width, r.Height, a, d));
}

void CGdiPlusDevice::ArcTo(const RECTL* box, const POINTL* s, const POINTL* e) {
    Arc(box, s, e);
}

// The outline consists of the arc and the two radii to the centre; GDI+ adds those radii itself in
// the pie calls.
void CGdiPlusDevice::Pie(const RECTL* box, const POINTL* s, const POINTL* e) {
    GpRect r;
    float a, d;
    if (!arc_Angles(box, s, e, r, a, d)) return;
    if (GpPath* path = open_Path()) {
        path_->check(GdipAddPathPieI(path, r.X, r.Y, r.Width, r.Height, a, d));
        return;
    }
    GpGraphics* g = graphics();
    if (!g) return;
    if (has_Brush()) check(GdipFillPieI(g, brush_->brush.obj, r.X, r.Y, r.Width, r.Height, a, d));
    if (has_Pen()) check(GdipDrawPieI(g, pen_->obj, r.X, r.Y, r.Width, r.Height, a, d));
}

void CGdiPlusDevice::Chord(const RECTL* box, const POINTL* s, const POINTL* e) {
    GpRect r;
    float a, d;
    if (!arc_Angles(box, s, e, r, a, d)) return;
    GpPath* p = nullptr;
    // A private path is needed because GDI+ has no chord call. It is either appended to the open
    // path or handed to fill_Draw, and deleted here in both cases.
    if (check(GdipCreatePath(FillModeAlternate, &p)) != Ok) return;
    GdipAddPathArcI(p, r.X, r.Y, r.Width, r.Height, a, d);
    // The straight segment from the arc's end back to its start.
    INT n = 0;
    GdipGetPointCount(p, &n);
    if (n > 0) {
        // GDI+ stores the arc as Bézier curves, whose first and last points lie on the arc's ends.
        // Reading them back spares computing the ends a second time.
        std::vector<GpPointF> pts(n);
        GdipGetPathPoints(p, pts.data(), n);
        GdipAddPathLine(p, pts.back().X, pts.back().Y, pts.front().X, pts.front().Y);
    }
    if (GpPath* path = open_Path())
        path_->check(GdipAddPathPath(path, p, FALSE));
    else
        fill_Draw(p);
    GdipDeletePath(p);
}

// Draws a line from the current position to the start of the arc and then the arc itself. GDI
// counts these angles counterclockwise, hence the minus before the sine and before both angles
// handed to GDI+.
void CGdiPlusDevice::AngleArc(const POINTL* c, DWORD radius, float start, float sweep) {
    if (!c) return;
    const double k = 0.017453293005625408;
    const double r = radius;
    // Rounded, not truncated: a quarter turn must end on the circle's top, not one unit beside it.
    auto at = [&](double deg) {
        return GpPoint{to_Long(std::round(c->x + r * std::cos(deg * k))),
                       to_Long(std::round(c->y - r * std::sin(deg * k)))};
    };
    // For centre (100, 100), radius 50, start 0 and sweep 90, from is (150, 100) and to is (100,
    // 50). The addition is done in double so that it adds no float rounding.
    const GpPoint from = at(start), to = at(static_cast<double>(start) + sweep);
    const GpPoint line[2] = {{position_.x, position_.y}, from};
    // radius is unsigned, so the subtraction wraps below zero and the cast to INT brings the
    // negative value back: 10 - 20 ends as -10.
    const INT x = static_cast<INT>(c->x - radius), y = static_cast<INT>(c->y - radius),
              d = static_cast<INT>(2 * radius);
    if (GpPath* path = open_Path()) {
        path_->check(GdipAddPathLine2I(path, line, 2));
        path_->check(GdipAddPathArcI(path, x, y, d, d, -start, -sweep));
    } else if (GpGraphics* g = graphics(); g && has_Pen()) {
        check(GdipDrawLinesI(g, pen_->obj, line, 2));
        check(GdipDrawArcI(g, pen_->obj, x, y, d, d, -start, -sweep));
    }
    // The end of the arc becomes the current position whether or not a pen was there to draw it.
    position_ = {to.X, to.Y};
}

void CGdiPlusDevice::SetPixel(LONG x, LONG y, COLORREF color) {
    GpGraphics* g = graphics();
    GpSolidFill* b = nullptr;
    if (!g || check(GdipCreateSolidFill(to_Argb(color), &b)) != Ok) return;
    // The pixel is a filled square of one unit, so it passes through the world transform like
    // other shapes.
    check(GdipFillRectangleI(g, b, x, y, 1, 1));
    GdipDeleteBrush(b);
}

void CGdiPlusDevice::GradientFill(const TRIVERTEX* v, ULONG count, const void* mesh, ULONG meshCount,
                                  ULONG mode) {
    GpGraphics* g = graphics();
    // Gradients are not recorded in a path: while one is open the call does nothing.
    if (!g || open_Path() || !v || !mesh) return;
    auto channel = [](USHORT c) { return static_cast<BYTE>(MulDiv(c, 255, 65280)); };
    // GDI fills gradients without blending: the vertex alpha does not make the fill transparent.
    auto color = [&](const TRIVERTEX& t) {
        return 0xFF000000u | (channel(t.Red) << 16) | (channel(t.Green) << 8) | channel(t.Blue);
    };
    if (mode == GRADIENT_FILL_RECT_H || mode == GRADIENT_FILL_RECT_V) {
        const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
        for (ULONG i = 0; i < meshCount; ++i) {
            // A mesh entry that names a vertex outside the array is skipped and the remaining
            // entries are still drawn.
            if (rects[i].UpperLeft >= count || rects[i].LowerRight >= count) continue;
            const TRIVERTEX &ul = v[rects[i].UpperLeft], &lr = v[rects[i].LowerRight];
            // The rectangle grows by one unit on each side: corners (10, 10) and (30, 20) give X
            // 9, Y 9, width 22 and height 12. The brush is built on the same enlarged rectangle,
            // so the fill stays within one tile of the gradient.
            const GpRect r{add_Long(ul.x, -1), add_Long(ul.y, -1), add_Long(sub_Long(lr.x, ul.x), 2),
                           add_Long(sub_Long(lr.y, ul.y), 2)};
            GpLineGradient* b = nullptr;
            if (check(GdipCreateLineBrushFromRectI(
                    &r, color(ul), color(lr),
                    mode == GRADIENT_FILL_RECT_H ? LinearGradientModeHorizontal : LinearGradientModeVertical,
                    WrapModeTile, &b)) != Ok)
                continue;
            check(GdipFillRectangleI(g, b, r.X, r.Y, r.Width, r.Height));
            GdipDeleteBrush(b);
        }
    } else if (mode == GRADIENT_FILL_TRIANGLE) {
        const auto* tris = static_cast<const GRADIENT_TRIANGLE*>(mesh);
        for (ULONG i = 0; i < meshCount; ++i) {
            const ULONG idx[3] = {tris[i].Vertex1, tris[i].Vertex2, tris[i].Vertex3};
            if (idx[0] >= count || idx[1] >= count || idx[2] >= count) continue;
            const GpPoint pts[3] = {
                {v[idx[0]].x, v[idx[0]].y}, {v[idx[1]].x, v[idx[1]].y}, {v[idx[2]].x, v[idx[2]].y}};
            GpPathGradient* b = nullptr;
            // The clamp mode matters: the brush then paints nothing outside the triangle, so the
            // rectangle filled below does not show as a rectangle.
            if (check(GdipCreatePathGradientI(pts, 3, WrapModeClamp, &b)) != Ok) continue;
            ARGB surround[3] = {color(v[idx[0]]), color(v[idx[1]]), color(v[idx[2]])};
            // GDI+ takes the count by address, hence a variable and not a constant.
            INT n = 3;
            GdipSetPathGradientSurroundColorsWithCount(b, surround, &n);
            TRIVERTEX centre{};
            // GDI+ needs a centre colour too; the mean of the three corners makes the blend run
            // evenly. The sum is formed in int, so three full 16-bit channels do not overflow
            // before the division.
            centre.Red = static_cast<USHORT>((v[idx[0]].Red + v[idx[1]].Red + v[idx[2]].Red) / 3);
            centre.Green = static_cast<USHORT>((v[idx[0]].Green + v[idx[1]].Green + v[idx[2]].Green) / 3);
            centre.Blue = static_cast<USHORT>((v[idx[0]].Blue + v[idx[1]].Blue + v[idx[2]].Blue) / 3);
            centre.Alpha = static_cast<USHORT>((v[idx[0]].Alpha + v[idx[1]].Alpha + v[idx[2]].Alpha) / 3);
            GdipSetPathGradientCenterColor(b, color(centre));
            GpRect r{};
            GdipGetPathGradientRectI(b, &r);
            // The bounding box is widened by one unit on each side so that rounding does not cut
            // off the triangle's edge.
            check(GdipFillRectangleI(g, b, add_Long(r.X, -1), add_Long(r.Y, -1), add_Long(r.Width, 2),
                                     add_Long(r.Height, 2)));
            GdipDeleteBrush(b);
        }
    }
}

// GDI+ has no flood fill, so GDI does the work with a temporary brush. The global qualifier on the
// GDI call is needed, as the plain name would find this method instead.
void CGdiPlusDevice::ExtFloodFill(const POINTL* start, COLORREF color, UINT mode) {
    if (!start || !has_Brush()) return;
    GpBrushType type;
    ARGB c = 0;
    if (GdipGetBrushType(brush_->brush.obj, &type) != Ok) return;
    // A GDI solid brush needs one colour: a solid fill gives its own, a hatch its background.
    // Texture brushes have no such colour and end the call.
    if (type == BrushTypeSolidColor)
        GdipGetSolidFillColor(static_cast<GpSolidFill*>(brush_->brush.obj), &c);
    else if (type == BrushTypeHatchFill)
        GdipGetHatchBackgroundColor(static_cast<GpHatch*>(brush_->brush.obj), &c);
    else
        return;
    HDC dc = GetDC();
    if (!dc) return;
    // An ARGB value holds red in the higher bits and COLORREF in the lowest, so the channels are
    // taken apart and put together again. 0xFF102030 becomes RGB(0x10, 0x20, 0x30), and the alpha
    // is dropped.
    HBRUSH b = CreateSolidBrush(RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
    HGDIOBJ old = ::SelectObject(dc, b);
    ::ExtFloodFill(dc, start->x, start->y, color, mode);
    ::SelectObject(dc, old);
    // The old brush is selected back first because GDI cannot delete one that is still selected.
    // The DC is handed back last, after its final use.
    DeleteObject(b);
    ReleaseDC(dc);
}

// Paths.

void CGdiPlusDevice::BeginPath() {
    // A path left over from an earlier call is thrown away, so figures from two path brackets do
    // not mix.
    drop_Path();
    auto path = std::make_shared<CGpPath>();
    GpPath* p = nullptr;
    // If creation fails, path_ still gets its wrapper, but with no GDI+ path inside.
    if (path->check(GdipCreatePath(fill_Mode(), &p)) == Ok) path->reset(p);
    path_ = path;
}

void CGdiPlusDevice::CloseFigure() {
    if (GpPath* p = open_Path()) path_->check(GdipClosePathFigure(p));
}

void CGdiPlusDevice::EndPath() {
    // Marks the path as ended but keeps it, because FinishPath, FlattenPath and WidenPath still
    // work on it.
    if (path_) path_->ended = true;
}

void CGdiPlusDevice::AbortPath() {
    drop_Path();
}

// Bit 1 of flags strokes, bit 2 fills, and bit 16 makes the path the clip region. Clipping
// excludes the other two. mode is a GDI region mode and matters for clipping alone.
void CGdiPlusDevice::FinishPath(DWORD flags, int mode) {
    GpPath* p = open_Path();
    if (!p) return;
    GpGraphics* g = graphics();
    if (g && (flags & 16)) {
        // Indexed by the region mode, RGN_AND = 1 to RGN_COPY = 5. Entry 0 is just a filler so
        // that no subtraction is needed, and modes outside the range replace the clip.
        static const CombineMode modes[] = {CombineModeReplace, CombineModeIntersect, CombineModeUnion,
                                            CombineModeXor,     CombineModeExclude,   CombineModeReplace};
        check(GdipSetClipPath(g, p, mode >= RGN_AND && mode <= RGN_COPY ? modes[mode] : CombineModeReplace));
    } else if (g) {
        // With both bits set, as in 3, the fill comes first and the stroke covers its edge.
        if ((flags & 2) && has_Brush()) check(GdipFillPath(g, brush_->brush.obj, p));
        if ((flags & 1) && has_Pen()) check(GdipDrawPath(g, pen_->obj, p));
    }
    // A path is used once: it is dropped even when there was no graphics object to draw on.
    drop_Path();
}

void CGdiPlusDevice::FlattenPath() {
    // Curves become line segments that stray from the curve by at most about a quarter of a unit.
    if (GpPath* p = open_Path()) path_->check(GdipFlattenPath(p, nullptr, 0.25f));
}

void CGdiPlusDevice::WidenPath() {
    // The path is replaced by the outline of the stroke the current pen would make. Without a pen
    // it stays as it is.
    if (GpPath* p = open_Path(); p && has_Pen()) path_->check(GdipWidenPath(p, pen_->obj, nullptr, 0.25f));
}

// Draws a ready list of points without touching the open path or the current position. The types
// go to GDI+ as they are, so they must be GDI+ path types and not the PT_ values that PolyDraw
// takes. The flags mean the same as in FinishPath, but there is no clip bit.
void CGdiPlusDevice::DrawPathPoints(const GpPoint* pts, const BYTE* types, INT count, DWORD flags) {
    GpGraphics* g = graphics();
    GpPath* p = nullptr;
    if (!g || check(GdipCreatePath2I(pts, types, count, fill_Mode(), &p)) != Ok) return;
    if ((flags & 2) && has_Brush()) check(GdipFillPath(g, brush_->brush.obj, p));
    if ((flags & 1) && has_Pen()) check(GdipDrawPath(g, pen_->obj, p));
    GdipDeletePath(p);
}
