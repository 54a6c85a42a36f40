// Lines, shapes and paths of device contexts.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/internal.h"

using namespace gdi::detail;

namespace {

// Turns GDI drawing calls into figure lists, and those into metafile records, path points or cairo
// fills and strokes. A typical call finds its context, writes a record if the context has a
// recorder, builds a Shape in logical coordinates and passes it to draw, which appends it to an
// open path or paints it. Paths are kept in device coordinates, and to_Cairo accepts both kinds. A
// path is opened by BeginPath and finished by EndPath; after that it can be painted, flattened,
// read or turned into a clip. The "To" calls start at the context's current position and move it
// to their end.
constexpr double KAPPA = 0.5522847498307936;

// A figure list in logical coordinates with GDI point types.
struct Shape {
    // pts and types run in parallel, one type byte for each point; add keeps them the same length.
    std::vector<PointD> pts;
    std::vector<BYTE> types;
    void move(PointD p) { add(p, PT_MOVETO); }
    void line(PointD p) { add(p, PT_LINETO); }
    // Takes two control points and the end point. The curve starts at whatever point was added
    // before it.
    void bezier(PointD a, PointD b, PointD c) {
        add(a, PT_BEZIERTO);
        add(b, PT_BEZIERTO);
        add(c, PT_BEZIERTO);
    }
    void close() {
        // Closing sets a flag on the last point and adds no point, so the line back to the start
        // is implied.
        if (!types.empty()) types.back() |= PT_CLOSEFIGURE;
    }
    void add(PointD p, BYTE t) {
        pts.push_back(p);
        types.push_back(t);
    }
};

PointD pt(const POINT& p) {
    return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

// Elliptic arc from parameter a to b (radians, counterclockwise on a y-down screen) as Bézier segments.
void add_Arc(Shape& s, double cx, double cy, double rx, double ry, double a, double sweep, bool connect) {
    // The sine is subtracted because y grows downwards, which makes growing angles run
    // counterclockwise on the screen. d is the derivative of this function and gives the tangents.
    auto at = [&](double t) { return PointD{cx + rx * std::cos(t), cy - ry * std::sin(t)}; };
    auto d = [&](double t) { return PointD{-rx * std::sin(t), -ry * std::cos(t)}; };
    // One segment covers at most a quarter turn, where a Bézier follows the ellipse closely. A
    // sweep of 100 degrees gives 2 segments of 50. The small subtraction keeps a full turn at 4
    // when rounding lands just above, and a zero sweep still gets one segment.
    const int n = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (M_PI / 2) - 1e-9)));
    const double step = sweep / n;
    PointD p0 = at(a);
    // Connecting draws a line from the previous point to the start of the arc, as ArcTo, Pie and
    // AngleArc need; otherwise a new figure begins.
    if (connect)
        s.line(p0);
    else
        s.move(p0);
    for (int i = 0; i < n; ++i) {
        const double t0 = a + i * step, t1 = t0 + step;
        // Length of the control arms relative to the tangent, about 0.5523 for a quarter turn. It
        // turns negative with a clockwise step, so the same formula serves both directions.
        const double k = 4.0 / 3.0 * std::tan(step / 4);
        PointD p3 = at(t1), d0 = d(t0), d1 = d(t1);
        s.bezier({p0.x + k * d0.x, p0.y + k * d0.y}, {p3.x - k * d1.x, p3.y - k * d1.y}, p3);
        p0 = p3;
    }
}

struct Box {
    // Left, top, right and bottom in logical units, with l <= r and t <= b once make_Box has built
    // it.
    double l, t, r, b;
};

// Normalises a box; at one device pixel per unit the right and bottom edges are excluded, as GDI draws them.
Box make_Box(const Dc& dc, int l, int t, int r, int b) {
    Box x{static_cast<double>(std::min(l, r)), static_cast<double>(std::min(t, b)),
          static_cast<double>(std::max(l, r)), static_cast<double>(std::max(t, b))};
    const cairo_matrix_t m = dc.toDevice();
    // Applies to compatible graphics mode at a scale of 1 or -1 without rotation. There a box from
    // 10 to 20 becomes 10 to 19, so that its outline runs through the last included pixel.
    if (dc.s.gmode == GM_COMPATIBLE && std::abs(std::abs(m.xx) - 1) < 1e-9 &&
        std::abs(std::abs(m.yy) - 1) < 1e-9 && m.xy == 0 && m.yx == 0) {
        // A box without extent is left alone, which keeps r from falling below l.
        if (x.r > x.l) x.r -= 1;
        if (x.b > x.t) x.b -= 1;
    }
    return x;
}

// The arc parameters of GDI's Arc family: angles of the radials through the two points.
void arc_Angles(const Dc& dc, const Box& bx, int xs, int ys, int xe, int ye, double& start, double& sweep) {
    const double cx = (bx.l + bx.r) / 2, cy = (bx.t + bx.b) / 2;
    // The lower limit keeps a flat box from causing a division by zero below.
    const double rx = std::max((bx.r - bx.l) / 2, 1e-9), ry = std::max((bx.b - bx.t) / 2, 1e-9);
    // Dividing by the radii maps the ellipse to a unit circle, which yields the parameter add_Arc
    // expects and not the angle on the screen. In a box of 200 by 100 at the origin, the point
    // (200, 0) becomes (1, 1), a parameter of 45 degrees.
    start = std::atan2(-(ys - cy) / ry, (xs - cx) / rx);
    const double end = std::atan2(-(ye - cy) / ry, (xe - cx) / rx);
    sweep = end - start;
    if (dc.s.arcDir == AD_COUNTERCLOCKWISE) {
        // Brings the sweep to the sign of the arc direction. From 90 degrees to 0 the raw sweep is
        // -90: counterclockwise it becomes 270, clockwise it stays. Radials that coincide give a
        // full turn, not an empty arc.
        while (sweep <= 1e-12)
            sweep += 2 * M_PI;
    } else {
        while (sweep >= -1e-12)
            sweep -= 2 * M_PI;
    }
}

void add_Ellipse(Shape& s, const Box& b) {
    const double cx = (b.l + b.r) / 2, cy = (b.t + b.b) / 2, rx = (b.r - b.l) / 2, ry = (b.b - b.t) / 2;
    // Starts at the rightmost point and makes a full turn of four segments.
    add_Arc(s, cx, cy, rx, ry, 0, 2 * M_PI, false);
    s.close();
}

void add_Rect(Shape& s, const Box& b) {
    s.move({b.l, b.t});
    s.line({b.r, b.t});
    s.line({b.r, b.b});
    s.line({b.l, b.b});
    s.close();
}

// Device points of a shape (with the half-pixel offset that puts GDI coordinates on pixel centres).
void to_Cairo(cairo_t* cr, const Dc& dc, const std::vector<PointD>& pts, const std::vector<BYTE>& types,
              bool logical) {
    const cairo_matrix_t m = dc.toDevice();
    auto dev = [&](const PointD& p) {
        // Points of a finished path were transformed when they were added, so they pass logical as
        // false; a second transform would misplace them.
        PointD d = logical ? apply(m, p.x, p.y) : p;
        return PointD{d.x + 0.5, d.y + 0.5};
    };
    for (size_t i = 0; i < pts.size(); ++i) {
        const BYTE t = types[i] & ~PT_CLOSEFIGURE;
        // A curve takes three entries at once, hence the extra i += 2. An incomplete group at the
        // end is drawn as lines instead of reading past the list.
        if (t == PT_BEZIERTO && i + 2 < pts.size()) {
            PointD a = dev(pts[i]), b = dev(pts[i + 1]), c = dev(pts[i + 2]);
            if (!cairo_has_current_point(cr)) cairo_move_to(cr, a.x, a.y);
            cairo_curve_to(cr, a.x, a.y, b.x, b.y, c.x, c.y);
            i += 2;
        } else {
            PointD a = dev(pts[i]);
            // cairo has no current point at the start of a path, so a leading line point acts as a
            // move.
            if (t == PT_MOVETO || !cairo_has_current_point(cr))
                cairo_move_to(cr, a.x, a.y);
            else
                cairo_line_to(cr, a.x, a.y);
        }
        // After a curve i stands on its end point, which is where the close flag of a curve is
        // carried.
        if (types[i] & PT_CLOSEFIGURE) cairo_close_path(cr);
    }
}

void append_Path(Dc& dc, const Shape& s) {
    // The transform in force now is applied, so later changes to it do not move points already in
    // the path.
    const cairo_matrix_t m = dc.toDevice();
    for (size_t i = 0; i < s.pts.size(); ++i) {
        dc.s.path.pts.push_back(apply(m, s.pts[i].x, s.pts[i].y));
        dc.s.path.types.push_back(s.types[i]);
    }
}

// Draws a shape: into the open path, or filled (when `fill`) and outlined. A box to fill, when given, is
// filled by whole pixels instead of the shape.
BOOL draw(Dc& dc, const Shape& s, bool fill, const Box* fillBox = nullptr) {
    // While a path is open nothing is painted, and fill is ignored; the brush and pen come into
    // play when the finished path is used.
    if (dc.s.path.active) {
        append_Path(dc, s);
        return TRUE;
    }
    // A metafile context has no surface. Its caller has already written the record, so there is
    // nothing left to do.
    if (dc.kind == Dc::Meta) return TRUE;
    Painter p(dc);
    if (!p) return TRUE;
    // The box is filled on its own path. That path is dropped afterwards, or the stroke below
    // would outline it as well, and clearing fill prevents a second fill with the shape.
    if (fill && fillBox && dc.s.brush) {
        add_BoxPath(p.cr(), dc, fillBox->l, fillBox->t, fillBox->r, fillBox->b);
        fill_Path(dc, p.cr(), *dc.s.brush);
        cairo_new_path(p.cr());
        fill = false;
    }
    to_Cairo(p.cr(), dc, s.pts, s.types, true);
    // The fill comes first so that the outline lies on top of it. Both use the same path, so
    // fill_Path has to leave it in place for the stroke.
    if (fill && dc.s.brush) fill_Path(dc, p.cr(), *dc.s.brush);
    if (dc.s.pen) stroke_Path(dc, p.cr(), *dc.s.pen);
    return TRUE;
}

// Metafile bounds of logical points, widened by the pen.
void bounds_Of(Dc& dc, const std::vector<PointD>& pts) {
    double pad = 1;
    // Half of a wide geometric pen lies outside the points, plus one unit of margin: width 10
    // gives a pad of 6. Other pens get a pad of 1.
    if (dc.s.pen && dc.s.pen->geometric() && dc.s.pen->width > 1) pad = dc.s.pen->width / 2.0 + 1;
    add_LogicalBounds(dc, pts.data(), pts.size(), pad);
}

// True when both coordinates of all n points lie within -32768..32767, so that the casts to SHORT
// in the record writers lose nothing.
bool fits16(const POINT* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i].x < -32768 || p[i].x > 32767 || p[i].y < -32768 || p[i].y > 32767) return false;
    return true;
}

// Records a point list as a 16-bit record when every point fits, else as a 32-bit one.
void record_Points(Dc& dc, DWORD type32, DWORD type16, const POINT* p, size_t n) {
    std::vector<PointD> lp;
    for (size_t i = 0; i < n; ++i)
        lp.push_back(pt(p[i]));
    std::vector<BYTE> body;
    RECTL bounds{};
    const bool small = fits16(p, n);
    // The body is a 16-byte bounds rectangle, the count at offset 16 and the points from offset
    // 20. Three points take 16 + 4 + 12 = 32 bytes in the short form and 44 in the long one. The
    // bounds are written as zeros here.
    body.resize(sizeof(RECTL) + 4 + n * (small ? 4 : 8));
    std::memcpy(body.data(), &bounds, sizeof(bounds));
    DWORD c = static_cast<DWORD>(n);
    std::memcpy(body.data() + 16, &c, 4);
    for (size_t i = 0; i < n; ++i) {
        if (small) {
            POINTS s{static_cast<SHORT>(p[i].x), static_cast<SHORT>(p[i].y)};
            std::memcpy(body.data() + 20 + i * 4, &s, 4);
        } else {
            POINTL l{p[i].x, p[i].y};
            std::memcpy(body.data() + 20 + i * 8, &l, 8);
        }
    }
    const size_t at = record(dc, small ? type16 : type32, body.data(), body.size());
    bounds_Of(dc, lp);
    (void)at;
}

// Joins the points by lines. With moveFirst the first point opens a new figure, without it the
// list continues an existing one.
Shape shape_Of(const POINT* p, size_t n, bool moveFirst) {
    Shape s;
    for (size_t i = 0; i < n; ++i) {
        if (i == 0 && moveFirst)
            s.move(pt(p[i]));
        else
            s.line(pt(p[i]));
    }
    return s;
}

void set_Position(Dc& dc, const POINT& p) {
    dc.s.pos = p;
}

// The figure of the "To" operations starts at the current position.
Shape from_Position(const Dc& dc) {
    Shape s;
    // The current position becomes entry 0, so points added by the caller start at index 1.
    s.move(pt(dc.s.pos));
    return s;
}

}  // namespace

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
    auto dc = find_Dc(hdc);
    if (!dc) return FALSE;
    // Must be read before the position is replaced further down.
    if (old) *old = dc->s.pos;
    if (dc->rec) {
        EMRPOINTREC rec{{}, {x, y}};
        record_Struct(*dc, EMR_MOVETOEX, rec);
    }
    dc->s.pos = {x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    auto dc = find_Dc(hdc);
    if (!dc) return FALSE;
    Shape s = from_Position(*dc);
    s.line({static_cast<double>(x), static_cast<double>(y)});
    if (dc->rec) {
        EMRPOINTREC rec{{}, {x, y}};
        record_Struct(*dc, EMR_LINETO, rec);
        // s holds both ends of the line, so the bounds cover the starting position too.
        bounds_Of(*dc, s.pts);
    }
    if (dc->s.path.active) {
        // Continuing a figure adds only the new point.
        const bool fresh = dc->s.path.types.empty() || dc->s.path.types.back() & PT_CLOSEFIGURE;
        Shape t;
        if (fresh) t.move(s.pts[0]);
        t.line(s.pts[1]);
        append_Path(*dc, t);
    } else {
        draw(*dc, s, false);
    }
    // Set after the shape was built, since from_Position needs the old position.
    set_Position(*dc, {x, y});
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* p, int n) {
    auto dc = find_Dc(hdc);
    // Fewer than two points make no line, and the test also turns away a negative count before it
    // is used as a size. The current position is neither used nor changed.
    if (!dc || !p || n < 2) return FALSE;
    if (dc->rec) record_Points(*dc, EMR_POLYLINE, EMR_POLYLINE16, p, n);
    return draw(*dc, shape_Of(p, n, true), false);
}

BOOL PolylineTo(HDC hdc, const POINT* p, DWORD n) {
    auto dc = find_Dc(hdc);
    if (!dc || !p || n < 1) return FALSE;
    if (dc->rec) record_Points(*dc, EMR_POLYLINETO, EMR_POLYLINETO16, p, n);
    Shape s = from_Position(*dc);
    for (DWORD i = 0; i < n; ++i)
        s.line(pt(p[i]));
    if (dc->s.path.active && !dc->s.path.types.empty() && !(dc->s.path.types.back() & PT_CLOSEFIGURE)) {
        s.pts.erase(s.pts.begin());
        s.types.erase(s.types.begin());
    }
    draw(*dc, s, false);
    // The last point becomes the starting position of the next "To" call.
    set_Position(*dc, p[n - 1]);
    return TRUE;
}

BOOL PolyBezier(HDC hdc, const POINT* p, DWORD n) {
    auto dc = find_Dc(hdc);
    // One start point plus three for each curve, so 4, 7 or 10 points are valid and 5 is refused
    // before a record is written.
    if (!dc || !p || n < 4 || (n - 1) % 3) return FALSE;
    if (dc->rec) record_Points(*dc, EMR_POLYBEZIER, EMR_POLYBEZIER16, p, n);
    Shape s;
    s.move(pt(p[0]));
    for (DWORD i = 1; i + 2 < n; i += 3)
        s.bezier(pt(p[i]), pt(p[i + 1]), pt(p[i + 2]));
    return draw(*dc, s, false);
}

BOOL PolyBezierTo(HDC hdc, const POINT* p, DWORD n) {
    auto dc = find_Dc(hdc);
    // The current position serves as the start point, so the count is a plain multiple of three:
    // 3, 6, 9.
    if (!dc || !p || n < 3 || n % 3) return FALSE;
    if (dc->rec) record_Points(*dc, EMR_POLYBEZIERTO, EMR_POLYBEZIERTO16, p, n);
    Shape s = from_Position(*dc);
    for (DWORD i = 0; i + 2 < n; i += 3)
        s.bezier(pt(p[i]), pt(p[i + 1]), pt(p[i + 2]));
    if (dc->s.path.active && !dc->s.path.types.empty() && !(dc->s.path.types.back() & PT_CLOSEFIGURE)) {
        s.pts.erase(s.pts.begin());
        s.types.erase(s.types.begin());
    }
    draw(*dc, s, false);
    set_Position(*dc, p[n - 1]);
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* p, int n) {
    auto dc = find_Dc(hdc);
    if (!dc || !p || n < 2) return FALSE;
    if (dc->rec) record_Points(*dc, EMR_POLYGON, EMR_POLYGON16, p, n);
    Shape s = shape_Of(p, n, true);
    // The closing side comes from the flag; the first point need not be repeated at the end.
    s.close();
    return draw(*dc, s, true);
}

namespace {

// Shared body of PolyPolygon and PolyPolyline, whose count arrays differ in type (INT and DWORD).
// p holds the points of the figures one after another, and counts tells where each one ends.
template <class Count>
BOOL poly_Poly(HDC hdc, const POINT* p, const Count* counts, DWORD polys, bool polygon) {
    auto dc = find_Dc(hdc);
    if (!dc || !p || !counts || polys == 0) return FALSE;
    size_t total = 0;
    for (DWORD i = 0; i < polys; ++i) {
        // Also catches negative INT counts before they are added to the unsigned total. The whole
        // array is checked before a record is written or a point is read.
        if (counts[i] < 2) return FALSE;
        total += counts[i];
    }
    if (dc->rec) {
        const bool small = fits16(p, total);
        // Bounds take the first 16 bytes, the number of figures is at 16, the number of points at
        // 20, the counts from 24 and the points after them. Two figures of 3 and 4 short points
        // need 24 + 8 + 28 = 60 bytes.
        std::vector<BYTE> body(16 + 8 + polys * 4 + total * (small ? 4 : 8));
        DWORD np = polys, nt = static_cast<DWORD>(total);
        std::memcpy(body.data() + 16, &np, 4);
        std::memcpy(body.data() + 20, &nt, 4);
        for (DWORD i = 0; i < polys; ++i) {
            DWORD c = static_cast<DWORD>(counts[i]);
            std::memcpy(body.data() + 24 + i * 4, &c, 4);
        }
        BYTE* out = body.data() + 24 + polys * 4;
        for (size_t i = 0; i < total; ++i) {
            if (small) {
                POINTS s{static_cast<SHORT>(p[i].x), static_cast<SHORT>(p[i].y)};
                std::memcpy(out + i * 4, &s, 4);
            } else {
                std::memcpy(out + i * 8, &p[i], 8);
            }
        }
        DWORD type = polygon ? (small ? EMR_POLYPOLYGON16 : EMR_POLYPOLYGON)
                             : (small ? EMR_POLYPOLYLINE16 : EMR_POLYPOLYLINE);
        record(*dc, type, body.data(), body.size());
        std::vector<PointD> lp;
        for (size_t i = 0; i < total; ++i)
            lp.push_back(pt(p[i]));
        bounds_Of(*dc, lp);
    }
    // The figures are gathered into one shape and drawn together, so the fill rule sees their
    // overlaps. Drawing them one by one would fill areas that should stay open as holes.
    Shape s;
    size_t at = 0;
    for (DWORD i = 0; i < polys; ++i) {
        Shape f = shape_Of(p + at, counts[i], true);
        if (polygon) f.close();
        s.pts.insert(s.pts.end(), f.pts.begin(), f.pts.end());
        s.types.insert(s.types.end(), f.types.begin(), f.types.end());
        at += counts[i];
    }
    return draw(*dc, s, polygon);
}

}  // namespace

BOOL PolyPolygon(HDC hdc, const POINT* p, const INT* counts, int polys) {
    // The sign is tested before the cast, because -1 would turn into a huge DWORD.
    return polys > 0 ? poly_Poly(hdc, p, counts, static_cast<DWORD>(polys), true) : FALSE;
}

BOOL PolyPolyline(HDC hdc, const POINT* p, const DWORD* counts, DWORD lines) {
    return poly_Poly(hdc, p, counts, lines, false);
}

BOOL PolyDraw(HDC hdc, const POINT* p, const BYTE* types, int n) {
    auto dc = find_Dc(hdc);
    if (!dc || !p || !types || n <= 0) return FALSE;
    // Check the type sequence first: Béziers come in threes.
    for (int i = 0; i < n; ++i) {
        const BYTE t = types[i] & ~PT_CLOSEFIGURE;
        if (t == PT_BEZIERTO) {
            // A curve needs three Bézier types in a row, each possibly carrying the close flag.
            // to_Cairo steps through them in threes and depends on this.
            if (i + 2 >= n || (types[i + 1] & ~PT_CLOSEFIGURE) != PT_BEZIERTO ||
                (types[i + 2] & ~PT_CLOSEFIGURE) != PT_BEZIERTO)
                return FALSE;
            i += 2;
        } else if (t != PT_LINETO && t != PT_MOVETO) {
            return FALSE;
        }
    }
    if (dc->rec) {
        // Count at offset 16, points from 20, then one type byte for each point.
        std::vector<BYTE> body(20 + n * 8 + n);
        DWORD c = static_cast<DWORD>(n);
        std::memcpy(body.data() + 16, &c, 4);
        std::memcpy(body.data() + 20, p, n * 8);
        std::memcpy(body.data() + 20 + n * 8, types, n);
        // Pads the body to a multiple of 4 bytes: 3 points give 20 + 24 + 3 = 47, rounded up to
        // 48.
        body.resize((body.size() + 3) & ~size_t(3));
        record(*dc, EMR_POLYDRAW, body.data(), body.size());
        std::vector<PointD> lp;
        for (int i = 0; i < n; ++i)
            lp.push_back(pt(p[i]));
        bounds_Of(*dc, lp);
    }
    // The current position comes first, so a list that opens with a line or curve has a starting
    // point; one that opens with a move replaces it.
    Shape s = from_Position(*dc);
    for (int i = 0; i < n; ++i)
        s.add(pt(p[i]), types[i]);
    draw(*dc, s, false);
    set_Position(*dc, p[n - 1]);
    return TRUE;
}

namespace {

void record_Box(Dc& dc, DWORD type, int l, int t, int r, int b) {
    EMRRECTREC rec{{}, {l, t, r, b}};
    record_Struct(dc, type, rec);
    // Two opposite corners suffice, because add_LogicalBounds only needs points that span the box.
    std::vector<PointD> pts{{double(l), double(t)}, {double(r), double(b)}};
    bounds_Of(dc, pts);
}

// PS_INSIDEFRAME keeps a wide pen inside the box.
Box inside(const Dc& dc, Box b) {
    const auto& pen = dc.s.pen;
    if (pen && (pen->style & PS_STYLE_MASK) == PS_INSIDEFRAME && pen->geometric() && pen->width > 1) {
        const double h = pen->width / 2.0;
        // Moves each side inwards by half the pen width. The std::max keeps a small box from
        // turning inside out: 10 to 14 with a pen of 6 would become 13 to 11 and is held at 13 to
        // 13.
        b = {b.l + h, b.t + h, std::max(b.l + h, b.r - h), std::max(b.t + h, b.b - h)};
    }
    return b;
}

}  // namespace

// Adds a logical box to the cairo path in device space. Without rotation it covers whole pixels,
// so neighbouring boxes that share an edge neither overlap nor leave a gap.
void gdi::detail::add_BoxPath(cairo_t* cr, const Dc& dc, double l, double t, double r, double b) {
    const cairo_matrix_t m = dc.toDevice();
    const PointD a = apply(m, l, t), c = apply(m, r, b);
    if (m.xy == 0 && m.yx == 0 && std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(c.x) &&
        std::isfinite(c.y)) {
        // Pixel i is inside when its centre is: edge <= i < next edge. The tolerance keeps an edge computed
        // a hair past a whole number on it.
        auto edge = [](double d) { return std::ceil(std::clamp(d, -1e9, 1e9) - 1e-7); };
        // A mirrored transform swaps the corners, so they are put in order first.
        const double x0 = edge(std::min(a.x, c.x)), x1 = edge(std::max(a.x, c.x));
        const double y0 = edge(std::min(a.y, c.y)), y1 = edge(std::max(a.y, c.y));
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        return;
    }
    // Under rotation or shear the box is a parallelogram, so its four corners are transformed
    // separately. They get the same half-pixel offset as in to_Cairo, to line up with the outline.
    const PointD p[4] = {a, apply(m, r, t), c, apply(m, l, b)};
    cairo_move_to(cr, p[0].x + 0.5, p[0].y + 0.5);
    for (int i = 1; i < 4; ++i)
        cairo_line_to(cr, p[i].x + 0.5, p[i].y + 0.5);
    cairo_close_path(cr);
}

BOOL Rectangle(HDC hdc, int l, int t, int r, int b) {
    auto dc = find_Dc(hdc);
    if (!dc) return FALSE;
    if (dc->rec) record_Box(*dc, EMR_RECTANGLE, l, t, r, b);
    Shape s;
    // At one pixel per unit, a rectangle from 0 to 10 becomes a box from 0 to 9. The fill covers
    // pixels 0 to 8 and the outline runs through pixels 0 and 9.
    const Box box = inside(*dc, make_Box(*dc, l, t, r, b));
    add_Rect(s, box);
    // The fill takes whole pixels as opaque text cells do, so that both tile alike.
    return draw(*dc, s, true, &box);
}

BOOL Ellipse(HDC hdc, int l, int t, int r, int b) {
    auto dc = find_Dc(hdc);
    if (!dc) return FALSE;
    if (dc->rec) record_Box(*dc, EMR_ELLIPSE, l, t, r, b);
    Shape s;
    // No fill box is passed to draw, so the interior is filled from the curve itself.
    add_Ellipse(s, inside(*dc, make_Box(*dc, l, t, r, b)));
    return draw(*dc, s, true);
}

BOOL RoundRect(HDC hdc, int l, int t, int r, int b, int w, int h) {
    auto dc = find_Dc(hdc);
    if (!dc) return FALSE;
    if (dc->rec) {
        EMRROUNDRECT rec{{}, {l, t, r, b}, {w, h}};
        record_Struct(*dc, EMR_ROUNDRECT, rec);
        std::vector<PointD> pts{{double(l), double(t)}, {double(r), double(b)}};
        bounds_Of(*dc, pts);
    }
    Box x = inside(*dc, make_Box(*dc, l, t, r, b));
    // w and h are the full axes of the corner ellipse, so each radius is half of them, limited to
    // half the box. With w = 30 in a box 20 wide the radius is 10, and the corners meet without a
    // straight part.
    const double rw = std::min(std::abs(w) / 2.0, (x.r - x.l) / 2),
                 rh = std::min(std::abs(h) / 2.0, (x.b - x.t) / 2);
    Shape s;
    auto quarter = [&](PointD from, PointD corner, PointD to) {
        // Places each control point KAPPA of the way from an end of the quarter towards the
        // corner, the same curve that add_Arc builds for 90 degrees.
        s.bezier({from.x + KAPPA * (corner.x - from.x), from.y + KAPPA * (corner.y - from.y)},
                 {to.x + KAPPA * (corner.x - to.x), to.y + KAPPA * (corner.y - to.y)}, to);
    };
    // Starts below the top right corner and runs over the top, down the left side and along the
    // bottom. The right side is drawn by closing the figure.
    s.move({x.r, x.t + rh});
    quarter({x.r, x.t + rh}, {x.r, x.t}, {x.r - rw, x.t});
    s.line({x.l + rw, x.t});
    quarter({x.l + rw, x.t}, {x.l, x.t}, {x.l, x.t + rh});
    s.line({x.l, x.b - rh});
    quarter({x.l, x.b - rh}, {x.l, x.b}, {x.l + rw, x.b});
    s.line({x.r - rw, x.b});
    quarter({x.r - rw, x.b}, {x.r, x.b}, {x.r, x.b - rh});
    s.close();
    return draw(*dc, s, true);
}

namespace {

// The values index the table of record types in arc_Shape, so both must keep the same order.
enum class ArcKind { Arc, ArcTo, Chord, Pie };

BOOL arc_Shape(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye, ArcKind kind) {
    auto dc = find_Dc(hdc);
    if (!dc) return FALSE;
    if (dc->rec) {
        static const DWORD types[] = {EMR_ARC, EMR_ARCTO, EMR_CHORD, EMR_PIE};
        EMRARC rec{{}, {l, t, r, b}, {xs, ys}, {xe, ye}};
        record_Struct(*dc, types[static_cast<int>(kind)], rec);
        std::vector<PointD> pts{{double(l), double(t)}, {double(r), double(b)}};
        bounds_Of(*dc, pts);
    }
    Box x = make_Box(*dc, l, t, r, b);
    double start, sweep;
    // The two points only give directions from the centre; they need not lie on the ellipse.
    arc_Angles(*dc, x, xs, ys, xe, ye, start, sweep);
    const double cx = (x.l + x.r) / 2, cy = (x.t + x.b) / 2, rx = (x.r - x.l) / 2, ry = (x.b - x.t) / 2;
    Shape s;
    switch (kind) {
        case ArcKind::Arc:
            add_Arc(s, cx, cy, rx, ry, start, sweep, false);
            break;
        case ArcKind::ArcTo:
            // Starting from the current position adds the line from there to the beginning of the
            // arc.
            s = from_Position(*dc);
            add_Arc(s, cx, cy, rx, ry, start, sweep, true);
            break;
        case ArcKind::Chord:
            add_Arc(s, cx, cy, rx, ry, start, sweep, false);
            s.close();
            break;
        case ArcKind::Pie:
            // The centre opens the figure, add_Arc draws the first radius to the arc, and closing
            // draws the second one back.
            s.move({cx, cy});
            add_Arc(s, cx, cy, rx, ry, start, sweep, true);
            s.close();
            break;
    }
    // Only the closed kinds are filled; Arc and ArcTo are just outlined.
    draw(*dc, s, kind == ArcKind::Chord || kind == ArcKind::Pie);
    if (kind == ArcKind::ArcTo) {
        // add_Arc ends with an end point, so the last entry is the end of the arc and not a
        // control point. The position is held in whole units, hence the rounding.
        const PointD e = s.pts.back();
        dc->s.pos = {clamp_Long(std::round(e.x)), clamp_Long(std::round(e.y))};
    }
    return TRUE;
}

}  // namespace

BOOL Arc(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return arc_Shape(hdc, l, t, r, b, xs, ys, xe, ye, ArcKind::Arc);
}
BOOL ArcTo(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return arc_Shape(hdc, l, t, r, b, xs, ys, xe, ye, ArcKind::ArcTo);
}
BOOL Chord(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return arc_Shape(hdc, l, t, r, b, xs, ys, xe, ye, ArcKind::Chord);
}
BOOL Pie(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return arc_Shape(hdc, l, t, r, b, xs, ys, xe, ye, ArcKind::Pie);
}

// Draws a line to a circular arc given in degrees. A positive sweep runs counterclockwise and a
// negative one clockwise; the arc direction of the context is not consulted.
BOOL AngleArc(HDC hdc, int x, int y, DWORD radius, float start, float sweep) {
    auto dc = find_Dc(hdc);
    if (!dc || radius > 0x7FFFFFFF || !std::isfinite(start) || !std::isfinite(sweep)) return FALSE;
    // Limits the sweep to ten turns either way, which bounds the number of segments. The record
    // below keeps the sweep as it was passed.
    const double a = start * M_PI / 180, d = std::clamp<double>(sweep, -3600, 3600) * M_PI / 180;
    Shape s = from_Position(*dc);
    if (radius > 0 && d != 0)
        add_Arc(s, x, y, radius, radius, a, d, true);
    else
        s.line({x + radius * std::cos(a), y - radius * std::sin(a)});
    if (dc->rec) {
        EMRANGLEARC rec{{}, {x, y}, radius, start, sweep};
        record_Struct(*dc, EMR_ANGLEARC, rec);
        // What is drawn, the line to the arc and the arc: a short arc of a large circle bounds little.
        bounds_Of(*dc, s.pts);
    }
    draw(*dc, s, false);
    const PointD e = s.pts.back();
    dc->s.pos = {clamp_Long(std::round(e.x)), clamp_Long(std::round(e.y))};
    return TRUE;
}

// Fills by drawing a Rectangle with the brush and no pen, which also takes care of recording and
// open paths. For 10 to 20 the call passes 21, make_Box takes it back to 20, and pixels 10 to 19
// are filled at one pixel per unit.
int FillRect(HDC hdc, const RECT* r, HBRUSH brush) {
    auto dc = find_Dc(hdc);
    if (!dc || !r) return 0;
    HGDIOBJ oldBrush = SelectObject(hdc, brush);
    // If the brush cannot be selected nothing has changed yet, so there is nothing to restore.
    if (!oldBrush) return 0;
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
    // Without a pen the rectangle covers left..right-1, so widen it by one to cover the whole rectangle.
    Rectangle(hdc, r->left, r->top, r->right + 1, r->bottom + 1);
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    return 1;
}

int FrameRect(HDC hdc, const RECT* r, HBRUSH brush) {
    if (!r || r->right <= r->left || r->bottom <= r->top) return 0;
    // Four strips one logical unit wide, inside the rectangle. The vertical ones run the full
    // height, so the corners are painted twice.
    RECT sides[4] = {{r->left, r->top, r->right, r->top + 1},
                     {r->left, r->bottom - 1, r->right, r->bottom},
                     {r->left, r->top, r->left + 1, r->bottom},
                     {r->right - 1, r->top, r->right, r->bottom}};
    for (auto& s : sides)
        if (!FillRect(hdc, &s, brush)) return 0;
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* r) {
    return r ? PatBlt(hdc, r->left, r->top, r->right - r->left, r->bottom - r->top, DSTINVERT) : FALSE;
}

// Paths.

namespace {
// Common start of the path calls: looks up the context, hands it back through dc and writes the
// record. The record is written before the callers check the state of the path, so it appears even
// if the call then returns FALSE.
BOOL path_Record(HDC hdc, DWORD type, DcPtr& dc) {
    dc = find_Dc(hdc);
    if (!dc) return FALSE;
    if (dc->rec) {
        // These three records carry a bounds rectangle; the others are written without a body.
        if (type == EMR_FILLPATH || type == EMR_STROKEPATH || type == EMR_STROKEANDFILLPATH) {
            EMRFILLPATH rec{{}, {}};
            record_Struct(*dc, type, rec);
        } else {
            record(*dc, type, nullptr, 0);
        }
    }
    return TRUE;
}
}  // namespace

BOOL BeginPath(HDC hdc) {
    DcPtr dc;
    if (!path_Record(hdc, EMR_BEGINPATH, dc)) return FALSE;
    // A path left over from before is discarded, so BeginPath can be called again to start afresh.
    dc->s.path.clear();
    dc->s.path.active = true;
    return TRUE;
}

BOOL EndPath(HDC hdc) {
    DcPtr dc;
    if (!path_Record(hdc, EMR_ENDPATH, dc)) return FALSE;
    // Ending a path that was not begun is an error, except on a metafile context, where the record
    // itself is the result.
    if (!dc->s.path.active) return dc->kind == Dc::Meta;
    // active means that drawing calls add points; done means that the path is complete and may be
    // used. The calls below test done.
    dc->s.path.active = false;
    dc->s.path.done = true;
    return TRUE;
}

BOOL AbortPath(HDC hdc) {
    DcPtr dc;
    if (!path_Record(hdc, EMR_ABORTPATH, dc)) return FALSE;
    dc->s.path.clear();
    return TRUE;
}

BOOL CloseFigure(HDC hdc) {
    DcPtr dc;
    if (!path_Record(hdc, EMR_CLOSEFIGURE, dc)) return FALSE;
    if (!dc->s.path.active || dc->s.path.types.empty()) return dc->kind == Dc::Meta;
    // Sets the flag on the last point in the path; calling it twice in a row has no further
    // effect.
    dc->s.path.types.back() |= PT_CLOSEFIGURE;
    return TRUE;
}

namespace {

// Bits that are combined with |, as StrokeAndFillPath does.
enum PathUse { UseFill = 1, UseStroke = 2 };

BOOL use_Path(HDC hdc, DWORD type, int use) {
    DcPtr dc;
    if (!path_Record(hdc, type, dc)) return FALSE;
    if (!dc->s.path.done) return dc->kind == Dc::Meta;
    if (dc->kind != Dc::Meta) {
        Painter p(*dc);
        if (p) {
            // Path points are already in device space, hence false.
            to_Cairo(p.cr(), *dc, dc->s.path.pts, dc->s.path.types, false);
            // Filled before stroked so that the outline stays visible, as in draw.
            if ((use & UseFill) && dc->s.brush) fill_Path(*dc, p.cr(), *dc->s.brush);
            if ((use & UseStroke) && dc->s.pen) stroke_Path(*dc, p.cr(), *dc->s.pen);
        }
    }
    // Using a path consumes it, even if the painter could not be set up.
    dc->s.path.clear();
    return TRUE;
}

}  // namespace

BOOL FillPath(HDC hdc) {
    return use_Path(hdc, EMR_FILLPATH, UseFill);
}
BOOL StrokePath(HDC hdc) {
    return use_Path(hdc, EMR_STROKEPATH, UseStroke);
}
BOOL StrokeAndFillPath(HDC hdc) {
    return use_Path(hdc, EMR_STROKEANDFILLPATH, UseFill | UseStroke);
}

BOOL FlattenPath(HDC hdc) {
    DcPtr dc;
    if (!path_Record(hdc, EMR_FLATTENPATH, dc)) return FALSE;
    if (!dc->s.path.done) return dc->kind == Dc::Meta;
    // A one-pixel scratch surface, needed because cairo holds a path only in a context. Nothing is
    // painted on it.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(s);
    to_Cairo(cr, *dc, dc->s.path.pts, dc->s.path.types, false);
    cairo_path_t* flat = cairo_copy_path_flat(cr);
    GdiPath out;
    out.done = true;
    // An element is a header entry followed by its points, and header.length counts both. A line
    // has length 2, with its point at i + 1.
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const auto& d = flat->data[i];
        switch (d.header.type) {
            case CAIRO_PATH_MOVE_TO:
                // Takes off the half pixel that to_Cairo added. Without this the path would shift
                // by half a pixel and get it again when painted.
                out.pts.push_back({flat->data[i + 1].point.x - 0.5, flat->data[i + 1].point.y - 0.5});
                out.types.push_back(PT_MOVETO);
                break;
            case CAIRO_PATH_LINE_TO:
                out.pts.push_back({flat->data[i + 1].point.x - 0.5, flat->data[i + 1].point.y - 0.5});
                out.types.push_back(PT_LINETO);
                break;
            case CAIRO_PATH_CLOSE_PATH:
                // cairo closes with an element of its own, while a GDI path carries a flag on the
                // last point.
                if (!out.types.empty()) out.types.back() |= PT_CLOSEFIGURE;
                break;
            default:
                break;
        }
    }
    cairo_path_destroy(flat);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    // Replaces the curve points by the line points. done was set on out, so the flattened path can
    // be used right away.
    dc->s.path = out;
    return TRUE;
}

BOOL WidenPath(HDC hdc) {
    DcPtr dc;
    if (!path_Record(hdc, EMR_WIDENPATH, dc)) return FALSE;
    // The outline of a stroke cannot be taken from cairo; the path keeps its centre line.
    return dc->s.path.done || dc->kind == Dc::Meta ? TRUE : FALSE;
}

BOOL SelectClipPath(HDC hdc, int mode) {
    auto dc = find_Dc(hdc);
    if (!dc) return FALSE;
    if (dc->rec) {
        EMRDWORD rec{{}, static_cast<DWORD>(mode)};
        record_Struct(*dc, EMR_SELECTCLIPPATH, rec);
    }
    if (!dc->s.path.done) return dc->kind == Dc::Meta;
    // Start values beyond the expected coordinates, so the first point replaces them. Curve
    // control points are included, and since a Bézier stays within the hull of its points the box
    // encloses the curve.
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
    for (auto& p : dc->s.path.pts) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    RegionPtr r = std::make_shared<Region>();
    if (!dc->s.path.pts.empty()) {
        // Limits the coordinates before they become integers, because converting a double that is
        // out of range is undefined.
        const int ix0 = clamp_Long(std::floor(std::max(x0, -1e6))),
                  iy0 = clamp_Long(std::floor(std::max(y0, -1e6)));
        const int ix1 = static_cast<int>(std::ceil(std::min(x1, 1e6))) + 1,
                  iy1 = static_cast<int>(std::ceil(std::min(y1, 1e6))) + 1;
        // Pixels left of or above the surface cannot show, and neither can those beyond its size
        // on Cairo and Memory contexts. Other kinds keep the far edges of the path.
        const int cx0 = std::max(ix0, 0), cy0 = std::max(iy0, 0);
        const int cx1 = dc->kind == Dc::Cairo || dc->kind == Dc::Memory ? std::min(ix1, dc->width) : ix1;
        const int cy1 = dc->kind == Dc::Cairo || dc->kind == Dc::Memory ? std::min(iy1, dc->height) : iy1;
        r = region_FromShape(cx0, cy0, cx1 - cx0, cy1 - cy0, [&](cairo_t* cr) {
            // The polygon fill mode of the context decides whether overlapping figures leave holes
            // in the clip.
            cairo_set_fill_rule(cr,
                                dc->s.fill == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
            to_Cairo(cr, *dc, dc->s.path.pts, dc->s.path.types, false);
            cairo_fill(cr);
        });
    }
    // The region is built by now and no longer needs the points, so the path can be dropped before
    // the clip is combined. An empty path passes on an empty region.
    dc->s.path.clear();
    return combine_Clip(*dc, r->rgn, mode) != ERROR;
}

// Copies the finished path out in logical coordinates and leaves it in place. A count of 0 asks
// for the number of points; a smaller buffer than that gives -1 and nothing is copied.
int GetPath(HDC hdc, POINT* pts, BYTE* types, int count) {
    auto dc = find_Dc(hdc);
    if (!dc || !dc->s.path.done) return -1;
    const int n = static_cast<int>(dc->s.path.pts.size());
    if (count == 0) return n;
    if (count < n || !pts || !types) return -1;
    // Points are stored in device space, so the inverse of the current transform leads back. If
    // the transform was changed after the path was drawn, the results differ from the coordinates
    // passed in then.
    cairo_matrix_t inv = dc->toDevice();
    // A transform that flattens the plane has no inverse, so no logical points can be given.
    if (cairo_matrix_invert(&inv) != CAIRO_STATUS_SUCCESS) return -1;
    for (int i = 0; i < n; ++i) {
        PointD p = apply(inv, dc->s.path.pts[i].x, dc->s.path.pts[i].y);
        pts[i] = {clamp_Long(std::round(p.x)), clamp_Long(std::round(p.y))};
        types[i] = dc->s.path.types[i];
    }
    return n;
}
