// GDI+ graphics, matrices, paths, regions, clipping, pens, brushes and vector drawing over cairo.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/gdiplus_internal.h"

using namespace gdi::detail;

namespace {

// An ARGB value holds alpha in its top byte, then red, green and blue. Each 8-bit channel is
// divided by 255, so 0x80FF0000 becomes red 1.0 with alpha 128/255, about 0.5. cairo takes
// straight components here, so the colours are not scaled by alpha first.
void rgba(cairo_t* cr, ARGB c) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          (c >> 24) / 255.0);
}

// The product applies first to a point and then the second matrix, which is cairo's own argument
// order. Scaling by 2 and then translating by 10 sends 1 to 12, while the reverse order sends it
// to 22. The transform chains below rely on this order.
cairo_matrix_t multiply(const cairo_matrix_t& first, const cairo_matrix_t& then) {
    cairo_matrix_t r;
    cairo_matrix_multiply(&r, &first, &then);
    return r;
}

// Prepending makes x act on points before m does, appending makes it act after. With m a
// translation by 10 and x a scale by 2, the point 1 goes to 12 when x is prepended and to 22 when
// it is appended.
void apply_Order(cairo_matrix_t& m, const cairo_matrix_t& x, GpMatrixOrder order) {
    m = order == MatrixOrderPrepend ? multiply(x, m) : multiply(m, x);
}

// Gives device pixels per page unit, before the page scale. At 96 dpi one inch is 96 pixels, 72
// points are 72 * 96/72 = 96 and 25.4 millimetres are also 96. Units without a case, such as
// pixels, count as one device pixel.
double page_Factor(GpUnit unit, double dpi) {
    switch (unit) {
        case UnitPoint:
            return dpi / 72.0;
        case UnitInch:
            return dpi;
        case UnitDocument:
            return dpi / 300.0;
        case UnitMillimeter:
            return dpi / 25.4;
        default:
            return 1.0;
    }
}

// Elliptic arc in GDI+ terms: angles in degrees, clockwise on a y-down device, measured geometrically.
void add_Arc(GpPath& p, double x, double y, double w, double h, double start, double sweep, bool connect) {
    const double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
    sweep = std::clamp(sweep, -360.0, 360.0);
    // Turns a geometric angle into the parameter of the ellipse equation; the two differ unless
    // the ellipse is a circle. With rx 100 and ry 50, 45 degrees becomes atan2(2, 1), about 63.4
    // degrees, and the point (44.7, 44.7) then lies on the 45 degree ray.
    auto param = [&](double deg) {
        const double t = deg * M_PI / 180.0;
        double phi = std::atan2(rx * std::sin(t), ry * std::cos(t));
        // atan2 answers within half a turn of zero, so whole turns are added back until phi is
        // next to t. Without this a start of 300 degrees would come back as a negative angle and
        // the sweep would lose its length.
        phi += 2 * M_PI * std::round((t - phi) / (2 * M_PI));
        return phi;
    };
    const double a = param(start);
    // A full turn is set directly from the start, so that both ends meet at the same point. The
    // two lines after it keep the end on the side that the sign of the sweep asks for, which lets
    // total carry the drawing direction.
    double b = std::abs(sweep) >= 360 ? a + (sweep > 0 ? 2 * M_PI : -2 * M_PI) : param(start + sweep);
    if (sweep > 0 && b < a) b += 2 * M_PI;
    if (sweep < 0 && b > a) b -= 2 * M_PI;
    auto at = [&](double f) {
        return PointF{static_cast<REAL>(cx + rx * std::cos(f)), static_cast<REAL>(cy + ry * std::sin(f))};
    };
    const double total = b - a;
    // One cubic covers at most a quarter turn, which keeps the error of the approximation small.
    // On a circle, 100 degrees takes 2 pieces and 360 takes 4; the 1e-9 stops rounding from making
    // a fifth. A zero sweep still yields one piece, with all its points in one place.
    const int n = std::max(1, static_cast<int>(std::ceil(std::abs(total) / (M_PI / 2) - 1e-9)));
    const double step = total / n;
    PointF p0 = at(a);
    // With connect the arc continues an open figure by a straight line from its last point. If the
    // path is empty or its figure has ended, the first arc point opens a new figure instead.
    if (connect && !p.startNew && !p.pts.empty())
        p.add(p0.X, p0.Y, PathPointTypeLine);
    else
        p.add(p0.X, p0.Y, PathPointTypeStart);
    for (int i = 0; i < n; ++i) {
        // k is the usual handle length for a cubic that follows an arc, about 0.5523 for a quarter
        // turn. It takes the sign of step, so a negative sweep bends the control points the other
        // way without a separate case.
        const double t0 = a + i * step, t1 = t0 + step, k = 4.0 / 3.0 * std::tan(step / 4);
        PointF p3 = at(t1);
        const double d0x = -rx * std::sin(t0), d0y = ry * std::cos(t0), d1x = -rx * std::sin(t1),
                     d1y = ry * std::cos(t1);
        p.add(static_cast<REAL>(p0.X + k * d0x), static_cast<REAL>(p0.Y + k * d0y), PathPointTypeBezier);
        p.add(static_cast<REAL>(p3.X - k * d1x), static_cast<REAL>(p3.Y - k * d1y), PathPointTypeBezier);
        p.add(p3.X, p3.Y, PathPointTypeBezier);
        p0 = p3;
    }
}

// Adds four corners as a figure of its own. The last edge comes from the close flag, so the first
// corner is not repeated, and the path is left ready for a new figure.
void add_Rect(GpPath& p, double x, double y, double w, double h) {
    p.startNew = true;
    p.add(static_cast<REAL>(x), static_cast<REAL>(y), PathPointTypeStart);
    p.line(static_cast<REAL>(x + w), static_cast<REAL>(y));
    p.line(static_cast<REAL>(x + w), static_cast<REAL>(y + h));
    p.line(static_cast<REAL>(x), static_cast<REAL>(y + h));
    p.close();
}

void add_Ellipse(GpPath& p, double x, double y, double w, double h) {
    p.startNew = true;
    add_Arc(p, x, y, w, h, 0, 360, false);
    p.close();
}

// Builds a path of straight edges from integer points. The first point gets the start type, and
// closing marks the last point instead of adding a copy of the first.
GpPath polyline(const GpPoint* pts, INT n, bool closed) {
    GpPath p;
    for (INT i = 0; i < n; ++i)
        p.add(static_cast<REAL>(pts[i].X), static_cast<REAL>(pts[i].Y),
              i ? PathPointTypeLine : PathPointTypeStart);
    if (closed) p.close();
    return p;
}

// Strokes the path already on cr and keeps it there. The save and restore pair confines the
// changes to source, width, dash and matrix. cr must already have the world-to-device matrix,
// because the pen width is measured through it.
void stroke(cairo_t* cr, GpGraphics& g, const GpPen& pen) {
    cairo_save(cr);
    // A pen brush takes precedence over the plain colour. The source has to be set before the
    // hairline case resets the matrix, since cairo ties a pattern to the user space in force when
    // it becomes the source.
    if (pen.brush)
        gp_SetSource(cr, g, *pen.brush);
    else
        rgba(cr, pen.color);
    double w = pen.width;
    // A pen of width 0 (or thinner than a device pixel) draws the thinnest line.
    double dx = w, dy = 0, ex = 0, ey = w;
    cairo_user_to_device_distance(cr, &dx, &dy);
    cairo_user_to_device_distance(cr, &ex, &ey);
    // Both axes are measured, as the matrix may scale them differently; the pen counts as thin
    // when even the longer one is under a pixel. Width 0.5 is a hairline at scale 1, but at scale
    // 3 it covers 1.5 pixels and is stroked as given.
    const bool hairline = w <= 0 || std::max(std::hypot(dx, dy), std::hypot(ex, ey)) < 1.0;
    if (hairline) {
        // cairo keeps the current path in device coordinates, so resetting the matrix does not
        // move it. It only makes the width of 1, and any dash lengths, count in device pixels.
        cairo_identity_matrix(cr);
        w = 1;
    }
    cairo_set_line_width(cr, w);
    const bool dashed = pen.dash != DashStyleSolid;
    auto cap = [](int c) {
        switch (c) {
            case LineCapSquare:
                return CAIRO_LINE_CAP_SQUARE;
            case LineCapRound:
                return CAIRO_LINE_CAP_ROUND;
            default:
                return CAIRO_LINE_CAP_BUTT;
        }
    };
    // On a dashed line cairo puts the one cap style at the ends of all dashes, so the dash cap
    // decides there. A solid line takes its cap from the start cap.
    cairo_set_line_cap(
        cr, dashed ? cap(pen.dashCap == DashCapRound ? LineCapRound : LineCapFlat) : cap(pen.startCap));
    switch (pen.join) {
        case LineJoinBevel:
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
            break;
        case LineJoinRound:
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            break;
        default:
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    }
    // cairo expects a miter limit of at least 1, so smaller pen values are raised to that.
    cairo_set_miter_limit(cr, std::max<REAL>(1, pen.miter));
    if (dashed) {
        // Dash patterns are lists of on and off lengths in pen widths, not pixels. A dash of {3,
        // 1} with a pen of width 2 gives 6 on and 2 off.
        static const double d1[] = {3, 1}, d2[] = {1, 1}, d3[] = {3, 1, 1, 1}, d4[] = {3, 1, 1, 1, 1, 1};
        std::vector<double> v;
        switch (pen.dash) {
            case DashStyleDash:
                v.assign(d1, d1 + 2);
                break;
            case DashStyleDot:
                v.assign(d2, d2 + 2);
                break;
            case DashStyleDashDot:
                v.assign(d3, d3 + 4);
                break;
            case DashStyleDashDotDot:
                v.assign(d4, d4 + 6);
                break;
            default:
                v.assign(pen.dashes.begin(), pen.dashes.end());
                break;
        }
        bool any = false;
        // Scales the pattern by the width in use, which is 1 for a hairline, and notes whether any
        // length is above zero.
        for (auto& x : v) {
            x = std::max(0.0, x * w);
            any = any || x > 0;
        }
        // cairo puts a context into an error state when all dash lengths are zero, and later
        // drawing on it would then be lost. Such a pattern is left out and the line comes out
        // solid.
        if (any && !v.empty()) cairo_set_dash(cr, v.data(), static_cast<int>(v.size()), 0);
    }
    cairo_stroke_preserve(cr);
    cairo_restore(cr);
}

enum Op { OpFill = 1, OpStroke = 2 };

// Draws a path given in world units: filled with the brush, then outlined with the pen.
GpStatus draw_Path(GpGraphics* g, const GpPath& path, const GpPen* pen, const GpBrush* brush,
                   GpFillMode fill) {
    if (!g) return InvalidParameter;
    // The painter opens the target and applies the clips here. Its destructor writes the result
    // back, so the drawing is complete when this function returns.
    GpPainter p(*g);
    // A graphics without a surface to paint on is not an error: the call succeeds and draws
    // nothing.
    if (!p) return Ok;
    cairo_t* cr = p.cr();
    cairo_matrix_t m = g->toDevice();
    // In these modes integer coordinates name pixel centres, while cairo puts the centres at half
    // coordinates. The shift is added after all scaling, so it is half a device pixel at any zoom:
    // under an identity transform the point (3, 3) lands on (3.5, 3.5).
    if (g->pixelOffset != PixelOffsetModeHighQuality && g->pixelOffset != PixelOffsetModeHalf) {
        m.x0 += 0.5;
        m.y0 += 0.5;
    }
    // The path points are in world units, so the matrix must be set before they are handed to
    // cairo. The brush and pen set-up below reads the same matrix.
    cairo_set_matrix(cr, &m);
    gp_PathToCairo(cr, path);
    if (brush) {
        cairo_set_fill_rule(cr, fill == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        // A positive widen marks a path that stands for the outline of a stroke. Filling it means
        // stroking its centre line with the brush at that width.
        if (path.widen > 0) {
            GpPen wide;
            wide.width = path.widen;
            wide.join = LineJoinRound;
            cairo_save(cr);
            gp_SetSource(cr, *g, *brush);
            cairo_set_line_width(cr, path.widen);
            cairo_stroke_preserve(cr);
            cairo_restore(cr);
        } else {
            cairo_save(cr);
            gp_SetSource(cr, *g, *brush);
            // The preserve form keeps the path on the context, so the pen can still outline it
            // afterwards.
            cairo_fill_preserve(cr);
            cairo_restore(cr);
        }
    }
    if (pen) stroke(cr, *g, *pen);
    return Ok;
}

}  // namespace

// Appends a point and its type together, so pts and types stay the same length. A pending new
// figure turns any type into a start, which is how callers can use line() for the first point of a
// figure.
void GpPath::add(REAL x, REAL y, BYTE type) {
    if (startNew) type = PathPointTypeStart;
    pts.push_back({x, y});
    types.push_back(type);
    startNew = false;
}
void GpPath::line(REAL x, REAL y) {
    add(x, y, PathPointTypeLine);
}
// Closing sets a flag on the last point and adds no point. The next point opens a new figure; on
// an empty path the flag has nowhere to go and is skipped.
void GpPath::close() {
    if (!types.empty()) types.back() |= PathPointTypeCloseSubpath;
    startNew = true;
}

// Replays the stored points as cairo calls under the matrix now set on cr. It appends to the
// current path and does not clear it first, so a caller that needs an empty path must see to that.
void gp_PathToCairo(cairo_t* cr, const GpPath& path) {
    const size_t n = path.pts.size();
    for (size_t i = 0; i < n; ++i) {
        const BYTE t = path.types[i] & PathPointTypePathTypeMask;
        // A curve uses up three points at once, and the bounds test keeps a cut-off curve from
        // reading past the end; its points become lines instead. Without a current point the first
        // one is a move, whatever its type says.
        if (t == PathPointTypeBezier && i + 2 < n && cairo_has_current_point(cr)) {
            cairo_curve_to(cr, path.pts[i].X, path.pts[i].Y, path.pts[i + 1].X, path.pts[i + 1].Y,
                           path.pts[i + 2].X, path.pts[i + 2].Y);
            i += 2;
        } else if (t == PathPointTypeStart || !cairo_has_current_point(cr)) {
            cairo_move_to(cr, path.pts[i].X, path.pts[i].Y);
        } else {
            cairo_line_to(cr, path.pts[i].X, path.pts[i].Y);
        }
        // After a curve i has moved on to its third point, which is the one that carries the close
        // flag. Testing before the skip would miss a figure that ends in a curve.
        if (path.types[i] & PathPointTypeCloseSubpath) cairo_close_path(cr);
    }
}

// Regions.

GpRegion::GpRegion() : root(std::make_shared<RegionNode>()) {}

// Builds a tree node for the operation, or returns one of the operands when the result is plain,
// which keeps trees small. The result may share nodes with both inputs, so nodes must not be
// changed once they are part of a region; new content goes into new nodes.
RegionNodePtr region_Combine(const RegionNodePtr& a, const RegionNodePtr& b, CombineMode mode) {
    using K = RegionNode::Kind;
    if (mode == CombineModeReplace) return b;
    // Intersecting with the infinite region leaves the other operand, and with an empty one
    // nothing. The first rule matters for clips: a first intersection then yields the bare shape,
    // which simple_Clip can pass straight to cairo.
    if (mode == CombineModeIntersect) {
        if (a->kind == K::Infinite) return b;
        if (b->kind == K::Infinite) return a;
        if (a->kind == K::Empty || b->kind == K::Empty) {
            auto e = std::make_shared<RegionNode>();
            e->kind = K::Empty;
            return e;
        }
    }
    if (mode == CombineModeUnion) {
        if (a->kind == K::Infinite || b->kind == K::Empty) return a;
        if (b->kind == K::Infinite || a->kind == K::Empty) return b;
    }
    // Operand order is kept, because exclude means a without b and complement means b without a.
    auto n = std::make_shared<RegionNode>();
    n->kind = K::Combine;
    n->op = mode;
    n->a = a;
    n->b = b;
    return n;
}

// Returns a transformed tree and leaves the old one as it was, since clones, clips and saved
// states may share its nodes. Shapes and combinations are copied; empty and infinite regions look
// the same under any transform and are returned as they are.
RegionNodePtr region_Transform(const RegionNodePtr& r, const cairo_matrix_t& m) {
    if (!r) return r;
    switch (r->kind) {
        case RegionNode::Shape: {
            auto n = std::make_shared<RegionNode>(*r);
            // Moving the control points is enough for curves as well, because an affine map of a
            // Bézier curve is the curve of the mapped control points.
            for (auto& p : n->path.pts) {
                double x = p.X, y = p.Y;
                cairo_matrix_transform_point(&m, &x, &y);
                p = {static_cast<REAL>(x), static_cast<REAL>(y)};
            }
            // The stroke width follows the length of a mapped horizontal vector. A width of 4
            // under a scale of 2 becomes 8.
            if (n->path.widen > 0) {
                double dx = n->path.widen, dy = 0;
                cairo_matrix_transform_distance(&m, &dx, &dy);
                n->path.widen = static_cast<REAL>(std::hypot(dx, dy));
            }
            return n;
        }
        case RegionNode::Combine: {
            auto n = std::make_shared<RegionNode>(*r);
            n->a = region_Transform(r->a, m);
            n->b = region_Transform(r->b, m);
            return n;
        }
        default:
            return r;
    }
}

// Fills box with left, top, right and bottom and returns whether the region is finite. The box is
// filled in either case. It encloses the region but may be larger, since curves count with their
// control points and the subtracting operations ignore what is cut away.
bool region_Bounds(const RegionNodePtr& r, double box[4]) {
    switch (r->kind) {
        case RegionNode::Empty:
            box[0] = box[1] = box[2] = box[3] = 0;
            return true;
        case RegionNode::Infinite:
            box[0] = box[1] = -4194304;
            box[2] = box[3] = 4194304;
            return false;
        case RegionNode::Shape: {
            if (r->path.pts.empty()) {
                box[0] = box[1] = box[2] = box[3] = 0;
                return true;
            }
            // The box starts inside out, so the first point sets all four sides. The empty path
            // was handled above, as it would have left these extreme values in place.
            box[0] = box[1] = 1e300;
            box[2] = box[3] = -1e300;
            for (auto& p : r->path.pts) {
                box[0] = std::min<double>(box[0], p.X), box[1] = std::min<double>(box[1], p.Y);
                box[2] = std::max<double>(box[2], p.X), box[3] = std::max<double>(box[3], p.Y);
            }
            if (r->path.widen > 0) {
                box[0] -= r->path.widen / 2, box[1] -= r->path.widen / 2, box[2] += r->path.widen / 2,
                    box[3] += r->path.widen / 2;
            }
            return true;
        }
        default: {
            double a[4], b[4];
            // Both sides are measured first, as each operation needs other parts of them. An
            // intersection is finite if either side is, exclude follows a, complement follows b,
            // and union or xor need both sides finite.
            const bool fa = region_Bounds(r->a, a), fb = region_Bounds(r->b, b);
            switch (r->op) {
                case CombineModeIntersect:
                    box[0] = std::max(a[0], b[0]), box[1] = std::max(a[1], b[1]),
                    box[2] = std::min(a[2], b[2]), box[3] = std::min(a[3], b[3]);
                    // Operands that do not meet would give a box with its right side before its
                    // left. It is reduced to zeros, which GdipIsEmptyRegion then reports as empty.
                    if (box[2] < box[0] || box[3] < box[1]) box[0] = box[1] = box[2] = box[3] = 0;
                    return fa || fb;
                case CombineModeExclude:
                    std::copy(a, a + 4, box);
                    return fa;
                case CombineModeComplement:
                    std::copy(b, b + 4, box);
                    return fb;
                default:
                    box[0] = std::min(a[0], b[0]), box[1] = std::min(a[1], b[1]),
                    box[2] = std::max(a[2], b[2]), box[3] = std::max(a[3], b[3]);
                    return fa && fb;
            }
        }
    }
}

// Renders the region as an 8-bit coverage mask whose pixel (0, 0) is the origin of the region's
// coordinates, so clip trees must be in device units here. The surface belongs to the caller, who
// has to destroy it. Empty regions leave it at zero, and sizes below 1 are raised to 1.
cairo_surface_t* gp_RegionMask(const RegionNodePtr& r, int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, std::max(1, w), std::max(1, h));
    cairo_t* cr = cairo_create(s);
    switch (r->kind) {
        case RegionNode::Infinite:
            cairo_paint(cr);
            break;
        case RegionNode::Shape:
            gp_PathToCairo(cr, r->path);
            if (r->path.widen > 0) {
                cairo_set_line_width(cr, r->path.widen);
                cairo_stroke(cr);
            } else {
                cairo_set_fill_rule(
                    cr, r->path.fill == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
                cairo_fill(cr);
            }
            break;
        case RegionNode::Combine: {
            // Both operands are rendered at the full size and merged by a cairo operator, with a
            // as the destination and b as the source. Where a covers 255 and b 0, exclude leaves
            // 255 and complement 0.
            cairo_surface_t* a = gp_RegionMask(r->a, w, h);
            cairo_surface_t* b = gp_RegionMask(r->b, w, h);
            cairo_set_source_surface(cr, a, 0, 0);
            cairo_paint(cr);
            switch (r->op) {
                case CombineModeIntersect:
                    cairo_set_operator(cr, CAIRO_OPERATOR_IN);
                    break;
                case CombineModeUnion:
                    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
                    break;
                case CombineModeXor:
                    cairo_set_operator(cr, CAIRO_OPERATOR_XOR);
                    break;
                case CombineModeExclude:
                    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
                    break;
                case CombineModeComplement:
                    cairo_set_operator(cr, CAIRO_OPERATOR_OUT);
                    break;
                default:
                    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                    break;
            }
            // This source replaces a, and the paint applies the operator chosen above to the whole
            // surface. The operand masks can be destroyed after it, because cairo has finished
            // reading them.
            cairo_set_source_surface(cr, b, 0, 0);
            cairo_paint(cr);
            cairo_surface_destroy(a);
            cairo_surface_destroy(b);
            break;
        }
        default:
            break;
    }
    cairo_destroy(cr);
    return s;
}

namespace {
// A clip that is a chain of intersections of shapes can go straight to cairo.
bool simple_Clip(const RegionNodePtr& r, std::vector<const GpPath*>& shapes) {
    // Collects pointers into the tree, which are valid as long as the caller holds it. Widened
    // shapes are refused because they need a stroke, and cairo clips by fill. On false the list
    // may be partly filled and must not be used.
    if (r->kind == RegionNode::Shape && r->path.widen <= 0) {
        shapes.push_back(&r->path);
        return true;
    }
    // An infinite region limits nothing, so it succeeds without adding a shape. An empty region
    // falls through to false, and its blank mask then hides all drawing.
    if (r->kind == RegionNode::Infinite) return true;
    if (r->kind == RegionNode::Combine && r->op == CombineModeIntersect)
        return simple_Clip(r->a, shapes) && simple_Clip(r->b, shapes);
    return false;
}
}  // namespace

// Graphics.

GpGraphics::~GpGraphics() = default;

// Maps world units to device pixels: the world transform first, then page unit and scale, then the
// base transform taken from the target. At 96 dpi in inches with page scale 1 and a world scale of
// 2, one world unit is 192 pixels before the base applies.
cairo_matrix_t GpGraphics::toDevice() const {
    const double fx = page_Factor(pageUnit, dpiX) * pageScale, fy = page_Factor(pageUnit, dpiY) * pageScale;
    cairo_matrix_t page;
    cairo_matrix_init_scale(&page, fx, fy);
    return multiply(multiply(world, page), base);
}

// The size comes from the image if there is one, otherwise from the device context. It is used as
// the size of region masks.
int GpGraphics::width() const {
    return image ? image->width : (dc ? dc->width : 1);
}
int GpGraphics::height() const {
    return image ? image->height : (dc ? dc->height : 1);
}

// Picks the target, narrows it by the device clip and then by the graphics' own clip, and sets
// antialiasing last. If no target fits, it returns before any of this and the painter tests false.
// A painter lives for one drawing call, and its destructor does the second half of the work.
GpPainter::GpPainter(GpGraphics& g) : g_(g) {
    if (g.image) {
        cr_ = cairo_create(g.image->surface());
    } else if (g.dc && g.dc->kind == Dc::Memory && g.dc->surface()) {
        cr_ = cairo_create(g.dc->surface());
    } else if (g.dc && g.dc->kind == Dc::Cairo && g.dc->external) {
        cr_ = g.dc->external;
        external_ = true;
        // This context belongs to someone else, so its state is saved here and restored in the
        // destructor instead of destroying the context. The path is not part of what cairo saves,
        // hence the explicit cairo_new_path.
        cairo_save(cr_);
        cairo_set_matrix(cr_, &g.dc->externalBase);
        cairo_new_path(cr_);
    } else {
        return;
    }
    if (g.deviceClip) {
        const int n = cairo_region_num_rectangles(g.deviceClip->rgn);
        // All rectangles go into one path before the clip. Clipping after each rectangle would
        // keep just the area common to them all, since cairo clips intersect.
        for (int i = 0; i < n; ++i) {
            cairo_rectangle_int_t c;
            cairo_region_get_rectangle(g.deviceClip->rgn, i, &c);
            cairo_rectangle(cr_, c.x, c.y, c.width, c.height);
        }
        cairo_clip(cr_);
    }
    if (g.clip) {
        std::vector<const GpPath*> shapes;
        if (simple_Clip(g.clip, shapes)) {
            // One clip per shape gives the intersection that simple_Clip recognised. Each shape
            // has its own fill rule, so they cannot be merged into a single path.
            for (const GpPath* p : shapes) {
                gp_PathToCairo(cr_, *p);
                cairo_set_fill_rule(
                    cr_, p->fill == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
                cairo_clip(cr_);
            }
        } else {
            // Clips built with union, xor and the like cannot be expressed as cairo clips. Drawing
            // goes to a temporary group instead, and the destructor puts it on the target through
            // this mask.
            mask_ = gp_RegionMask(g.clip, g.width(), g.height());
            cairo_push_group(cr_);
        }
    }
    const bool aa = g.smoothing == SmoothingModeHighQuality || g.smoothing == SmoothingModeAntiAlias;
    // This must follow cairo_push_group, because the setting then applies inside the group and is
    // undone when the group is popped.
    cairo_set_antialias(cr_, aa ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

// Finishes what the constructor began: puts a masked group on the target, then either hands the
// borrowed context back or writes the pixels home. Without a context there is nothing to finish.
GpPainter::~GpPainter() {
    if (!cr_) return;
    // The drawing functions use the preserve forms and leave their path behind. It has to be
    // cleared by hand, because restoring a borrowed context does not bring back its old path.
    cairo_new_path(cr_);
    if (mask_) {
        cairo_pop_group_to_source(cr_);
        // The mask is in device pixels, so the matrix is reset before it is applied. The group was
        // made the source beforehand and keeps its own placement.
        cairo_identity_matrix(cr_);
        cairo_mask_surface(cr_, mask_, 0, 0);
        cairo_surface_destroy(mask_);
    }
    if (external_) {
        cairo_restore(cr_);
        return;
    }
    cairo_surface_t* target = cairo_get_target(cr_);
    // Pending drawing must reach the pixel memory before it is read below. The target is still
    // used after the context is destroyed, so this relies on the bitmap or device context holding
    // its own reference to the surface.
    cairo_surface_flush(target);
    cairo_destroy(cr_);
    if (g_.image) {
        // Drawing on a bitmap changes its pixels: take them back (straight alpha).
        GpBitmap& b = *g_.image;
        b.resolve();
        b.indices.clear();
        const auto* data = cairo_image_surface_get_data(target);
        const int stride = cairo_image_surface_get_stride(target);
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                // cairo pixels are 32-bit words with colours premultiplied by alpha. Rows must be
                // found through the stride, which can be larger than width * 4.
                const uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
                const uint32_t a = p >> 24;
                uint32_t v = 0;
                if (a) {
                    // Divides alpha out again with rounding. With alpha 128 a stored 64 becomes
                    // (64 * 255 + 64) / 128 = 128. The cap at 255 covers a channel above its
                    // alpha; fully transparent pixels skip the division and are stored as 0.
                    auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
                    v = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
                }
                b.argb[static_cast<size_t>(y) * b.width + x] = v;
            }
    } else if (g_.dc && g_.dc->kind == Dc::Memory) {
        // The context's bitmap stays opaque for GDI's raster operations.
        cairo_surface_t* s = target;
        auto* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                reinterpret_cast<uint32_t*>(data + y * stride)[x] |= 0xFF000000u;
        // The pixels were changed behind cairo's back, so it has to be told before it uses the
        // surface again.
        cairo_surface_mark_dirty(s);
    }
}

// Sets the brush as the source of cr. The final drawing matrix must be in place beforehand, as
// gradients and textures are laid out in world units and hatches use the matrix to get back to
// device pixels.
void gp_SetSource(cairo_t* cr, GpGraphics& g, const GpBrush& brush) {
    switch (brush.type) {
        case BrushTypeSolidColor:
            rgba(cr, static_cast<const GpSolidFill&>(brush).color);
            return;
        case BrushTypeHatchFill: {
            auto& h = static_cast<const GpHatch&>(brush);
            cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
            cairo_t* c = cairo_create(s);
            rgba(c, h.back);
            // SOURCE stores both colours with their own alpha. With the default operator a
            // translucent foreground would be mixed with the background colour below it.
            cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
            cairo_paint(c);
            rgba(c, h.fore);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    // The tests pick the lit pixels of the 8 by 8 tile: the bottom row, the right
                    // column and the two diagonals. Cross and diagonal cross join two of them.
                    // Repeated tiles line up, so the lines run on without a break.
                    const bool hz = y == 7, vt = x == 7, fd = x == y, bd = x + y == 7;
                    bool on = false;
                    switch (h.style) {
                        case HatchStyleHorizontal:
                            on = hz;
                            break;
                        case HatchStyleVertical:
                            on = vt;
                            break;
                        case HatchStyleForwardDiagonal:
                            on = fd;
                            break;
                        case HatchStyleBackwardDiagonal:
                            on = bd;
                            break;
                        case HatchStyleCross:
                            on = hz || vt;
                            break;
                        case HatchStyleDiagonalCross:
                            on = fd || bd;
                            break;
                    }
                    if (on) {
                        cairo_rectangle(c, x, y, 1, 1);
                        cairo_fill(c);
                    }
                }
            cairo_destroy(c);
            cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
            cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
            cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
            // Hatches stay on device pixels, offset by the rendering origin.
            cairo_matrix_t ctm, t;
            cairo_get_matrix(cr, &ctm);
            cairo_matrix_init_translate(&t, -g.originX, -g.originY);
            // A pattern matrix leads from user space to pattern space. Going through the drawing
            // matrix first cancels any zoom or rotation, so a tile pixel stays one device pixel.
            // With originX 3, device column 3 shows tile column 0.
            cairo_matrix_t pm = multiply(ctm, t);
            cairo_pattern_set_matrix(p, &pm);
            cairo_set_source(cr, p);
            cairo_pattern_destroy(p);
            cairo_surface_destroy(s);
            return;
        }
        case BrushTypeTextureFill: {
            auto& t = static_cast<const GpTexture&>(brush);
            auto* bm = dynamic_cast<GpBitmap*>(t.image);
            // An image that is not a bitmap has no surface to repeat, so this leaves the switch
            // and ends with the transparent source at the bottom.
            if (!bm) break;
            cairo_pattern_t* p = cairo_pattern_create_for_surface(bm->surface());
            cairo_pattern_set_extend(
                p, t.wrap == WrapModeClamp
                       ? CAIRO_EXTEND_NONE
                       : (t.wrap == WrapModeTile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_REFLECT));
            cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
            // The brush transform leads from texture to world, while cairo wants the way back,
            // hence the inverse. If there is none, the pattern keeps its identity matrix.
            cairo_matrix_t inv = t.transform;
            if (cairo_matrix_invert(&inv) == CAIRO_STATUS_SUCCESS) cairo_pattern_set_matrix(p, &inv);
            cairo_set_source(cr, p);
            cairo_pattern_destroy(p);
            return;
        }
        case BrushTypeLinearGradient: {
            auto& l = static_cast<const GpLineGradient&>(brush);
            // Starts as a horizontal line along the top edge, and the other modes move one or both
            // ends. For a 100 by 50 rectangle at (0, 0), horizontal runs from (0, 0) to (100, 0)
            // and forward diagonal ends at (100, 50).
            double x0 = l.rect.X, y0 = l.rect.Y, x1 = l.rect.X + l.rect.Width, y1 = l.rect.Y;
            if (l.mode == LinearGradientModeVertical)
                x1 = x0, y1 = l.rect.Y + l.rect.Height;
            else if (l.mode == LinearGradientModeForwardDiagonal)
                y1 = l.rect.Y + l.rect.Height;
            else if (l.mode == LinearGradientModeBackwardDiagonal)
                y0 = l.rect.Y + l.rect.Height;
            cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
            auto stop = [&](double o, ARGB c) {
                cairo_pattern_add_color_stop_rgba(p, o, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                                  (c & 0xFF) / 255.0, (c >> 24) / 255.0);
            };
            stop(0, l.c1);
            stop(1, l.c2);
            // Decides what is painted beyond the two ends: tile starts the gradient again, clamp
            // holds the end colours, and the other modes mirror it.
            cairo_pattern_set_extend(
                p, l.wrap == WrapModeTile
                       ? CAIRO_EXTEND_REPEAT
                       : (l.wrap == WrapModeClamp ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_REFLECT));
            cairo_set_source(cr, p);
            cairo_pattern_destroy(p);
            return;
        }
        case BrushTypePathGradient: {
            auto& pg = static_cast<const GpPathGradient&>(brush);
            const size_t n = pg.pts.size();
            // Fewer than three points enclose no area, so the brush falls back to the transparent
            // source below.
            if (n < 3) break;
            double cx = 0, cy = 0;
            // The centre colour sits at the average of the corner points, not at the middle of
            // their bounding box.
            for (auto& q : pg.pts)
                cx += q.X, cy += q.Y;
            cx /= n, cy /= n;
            auto col = [&](size_t i) {
                // If there are fewer surround colours than points, the last one serves for the
                // rest: one colour for four points colours all corners alike. With no surround
                // colours the centre colour is used and the fill is flat.
                return pg.surround.empty() ? pg.center : pg.surround[std::min(i, pg.surround.size() - 1)];
            };
            auto corner = [](cairo_pattern_t* p, int k, ARGB c) {
                cairo_mesh_pattern_set_corner_color_rgba(p, k, ((c >> 16) & 0xFF) / 255.0,
                                                         ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                                                         (c >> 24) / 255.0);
            };
            cairo_pattern_t* p = cairo_pattern_create_mesh();
            // The shape is painted as a fan of triangles, one per edge, from the centre to two
            // neighbouring points. The modulo joins the last point to the first. Colours are
            // blended between the three corners of each triangle.
            for (size_t i = 0; i < n; ++i) {
                const size_t j = (i + 1) % n;
                cairo_mesh_pattern_begin_patch(p);
                cairo_mesh_pattern_move_to(p, cx, cy);
                cairo_mesh_pattern_line_to(p, pg.pts[i].X, pg.pts[i].Y);
                cairo_mesh_pattern_line_to(p, pg.pts[j].X, pg.pts[j].Y);
                corner(p, 0, pg.center);
                corner(p, 1, col(i));
                corner(p, 2, col(j));
                cairo_mesh_pattern_end_patch(p);
            }
            cairo_set_source(cr, p);
            cairo_pattern_destroy(p);
            return;
        }
    }
    // Brushes that could not be set up end here, so drawing with them leaves no mark instead of
    // using whatever source was set before.
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
}

// Returns an independent copy that the caller owns, or null for a null brush or a type without a
// case. The type field selects the cast, so it must match the real class of the object.
GpBrush* gp_CloneBrush(const GpBrush* b) {
    if (!b) return nullptr;
    switch (b->type) {
        case BrushTypeSolidColor:
            return new GpSolidFill(*static_cast<const GpSolidFill*>(b));
        case BrushTypeHatchFill:
            return new GpHatch(*static_cast<const GpHatch*>(b));
        case BrushTypeLinearGradient:
            return new GpLineGradient(*static_cast<const GpLineGradient*>(b));
        case BrushTypePathGradient:
            return new GpPathGradient(*static_cast<const GpPathGradient*>(b));
        case BrushTypeTextureFill: {
            auto* t = new GpTexture();
            auto* src = static_cast<const GpTexture*>(b);
            t->wrap = src->wrap;
            t->transform = src->transform;
            // A texture disposes its image when it is destroyed, so the copy needs an image of its
            // own. Copying the pointer would dispose the same image twice.
            GdipCloneImage(src->image, &t->image);
            return t;
        }
    }
    return nullptr;
}

// Takes the mapping and resolution from the device context once, at creation. The output pointer
// is cleared before the handle is looked up, so an unknown handle leaves the caller with null.
GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics** graphics) {
    if (!graphics) return InvalidParameter;
    *graphics = nullptr;
    auto dc = find_Dc(hdc);
    if (!dc) return InvalidParameter;
    auto* g = new GpGraphics();
    g->hdc = hdc;
    g->dc = dc;
    g->base = dc->toDevice();
    g->deviceClip = effective_Clip(*dc);
    cairo_matrix_init_identity(&g->world);
    g->dpiX = dc->dpiX;
    g->dpiY = dc->dpiY;
    *graphics = g;
    return Ok;
}

GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
    auto* bm = dynamic_cast<GpBitmap*>(image);
    if (!graphics || !bm) return InvalidParameter;
    if (bm->indexed()) return OutOfMemory;  // as GDI+: no graphics on indexed images
    auto* g = new GpGraphics();
    // The context works on the caller's bitmap, not on a copy, so drawing changes that image. The
    // base transform is the identity because world units map directly to its pixels.
    g->image = bm;
    cairo_matrix_init_identity(&g->base);
    cairo_matrix_init_identity(&g->world);
    *graphics = g;
    return Ok;
}

GpStatus GdipDeleteGraphics(GpGraphics* g) {
    if (!g) return InvalidParameter;
    delete g;
    return Ok;
}

GpStatus GdipGetDC(GpGraphics* g, HDC* hdc) {
    if (!g || !hdc) return InvalidParameter;
    *hdc = g->hdc;
    // A graphics made for an image has no device context to hand out, and the caller gets a null
    // handle with the error.
    return g->hdc ? Ok : GenericError;
}

GpStatus GdipReleaseDC(GpGraphics* g, HDC hdc) {
    return g && hdc == g->hdc ? Ok : InvalidParameter;
}
// Drawing calls complete their painter before they return, so nothing is waiting here to be
// flushed.
GpStatus GdipFlush(GpGraphics* g, INT) {
    return g ? Ok : InvalidParameter;
}

GpStatus GdipGraphicsClear(GpGraphics* g, ARGB color) {
    if (!g) return InvalidParameter;
    GpPainter p(*g);
    if (!p) return Ok;
    // SOURCE stores the colour together with its alpha. Under cairo's default operator a clear
    // colour with alpha 0 would change nothing.
    cairo_set_operator(p.cr(), CAIRO_OPERATOR_SOURCE);
    rgba(p.cr(), color);
    cairo_paint(p.cr());
    return Ok;
}

// Pushes a copy of the settings under a new number. The clip is kept as a pointer to its tree,
// which is enough because later clip changes build new nodes and leave this tree alone.
GpStatus GdipSaveGraphics(GpGraphics* g, GraphicsState* state) {
    if (!g || !state) return InvalidParameter;
    *state = g->nextState++;
    g->saved.push_back({*state, g->world, g->clip, g->pageUnit, g->pageScale, g->smoothing, g->interpolation,
                        g->pixelOffset, g->textHint, g->originX, g->originY});
    return Ok;
}

GpStatus GdipRestoreGraphics(GpGraphics* g, GraphicsState state) {
    if (!g) return InvalidParameter;
    // Searches from the newest state back. Restoring a state also drops the ones saved after it:
    // with 1, 2 and 3 saved, restoring 2 leaves just 1. An unknown number changes nothing and
    // still returns Ok.
    for (size_t i = g->saved.size(); i-- > 0;) {
        if (g->saved[i].id != state) continue;
        const auto& s = g->saved[i];
        g->world = s.world;
        g->clip = s.clip;
        g->pageUnit = s.pageUnit;
        g->pageScale = s.pageScale;
        g->smoothing = s.smoothing;
        g->interpolation = s.interpolation;
        g->pixelOffset = s.pixelOffset;
        g->textHint = s.textHint;
        g->originX = s.originX;
        g->originY = s.originY;
        // This has to come last, because s refers to an element that the resize removes.
        g->saved.resize(i);
        return Ok;
    }
    return Ok;
}

// Defines a setter that stores the value unchecked. Settings with a limited range, such as page
// unit and scale, are written out by hand below.
#define TAV_GP_SET(fn, field, type)          \
    GpStatus fn(GpGraphics* g, type value) { \
        if (!g) return InvalidParameter;     \
        g->field = value;                    \
        return Ok;                           \
    }
#define TAV_GP_GET(fn, field, type)                \
    GpStatus fn(GpGraphics* g, type* value) {      \
        if (!g || !value) return InvalidParameter; \
        *value = g->field;                         \
        return Ok;                                 \
    }
TAV_GP_SET(GdipSetSmoothingMode, smoothing, SmoothingMode)
TAV_GP_GET(GdipGetSmoothingMode, smoothing, SmoothingMode)
TAV_GP_SET(GdipSetInterpolationMode, interpolation, InterpolationMode)
TAV_GP_SET(GdipSetPixelOffsetMode, pixelOffset, PixelOffsetMode)
TAV_GP_SET(GdipSetTextRenderingHint, textHint, TextRenderingHint)
TAV_GP_GET(GdipGetTextRenderingHint, textHint, TextRenderingHint)
TAV_GP_SET(GdipSetTextContrast, textContrast, UINT)
TAV_GP_GET(GdipGetPageUnit, pageUnit, GpUnit)
TAV_GP_GET(GdipGetPageScale, pageScale, REAL)
#undef TAV_GP_SET
#undef TAV_GP_GET

GpStatus GdipSetPageUnit(GpGraphics* g, GpUnit unit) {
    // The page unit is what the world transform leads to, so it cannot be the world unit itself.
    // Values past millimetres have no factor in page_Factor.
    if (!g || unit == UnitWorld || unit > UnitMillimeter) return InvalidParameter;
    g->pageUnit = unit;
    return Ok;
}

GpStatus GdipSetPageScale(GpGraphics* g, REAL scale) {
    // Written as !(scale > 0) so that NaN is refused too. A scale of zero would make toDevice
    // impossible to invert, which GdipGetClip and GdipTransformPoints depend on.
    if (!g || !(scale > 0) || !std::isfinite(scale)) return InvalidParameter;
    g->pageScale = scale;
    return Ok;
}

GpStatus GdipSetRenderingOrigin(GpGraphics* g, INT x, INT y) {
    if (!g) return InvalidParameter;
    g->originX = x;
    g->originY = y;
    return Ok;
}

GpStatus GdipGetRenderingOrigin(GpGraphics* g, INT* x, INT* y) {
    if (!g || !x || !y) return InvalidParameter;
    *x = g->originX;
    *y = g->originY;
    return Ok;
}

GpStatus GdipGetDpiX(GpGraphics* g, REAL* dpi) {
    if (!g || !dpi) return InvalidParameter;
    *dpi = static_cast<REAL>(g->dpiX);
    return Ok;
}

GpStatus GdipGetDpiY(GpGraphics* g, REAL* dpi) {
    if (!g || !dpi) return InvalidParameter;
    *dpi = static_cast<REAL>(g->dpiY);
    return Ok;
}

GpStatus GdipSetWorldTransform(GpGraphics* g, GpMatrix* m) {
    if (!g || !m) return InvalidParameter;
    g->world = m->m;
    return Ok;
}

GpStatus GdipGetWorldTransform(GpGraphics* g, GpMatrix* m) {
    if (!g || !m) return InvalidParameter;
    m->m = g->world;
    return Ok;
}

GpStatus GdipTransformPoints(GpGraphics* g, CoordinateSpace dest, CoordinateSpace src, PointF* pts,
                             INT count) {
    if (!g || !pts || count < 0 || dest < CoordinateSpaceWorld || dest > CoordinateSpaceDevice ||
        src < CoordinateSpaceWorld || src > CoordinateSpaceDevice)
        return InvalidParameter;
    // Each space's transform to device space; world space adds the world transform in front of page space.
    auto to_Device = [g](CoordinateSpace space) {
        // Device space is its own target, hence the identity. For page space the world part is
        // cancelled by putting its inverse in front, which leaves page and base. With inches at 96
        // dpi and a world scale of 2, world gives 192 pixels per unit and page gives 96.
        cairo_matrix_t m;
        cairo_matrix_init_identity(&m);
        if (space == CoordinateSpaceDevice) return m;
        const cairo_matrix_t all = g->toDevice();
        if (space == CoordinateSpaceWorld) return all;
        cairo_matrix_t inverse = g->world;
        if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return all;
        return multiply(inverse, all);
    };
    // Points go from the source space to the device and from there back into the destination
    // space, so one matrix serves for any pair. If the destination has no inverse, the call fails
    // before a point is changed.
    cairo_matrix_t back = to_Device(dest);
    if (cairo_matrix_invert(&back) != CAIRO_STATUS_SUCCESS) return InvalidParameter;
    const cairo_matrix_t m = multiply(to_Device(src), back);
    for (INT i = 0; i < count; ++i) {
        double x = pts[i].X, y = pts[i].Y;
        cairo_matrix_transform_point(&m, &x, &y);
        pts[i] = {static_cast<REAL>(x), static_cast<REAL>(y)};
    }
    return Ok;
}

GpStatus GdipResetWorldTransform(GpGraphics* g) {
    if (!g) return InvalidParameter;
    cairo_matrix_init_identity(&g->world);
    return Ok;
}

GpStatus GdipMultiplyWorldTransform(GpGraphics* g, const GpMatrix* m, GpMatrixOrder order) {
    if (!g || !m) return InvalidParameter;
    apply_Order(g->world, m->m, order);
    return Ok;
}

GpStatus GdipTranslateWorldTransform(GpGraphics* g, REAL dx, REAL dy, GpMatrixOrder order) {
    if (!g) return InvalidParameter;
    cairo_matrix_t t;
    cairo_matrix_init_translate(&t, dx, dy);
    apply_Order(g->world, t, order);
    return Ok;
}

GpStatus GdipScaleWorldTransform(GpGraphics* g, REAL sx, REAL sy, GpMatrixOrder order) {
    if (!g) return InvalidParameter;
    cairo_matrix_t t;
    cairo_matrix_init_scale(&t, sx, sy);
    apply_Order(g->world, t, order);
    return Ok;
}

GpStatus GdipRotateWorldTransform(GpGraphics* g, REAL angle, GpMatrixOrder order) {
    if (!g) return InvalidParameter;
    cairo_matrix_t t;
    // Angles arrive in degrees and cairo takes radians. A positive angle turns the x axis towards
    // the y axis, which looks clockwise when y points down.
    cairo_matrix_init_rotate(&t, angle * M_PI / 180.0);
    apply_Order(g->world, t, order);
    return Ok;
}

// Drawing.

GpStatus GdipDrawLinesI(GpGraphics* g, GpPen* pen, const GpPoint* pts, INT n) {
    if (!g || !pen || !pts || n < 2) return InvalidParameter;
    return draw_Path(g, polyline(pts, n, false), pen, nullptr, FillModeAlternate);
}

GpStatus GdipDrawLineI(GpGraphics* g, GpPen* pen, INT x1, INT y1, INT x2, INT y2) {
    GpPoint p[2] = {{x1, y1}, {x2, y2}};
    return GdipDrawLinesI(g, pen, p, 2);
}

GpStatus GdipDrawBeziersI(GpGraphics* g, GpPen* pen, const GpPoint* pts, INT n) {
    // A chain of curves needs one start point and three more per curve, so 4, 7 or 10 points are
    // accepted and 5 or 6 are not.
    if (!g || !pen || !pts || n < 4 || (n - 1) % 3) return InvalidParameter;
    GpPath p;
    GdipAddPathBeziersI(&p, pts, n);
    return draw_Path(g, p, pen, nullptr, FillModeAlternate);
}

GpStatus GdipDrawPolygonI(GpGraphics* g, GpPen* pen, const GpPoint* pts, INT n) {
    if (!g || !pen || !pts || n < 2) return InvalidParameter;
    return draw_Path(g, polyline(pts, n, true), pen, nullptr, FillModeAlternate);
}

GpStatus GdipFillPolygonI(GpGraphics* g, GpBrush* brush, const GpPoint* pts, INT n, GpFillMode mode) {
    if (!g || !brush || !pts || n < 2) return InvalidParameter;
    return draw_Path(g, polyline(pts, n, true), nullptr, brush, mode);
}

namespace {
GpPath rect_Path(double x, double y, double w, double h) {
    GpPath p;
    add_Rect(p, x, y, w, h);
    return p;
}
GpPath ellipse_Path(double x, double y, double w, double h) {
    GpPath p;
    add_Ellipse(p, x, y, w, h);
    return p;
}
// An inset pen stays inside the shape it outlines.
void inset(const GpPen* pen, double& x, double& y, double& w, double& h) {
    // A pen of width 4 on a 100 by 50 shape at (10, 10) moves it to (12, 12) with size 96 by 46,
    // so the outer edge of the line meets the original border. Small shapes shrink to zero and do
    // not turn inside out.
    if (!pen || pen->alignment != PenAlignmentInset || pen->width <= 1) return;
    const double d = pen->width / 2;
    x += d, y += d, w = std::max(0.0, w - 2 * d), h = std::max(0.0, h - 2 * d);
}
}  // namespace

GpStatus GdipDrawRectangleI(GpGraphics* g, GpPen* pen, INT x, INT y, INT w, INT h) {
    if (!g || !pen) return InvalidParameter;
    double fx = x, fy = y, fw = w, fh = h;
    inset(pen, fx, fy, fw, fh);
    return draw_Path(g, rect_Path(fx, fy, fw, fh), pen, nullptr, FillModeAlternate);
}

GpStatus GdipFillRectangleI(GpGraphics* g, GpBrush* brush, INT x, INT y, INT w, INT h) {
    return GdipFillRectangle(g, brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w),
                             static_cast<REAL>(h));
}

GpStatus GdipFillRectangle(GpGraphics* g, GpBrush* brush, REAL x, REAL y, REAL w, REAL h) {
    if (!g || !brush) return InvalidParameter;
    return draw_Path(g, rect_Path(x, y, w, h), nullptr, brush, FillModeAlternate);
}

GpStatus GdipDrawEllipseI(GpGraphics* g, GpPen* pen, INT x, INT y, INT w, INT h) {
    if (!g || !pen) return InvalidParameter;
    double fx = x, fy = y, fw = w, fh = h;
    inset(pen, fx, fy, fw, fh);
    return draw_Path(g, ellipse_Path(fx, fy, fw, fh), pen, nullptr, FillModeAlternate);
}

GpStatus GdipFillEllipseI(GpGraphics* g, GpBrush* brush, INT x, INT y, INT w, INT h) {
    if (!g || !brush) return InvalidParameter;
    return draw_Path(g, ellipse_Path(x, y, w, h), nullptr, brush, FillModeAlternate);
}

GpStatus GdipDrawArcI(GpGraphics* g, GpPen* pen, INT x, INT y, INT w, INT h, REAL start, REAL sweep) {
    if (!g || !pen) return InvalidParameter;
    GpPath p;
    add_Arc(p, x, y, w, h, start, sweep, false);
    return draw_Path(g, p, pen, nullptr, FillModeAlternate);
}

namespace {
GpPath pie_Path(INT x, INT y, INT w, INT h, REAL start, REAL sweep) {
    GpPath p;
    // Starts at the centre; the connected arc adds the first radius and closing adds the second.
    // Dividing by 2.0 keeps the half pixel, so a width of 5 puts the centre at 2.5.
    p.add(static_cast<REAL>(x + w / 2.0), static_cast<REAL>(y + h / 2.0), PathPointTypeStart);
    add_Arc(p, x, y, w, h, start, sweep, true);
    p.close();
    return p;
}
}  // namespace

GpStatus GdipDrawPieI(GpGraphics* g, GpPen* pen, INT x, INT y, INT w, INT h, REAL start, REAL sweep) {
    if (!g || !pen) return InvalidParameter;
    return draw_Path(g, pie_Path(x, y, w, h, start, sweep), pen, nullptr, FillModeAlternate);
}

GpStatus GdipFillPieI(GpGraphics* g, GpBrush* brush, INT x, INT y, INT w, INT h, REAL start, REAL sweep) {
    if (!g || !brush) return InvalidParameter;
    return draw_Path(g, pie_Path(x, y, w, h, start, sweep), nullptr, brush, FillModeAlternate);
}

GpStatus GdipDrawPath(GpGraphics* g, GpPen* pen, GpPath* path) {
    if (!g || !pen || !path) return InvalidParameter;
    return draw_Path(g, *path, pen, nullptr, path->fill);
}

GpStatus GdipFillPath(GpGraphics* g, GpBrush* brush, GpPath* path) {
    if (!g || !brush || !path) return InvalidParameter;
    return draw_Path(g, *path, nullptr, brush, path->fill);
}

GpStatus GdipFillRegion(GpGraphics* g, GpBrush* brush, GpRegion* region) {
    if (!g || !brush || !region) return InvalidParameter;
    GpPainter p(*g);
    if (!p) return Ok;
    const cairo_matrix_t m = g->toDevice();
    // The region is in world units and the mask in device pixels, so the tree is transformed
    // before it is rendered.
    cairo_surface_t* mask = gp_RegionMask(region_Transform(region->root, m), g->width(), g->height());
    cairo_set_matrix(p.cr(), &m);
    gp_SetSource(p.cr(), *g, *brush);
    // The brush was set under the world matrix and stays laid out that way. The matrix is then
    // reset so that the mask falls pixel on pixel.
    cairo_identity_matrix(p.cr());
    cairo_mask_surface(p.cr(), mask, 0, 0);
    cairo_surface_destroy(mask);
    return Ok;
}

// Clipping.

namespace {
// The clip is stored in device units and does not move when the world transform changes later. A
// 10 by 10 rectangle set under a scale of 2 stays 20 by 20 pixels. The mode is checked for range
// here, for all callers.
GpStatus set_Clip(GpGraphics* g, RegionNodePtr world, CombineMode mode) {
    if (!g || mode < CombineModeReplace || mode > CombineModeComplement) return InvalidParameter;
    RegionNodePtr dev = region_Transform(world, g->toDevice());
    RegionNodePtr current = g->clip ? g->clip : std::make_shared<RegionNode>();
    g->clip = region_Combine(current, dev, mode);
    // A null clip means no restriction. Turning an infinite result back into null spares the
    // painter the work and lets the other functions test one pointer.
    if (g->clip->kind == RegionNode::Infinite) g->clip = nullptr;
    return Ok;
}
// The node holds a copy of the path, so the caller may change or delete its own afterwards.
RegionNodePtr shape_Node(const GpPath& p) {
    auto n = std::make_shared<RegionNode>();
    n->kind = RegionNode::Shape;
    n->path = p;
    return n;
}
}  // namespace

GpStatus GdipSetClipRectI(GpGraphics* g, INT x, INT y, INT w, INT h, CombineMode mode) {
    return set_Clip(g, shape_Node(rect_Path(x, y, w, h)), mode);
}

GpStatus GdipSetClipPath(GpGraphics* g, GpPath* path, CombineMode mode) {
    if (!path) return InvalidParameter;
    return set_Clip(g, shape_Node(*path), mode);
}

GpStatus GdipSetClipRegion(GpGraphics* g, GpRegion* region, CombineMode mode) {
    if (!region) return InvalidParameter;
    return set_Clip(g, region->root, mode);
}

GpStatus GdipResetClip(GpGraphics* g) {
    if (!g) return InvalidParameter;
    g->clip = nullptr;
    return Ok;
}

// Returns the clip in current world units by undoing the device transform it was stored with.
// After a change of the world transform the same clip is therefore reported with other numbers.
// Without a clip the region becomes infinite.
GpStatus GdipGetClip(GpGraphics* g, GpRegion* region) {
    if (!g || !region) return InvalidParameter;
    if (!g->clip) {
        region->root = std::make_shared<RegionNode>();
        return Ok;
    }
    cairo_matrix_t inv = g->toDevice();
    if (cairo_matrix_invert(&inv) != CAIRO_STATUS_SUCCESS) return GenericError;
    region->root = region_Transform(g->clip, inv);
    return Ok;
}

GpStatus GdipTranslateClipI(GpGraphics* g, INT dx, INT dy) {
    if (!g) return InvalidParameter;
    if (!g->clip) return Ok;
    double x = dx, y = dy;
    const cairo_matrix_t m = g->toDevice();
    // The offset is in world units and the clip in device units. As a distance it is scaled and
    // rotated but not translated: under a scale of 2, an offset of 5 moves the clip by 10 pixels.
    cairo_matrix_transform_distance(&m, &x, &y);
    cairo_matrix_t t;
    cairo_matrix_init_translate(&t, x, y);
    g->clip = region_Transform(g->clip, t);
    return Ok;
}

GpStatus GdipGetClipBoundsI(GpGraphics* g, GpRect* rect) {
    if (!g || !rect) return InvalidParameter;
    GpRegion r;
    GdipGetClip(g, &r);
    return GdipGetRegionBoundsI(&r, g, rect);
}

GpStatus GdipIsVisiblePointI(GpGraphics* g, INT x, INT y, BOOL* result) {
    if (!g || !result) return InvalidParameter;
    GpRegion r;
    GdipGetClip(g, &r);
    return GdipIsVisibleRegionPointI(&r, x, y, g, result);
}

// Pens.

GpPen::~GpPen() {
    delete brush;
}

GpStatus GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen) {
    // Width 0 is accepted, and stroke draws it as a line one pixel wide.
    if (!pen || !std::isfinite(width) || width < 0) return InvalidParameter;
    auto* p = new GpPen();
    p->color = color;
    p->width = width;
    p->unit = unit;
    *pen = p;
    return Ok;
}

GpStatus GdipDeletePen(GpPen* pen) {
    if (!pen) return InvalidParameter;
    delete pen;
    return Ok;
}

// Pen setters store the value without a range check. Where stroke switches on a cap, join or dash
// style it has a default case for unlisted values, and it corrects the miter limit itself.
#define TAV_PEN_SET(fn, field, type)       \
    GpStatus fn(GpPen* pen, type v) {      \
        if (!pen) return InvalidParameter; \
        pen->field = v;                    \
        return Ok;                         \
    }
#define TAV_PEN_GET(fn, field, type)             \
    GpStatus fn(GpPen* pen, type* v) {           \
        if (!pen || !v) return InvalidParameter; \
        *v = pen->field;                         \
        return Ok;                               \
    }
TAV_PEN_SET(GdipSetPenMode, alignment, GpPenAlignment)
TAV_PEN_SET(GdipSetPenDashStyle, dash, GpDashStyle)
TAV_PEN_GET(GdipGetPenDashStyle, dash, GpDashStyle)
TAV_PEN_SET(GdipSetPenLineJoin, join, GpLineJoin)
TAV_PEN_GET(GdipGetPenLineJoin, join, GpLineJoin)
TAV_PEN_SET(GdipSetPenStartCap, startCap, GpLineCap)
TAV_PEN_SET(GdipSetPenEndCap, endCap, GpLineCap)
TAV_PEN_GET(GdipGetPenStartCap, startCap, GpLineCap)
TAV_PEN_GET(GdipGetPenEndCap, endCap, GpLineCap)
TAV_PEN_SET(GdipSetPenDashCap197819, dashCap, GpDashCap)
TAV_PEN_GET(GdipGetPenDashCap197819, dashCap, GpDashCap)
TAV_PEN_SET(GdipSetPenMiterLimit, miter, REAL)
TAV_PEN_GET(GdipGetPenWidth, width, REAL)
TAV_PEN_GET(GdipGetPenColor, color, ARGB)
#undef TAV_PEN_SET
#undef TAV_PEN_GET

GpStatus GdipSetPenDashArray(GpPen* pen, const REAL* dashes, INT count) {
    if (!pen || !dashes || count <= 0) return InvalidParameter;
    // The whole array is checked before the pen is touched, so a bad entry leaves the old pattern
    // in place. The negated comparison also catches NaN.
    for (INT i = 0; i < count; ++i)
        if (!(dashes[i] >= 0) || !std::isfinite(dashes[i])) return InvalidParameter;
    pen->dashes.assign(dashes, dashes + count);
    pen->dash = DashStyleCustom;
    return Ok;
}

GpStatus GdipSetPenBrushFill(GpPen* pen, GpBrush* brush) {
    if (!pen || !brush) return InvalidParameter;
    delete pen->brush;
    // The pen keeps its own copy, so the caller may delete the brush. For a solid brush the colour
    // is copied as well, so that GdipGetPenColor agrees with what is drawn.
    pen->brush = gp_CloneBrush(brush);
    if (brush->type == BrushTypeSolidColor) pen->color = static_cast<GpSolidFill*>(brush)->color;
    return Ok;
}

// Brushes.

GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush) {
    if (!brush) return InvalidParameter;
    auto* b = new GpSolidFill();
    b->color = color;
    *brush = b;
    return Ok;
}

GpStatus GdipGetSolidFillColor(GpSolidFill* b, ARGB* c) {
    if (!b || !c) return InvalidParameter;
    *c = b->color;
    return Ok;
}

GpStatus GdipCreateHatchBrush(HatchStyle style, ARGB fore, ARGB back, GpHatch** brush) {
    if (!brush || style < HatchStyleHorizontal || style > HatchStyleDiagonalCross) return InvalidParameter;
    auto* b = new GpHatch();
    b->type = BrushTypeHatchFill;
    b->style = style;
    b->fore = fore;
    b->back = back;
    *brush = b;
    return Ok;
}

GpStatus GdipGetHatchStyle(GpHatch* b, HatchStyle* s) {
    if (!b || !s) return InvalidParameter;
    *s = b->style;
    return Ok;
}
GpStatus GdipGetHatchForegroundColor(GpHatch* b, ARGB* c) {
    if (!b || !c) return InvalidParameter;
    *c = b->fore;
    return Ok;
}
GpStatus GdipGetHatchBackgroundColor(GpHatch* b, ARGB* c) {
    if (!b || !c) return InvalidParameter;
    *c = b->back;
    return Ok;
}

GpTexture::~GpTexture() {
    // The image is the clone made for this brush, so disposing it does not touch the image the
    // caller passed in.
    if (image) GdipDisposeImage(image);
}

GpStatus GdipCreateTexture(GpImage* image, GpWrapMode wrap, GpTexture** brush) {
    if (!image || !brush || !dynamic_cast<GpBitmap*>(image)) return InvalidParameter;
    auto* t = new GpTexture();
    t->type = BrushTypeTextureFill;
    t->wrap = wrap;
    cairo_matrix_init_identity(&t->transform);
    GdipCloneImage(image, &t->image);
    *brush = t;
    return Ok;
}

GpStatus GdipSetTextureTransform(GpTexture* b, const GpMatrix* m) {
    if (!b || !m) return InvalidParameter;
    // Tries the inversion on a copy, because cairo inverts in place. gp_SetSource needs the
    // inverse to place the texture, so a matrix without one is refused here.
    cairo_matrix_t test = m->m;
    if (cairo_matrix_invert(&test) != CAIRO_STATUS_SUCCESS) return InvalidParameter;
    b->transform = m->m;
    return Ok;
}

GpStatus GdipGetTextureImage(GpTexture* b, GpImage** image) {
    if (!b || !image) return InvalidParameter;
    // Hands out a fresh clone, which the caller has to dispose; the brush keeps its own image.
    return GdipCloneImage(b->image, image);
}

GpStatus GdipCreateLineBrushFromRectI(const GpRect* rect, ARGB c1, ARGB c2, LinearGradientMode mode,
                                      GpWrapMode wrap, GpLineGradient** brush) {
    // A rectangle without width or height would leave some gradient modes with start and end in
    // one point.
    if (!rect || !brush || rect->Width == 0 || rect->Height == 0) return InvalidParameter;
    auto* b = new GpLineGradient();
    b->type = BrushTypeLinearGradient;
    b->rect = *rect;
    b->c1 = c1;
    b->c2 = c2;
    b->mode = mode;
    b->wrap = wrap;
    *brush = b;
    return Ok;
}

GpStatus GdipCreatePathGradientI(const GpPoint* pts, INT n, GpWrapMode wrap, GpPathGradient** brush) {
    if (!pts || !brush || n < 2) return InvalidParameter;
    auto* b = new GpPathGradient();
    b->type = BrushTypePathGradient;
    for (INT i = 0; i < n; ++i)
        b->pts.push_back({static_cast<REAL>(pts[i].X), static_cast<REAL>(pts[i].Y)});
    b->wrap = wrap;
    *brush = b;
    return Ok;
}

GpStatus GdipSetPathGradientCenterColor(GpPathGradient* b, ARGB c) {
    if (!b) return InvalidParameter;
    b->center = c;
    return Ok;
}

GpStatus GdipSetPathGradientSurroundColorsWithCount(GpPathGradient* b, const ARGB* colors, INT* count) {
    // There may be fewer colours than points but not more. gp_SetSource repeats the last colour
    // for the points left over.
    if (!b || !colors || !count || *count <= 0 || static_cast<size_t>(*count) > b->pts.size())
        return InvalidParameter;
    b->surround.assign(colors, colors + *count);
    return Ok;
}

GpStatus GdipGetPathGradientRectI(GpPathGradient* b, GpRect* rect) {
    if (!b || !rect || b->pts.empty()) return InvalidParameter;
    REAL x0 = b->pts[0].X, y0 = b->pts[0].Y, x1 = x0, y1 = y0;
    for (auto& p : b->pts)
        x0 = std::min(x0, p.X), y0 = std::min(y0, p.Y), x1 = std::max(x1, p.X), y1 = std::max(y1, p.Y);
    *rect = {clamp_Long(std::floor(x0)), clamp_Long(std::floor(y0)),
             clamp_Long(std::ceil(x1 - std::floor(x0))), clamp_Long(std::ceil(y1 - std::floor(y0)))};
    return Ok;
}

GpStatus GdipGetBrushType(GpBrush* b, GpBrushType* t) {
    if (!b || !t) return InvalidParameter;
    *t = b->type;
    return Ok;
}

GpStatus GdipDeleteBrush(GpBrush* b) {
    if (!b) return InvalidParameter;
    delete b;
    return Ok;
}

// Matrices.

GpStatus GdipCreateMatrix(GpMatrix** m) {
    if (!m) return InvalidParameter;
    *m = new GpMatrix();
    return Ok;
}

GpStatus GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy, GpMatrix** m) {
    if (!m) return InvalidParameter;
    *m = new GpMatrix();
    cairo_matrix_init(&(*m)->m, m11, m12, m21, m22, dx, dy);
    return Ok;
}

GpStatus GdipCloneMatrix(GpMatrix* m, GpMatrix** clone) {
    if (!m || !clone) return InvalidParameter;
    *clone = new GpMatrix(*m);
    return Ok;
}

GpStatus GdipDeleteMatrix(GpMatrix* m) {
    if (!m) return InvalidParameter;
    delete m;
    return Ok;
}

GpStatus GdipSetMatrixElements(GpMatrix* m, REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
    if (!m) return InvalidParameter;
    cairo_matrix_init(&m->m, m11, m12, m21, m22, dx, dy);
    return Ok;
}

GpStatus GdipGetMatrixElements(const GpMatrix* m, REAL* e) {
    if (!m || !e) return InvalidParameter;
    // The order is m11, m12, m21, m22, dx, dy, the same as for cairo_matrix_init, so yx comes
    // before xy. Swapping the two would transpose rotations.
    e[0] = static_cast<REAL>(m->m.xx), e[1] = static_cast<REAL>(m->m.yx), e[2] = static_cast<REAL>(m->m.xy);
    e[3] = static_cast<REAL>(m->m.yy), e[4] = static_cast<REAL>(m->m.x0), e[5] = static_cast<REAL>(m->m.y0);
    return Ok;
}

GpStatus GdipMultiplyMatrix(GpMatrix* m, const GpMatrix* other, GpMatrixOrder order) {
    if (!m || !other) return InvalidParameter;
    apply_Order(m->m, other->m, order);
    return Ok;
}

GpStatus GdipTranslateMatrix(GpMatrix* m, REAL dx, REAL dy, GpMatrixOrder order) {
    if (!m) return InvalidParameter;
    cairo_matrix_t t;
    cairo_matrix_init_translate(&t, dx, dy);
    apply_Order(m->m, t, order);
    return Ok;
}

GpStatus GdipScaleMatrix(GpMatrix* m, REAL sx, REAL sy, GpMatrixOrder order) {
    if (!m) return InvalidParameter;
    cairo_matrix_t t;
    cairo_matrix_init_scale(&t, sx, sy);
    apply_Order(m->m, t, order);
    return Ok;
}

GpStatus GdipRotateMatrix(GpMatrix* m, REAL angle, GpMatrixOrder order) {
    if (!m) return InvalidParameter;
    cairo_matrix_t t;
    cairo_matrix_init_rotate(&t, angle * M_PI / 180.0);
    apply_Order(m->m, t, order);
    return Ok;
}

GpStatus GdipInvertMatrix(GpMatrix* m) {
    if (!m) return InvalidParameter;
    // The inversion runs on a copy, so a matrix without an inverse is left unchanged when the call
    // fails.
    cairo_matrix_t t = m->m;
    if (cairo_matrix_invert(&t) != CAIRO_STATUS_SUCCESS) return InvalidParameter;
    m->m = t;
    return Ok;
}

GpStatus GdipIsMatrixInvertible(const GpMatrix* m, BOOL* result) {
    if (!m || !result) return InvalidParameter;
    cairo_matrix_t t = m->m;
    *result = cairo_matrix_invert(&t) == CAIRO_STATUS_SUCCESS;
    return Ok;
}

GpStatus GdipTransformMatrixPointsI(GpMatrix* m, GpPoint* pts, INT n) {
    if (!m || !pts || n <= 0) return InvalidParameter;
    for (INT i = 0; i < n; ++i) {
        double x = pts[i].X, y = pts[i].Y;
        cairo_matrix_transform_point(&m->m, &x, &y);
        // Rounds to the nearest integer, with halves going away from zero: 2.5 becomes 3 and -2.5
        // becomes -3.
        pts[i] = {clamp_Long(std::round(x)), clamp_Long(std::round(y))};
    }
    return Ok;
}

GpStatus GdipTransformMatrixPoints(GpMatrix* m, GpPointF* pts, INT n) {
    if (!m || !pts || n <= 0) return InvalidParameter;
    for (INT i = 0; i < n; ++i) {
        double x = pts[i].X, y = pts[i].Y;
        cairo_matrix_transform_point(&m->m, &x, &y);
        pts[i] = {static_cast<REAL>(x), static_cast<REAL>(y)};
    }
    return Ok;
}

// Paths.

GpStatus GdipCreatePath(GpFillMode mode, GpPath** path) {
    if (!path) return InvalidParameter;
    *path = new GpPath();
    (*path)->fill = mode;
    return Ok;
}

GpStatus GdipCreatePath2I(const GpPoint* pts, const BYTE* types, INT n, GpFillMode mode, GpPath** path) {
    if (!path || n < 0 || (n && (!pts || !types))) return InvalidParameter;
    auto* p = new GpPath();
    p->fill = mode;
    // Points and types are stored directly and not through add(), which could replace the type of
    // the first point.
    for (INT i = 0; i < n; ++i) {
        p->pts.push_back({static_cast<REAL>(pts[i].X), static_cast<REAL>(pts[i].Y)});
        p->types.push_back(types[i]);
    }
    // A Bézier segment needs three points: cut a path whose types promise more than it has.
    for (size_t i = 0; i < p->types.size(); ++i) {
        if ((p->types[i] & PathPointTypePathTypeMask) != PathPointTypeBezier) continue;
        // With types start, curve, curve the curve at index 1 would need index 3, so the path is
        // cut to its first point. A complete curve is stepped over as a group of three. A curve at
        // index 0 has no starting point and empties the path.
        if (i == 0 || i + 2 >= p->types.size()) {
            p->pts.resize(i);
            p->types.resize(i);
            break;
        }
        i += 2;
    }
    // Sets the state that add() would have left: after an open figure more points continue it,
    // after a closed or empty path they begin a new one.
    p->startNew = p->types.empty() || (p->types.back() & PathPointTypeCloseSubpath);
    *path = p;
    return Ok;
}

GpStatus GdipDeletePath(GpPath* path) {
    if (!path) return InvalidParameter;
    delete path;
    return Ok;
}

GpStatus GdipSetPathFillMode(GpPath* path, GpFillMode mode) {
    if (!path) return InvalidParameter;
    path->fill = mode;
    return Ok;
}

GpStatus GdipGetPathFillMode(GpPath* path, GpFillMode* mode) {
    if (!path || !mode) return InvalidParameter;
    *mode = path->fill;
    return Ok;
}

GpStatus GdipGetPointCount(GpPath* path, INT* count) {
    if (!path || !count) return InvalidParameter;
    *count = static_cast<INT>(path->pts.size());
    return Ok;
}

GpStatus GdipGetPathPoints(GpPath* path, GpPointF* pts, INT count) {
    if (!path || !pts || count < static_cast<INT>(path->pts.size())) return InvalidParameter;
    std::copy(path->pts.begin(), path->pts.end(), pts);
    return Ok;
}

GpStatus GdipGetPathTypes(GpPath* path, BYTE* types, INT count) {
    if (!path || !types || count < static_cast<INT>(path->types.size())) return InvalidParameter;
    std::copy(path->types.begin(), path->types.end(), types);
    return Ok;
}

GpStatus GdipStartPathFigure(GpPath* path) {
    if (!path) return InvalidParameter;
    path->startNew = true;
    return Ok;
}

GpStatus GdipClosePathFigure(GpPath* path) {
    if (!path) return InvalidParameter;
    path->close();
    return Ok;
}

// The first point is joined by a line to an open figure; in a new figure add() makes it the start.
GpStatus GdipAddPathLine2I(GpPath* path, const GpPoint* pts, INT n) {
    if (!path || !pts || n <= 0) return InvalidParameter;
    for (INT i = 0; i < n; ++i)
        path->line(static_cast<REAL>(pts[i].X), static_cast<REAL>(pts[i].Y));
    return Ok;
}

GpStatus GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2) {
    if (!path) return InvalidParameter;
    path->line(x1, y1);
    path->line(x2, y2);
    return Ok;
}

GpStatus GdipAddPathBeziersI(GpPath* path, const GpPoint* pts, INT n) {
    if (!path || !pts || n < 4 || (n - 1) % 3) return InvalidParameter;
    // The first point joins an open figure by a line or starts a new one. The rest are curve
    // points in groups of three, as gp_PathToCairo reads them.
    path->line(static_cast<REAL>(pts[0].X), static_cast<REAL>(pts[0].Y));
    for (INT i = 1; i < n; ++i)
        path->add(static_cast<REAL>(pts[i].X), static_cast<REAL>(pts[i].Y), PathPointTypeBezier);
    return Ok;
}

GpStatus GdipAddPathPolygonI(GpPath* path, const GpPoint* pts, INT n) {
    if (!path || !pts || n < 3) return InvalidParameter;
    path->startNew = true;
    for (INT i = 0; i < n; ++i)
        path->line(static_cast<REAL>(pts[i].X), static_cast<REAL>(pts[i].Y));
    path->close();
    return Ok;
}

GpStatus GdipAddPathRectangleI(GpPath* path, INT x, INT y, INT w, INT h) {
    if (!path) return InvalidParameter;
    add_Rect(*path, x, y, w, h);
    return Ok;
}

GpStatus GdipAddPathEllipseI(GpPath* path, INT x, INT y, INT w, INT h) {
    if (!path) return InvalidParameter;
    add_Ellipse(*path, x, y, w, h);
    return Ok;
}

GpStatus GdipAddPathArcI(GpPath* path, INT x, INT y, INT w, INT h, REAL start, REAL sweep) {
    return GdipAddPathArc(path, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w),
                          static_cast<REAL>(h), start, sweep);
}

GpStatus GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
    // Infinite or NaN angles are refused here, since add_Arc computes sines and a piece count from
    // them.
    if (!path || !std::isfinite(start) || !std::isfinite(sweep)) return InvalidParameter;
    add_Arc(*path, x, y, w, h, start, sweep, true);
    return Ok;
}

GpStatus GdipAddPathPieI(GpPath* path, INT x, INT y, INT w, INT h, REAL start, REAL sweep) {
    if (!path || !std::isfinite(start) || !std::isfinite(sweep)) return InvalidParameter;
    path->startNew = true;
    path->add(static_cast<REAL>(x + w / 2.0), static_cast<REAL>(y + h / 2.0), PathPointTypeStart);
    add_Arc(*path, x, y, w, h, start, sweep, true);
    path->close();
    return Ok;
}

GpStatus GdipAddPathPath(GpPath* path, const GpPath* add, BOOL connect) {
    if (!path || !add) return InvalidParameter;
    for (size_t i = 0; i < add->pts.size(); ++i) {
        BYTE t = add->types[i];
        if (i == 0) {
            // When connecting, the first point becomes a line point but keeps its flags, such as a
            // close mark. Otherwise it opens a new figure, even if the target's last one is still
            // open.
            if (connect && !path->startNew && !path->pts.empty())
                t = (t & ~PathPointTypePathTypeMask) | PathPointTypeLine;
            else
                path->startNew = true;
        }
        path->add(add->pts[i].X, add->pts[i].Y, t);
    }
    // The target takes over the state of the added path, so later points continue its last figure
    // if that was left open.
    path->startNew = add->startNew;
    return Ok;
}

GpStatus GdipTransformPath(GpPath* path, GpMatrix* m) {
    if (!path) return InvalidParameter;
    if (!m) return Ok;
    for (auto& p : path->pts) {
        double x = p.X, y = p.Y;
        cairo_matrix_transform_point(&m->m, &x, &y);
        p = {static_cast<REAL>(x), static_cast<REAL>(y)};
    }
    return Ok;
}

GpStatus GdipFlattenPath(GpPath* path, GpMatrix* m, REAL flatness) {
    if (!path) return InvalidParameter;
    GdipTransformPath(path, m);
    // This one-pixel surface is never drawn to; it exists because cairo needs a context to hold
    // and flatten a path.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(s);
    // The tolerance is the largest distance allowed between a curve and its line segments. Zero or
    // negative values fall back to 0.25.
    cairo_set_tolerance(cr, flatness > 0 ? flatness : 0.25);
    gp_PathToCairo(cr, *path);
    cairo_path_t* flat = cairo_copy_path_flat(cr);
    GpPath out;
    out.fill = path->fill;
    out.widen = path->widen;
    // Each cairo element is a header followed by its points, so the point is at i + 1 and the loop
    // advances by the header's length. The result is collected in a separate path and replaces the
    // original at the end.
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const auto& d = flat->data[i];
        if (d.header.type == CAIRO_PATH_MOVE_TO) {
            out.startNew = true;
            out.add(static_cast<REAL>(flat->data[i + 1].point.x),
                    static_cast<REAL>(flat->data[i + 1].point.y), PathPointTypeStart);
        } else if (d.header.type == CAIRO_PATH_LINE_TO) {
            out.line(static_cast<REAL>(flat->data[i + 1].point.x),
                     static_cast<REAL>(flat->data[i + 1].point.y));
        } else if (d.header.type == CAIRO_PATH_CLOSE_PATH) {
            out.close();
        }
    }
    cairo_path_destroy(flat);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    *path = out;
    return Ok;
}

GpStatus GdipWidenPath(GpPath* path, GpPen* pen, GpMatrix* m, REAL) {
    if (!path || !pen) return InvalidParameter;
    GdipTransformPath(path, m);
    // cairo cannot give the outline of a stroke: the path remembers the width and is stroked when filled.
    path->widen = std::max<REAL>(pen->width, 1);
    return Ok;
}

GpStatus GdipGetPathWorldBounds(GpPath* path, RectF* bounds, const GpMatrix* m, const GpPen* pen) {
    if (!path || !bounds) return InvalidParameter;
    // Works on a copy so that the caller's path is not transformed. The cast is sound because
    // GdipTransformPath only reads the matrix.
    GpPath p = *path;
    if (m) GdipTransformPath(&p, const_cast<GpMatrix*>(m));
    auto n = std::make_shared<RegionNode>();
    n->kind = RegionNode::Shape;
    n->path = p;
    double box[4];
    region_Bounds(n, box);
    // Half the pen width lies on either side of the path. A box from 0 to 10 with a pen of width 4
    // starts at -2 and is 14 wide.
    const double pad = pen ? pen->width / 2 : 0;
    *bounds = {static_cast<REAL>(box[0] - pad), static_cast<REAL>(box[1] - pad),
               static_cast<REAL>(box[2] - box[0] + 2 * pad), static_cast<REAL>(box[3] - box[1] + 2 * pad)};
    return Ok;
}

// Regions.

GpStatus GdipCreateRegion(GpRegion** region) {
    if (!region) return InvalidParameter;
    *region = new GpRegion();
    return Ok;
}

GpStatus GdipCreateRegionRectI(const GpRect* rect, GpRegion** region) {
    if (!rect || !region) return InvalidParameter;
    *region = new GpRegion();
    (*region)->root = shape_Node(rect_Path(rect->X, rect->Y, rect->Width, rect->Height));
    return Ok;
}

GpStatus GdipCreateRegionPath(GpPath* path, GpRegion** region) {
    if (!path || !region) return InvalidParameter;
    *region = new GpRegion();
    (*region)->root = shape_Node(*path);
    return Ok;
}

// Copies the rectangles of a GDI region into one path, so the result does not depend on the handle
// afterwards. Without rectangles it becomes an explicit empty node.
GpStatus GdipCreateRegionHrgn(HRGN hrgn, GpRegion** region) {
    auto r = find<Region>(hrgn, OBJ_REGION);
    if (!r || !region) return InvalidParameter;
    auto* g = new GpRegion();
    const int n = cairo_region_num_rectangles(r->rgn);
    if (n == 0) {
        auto e = std::make_shared<RegionNode>();
        e->kind = RegionNode::Empty;
        g->root = e;
    } else {
        GpPath p;
        p.fill = FillModeWinding;
        for (int i = 0; i < n; ++i) {
            cairo_rectangle_int_t c;
            cairo_region_get_rectangle(r->rgn, i, &c);
            add_Rect(p, c.x, c.y, c.width, c.height);
        }
        g->root = shape_Node(p);
    }
    *region = g;
    return Ok;
}

GpStatus GdipCloneRegion(GpRegion* region, GpRegion** clone) {
    if (!region || !clone) return InvalidParameter;
    *clone = new GpRegion(*region);
    return Ok;
}

GpStatus GdipDeleteRegion(GpRegion* region) {
    if (!region) return InvalidParameter;
    delete region;
    return Ok;
}

GpStatus GdipSetInfinite(GpRegion* region) {
    if (!region) return InvalidParameter;
    region->root = std::make_shared<RegionNode>();
    return Ok;
}

GpStatus GdipSetEmpty(GpRegion* region) {
    if (!region) return InvalidParameter;
    auto e = std::make_shared<RegionNode>();
    e->kind = RegionNode::Empty;
    region->root = e;
    return Ok;
}

GpStatus GdipCombineRegionRectI(GpRegion* region, const GpRect* rect, CombineMode mode) {
    if (!region || !rect) return InvalidParameter;
    region->root = region_Combine(region->root,
                                  shape_Node(rect_Path(rect->X, rect->Y, rect->Width, rect->Height)), mode);
    return Ok;
}

GpStatus GdipCombineRegionPath(GpRegion* region, GpPath* path, CombineMode mode) {
    if (!region || !path) return InvalidParameter;
    region->root = region_Combine(region->root, shape_Node(*path), mode);
    return Ok;
}

GpStatus GdipCombineRegionRegion(GpRegion* region, GpRegion* other, CombineMode mode) {
    if (!region || !other) return InvalidParameter;
    region->root = region_Combine(region->root, other->root, mode);
    return Ok;
}

GpStatus GdipTranslateRegionI(GpRegion* region, INT dx, INT dy) {
    if (!region) return InvalidParameter;
    cairo_matrix_t t;
    cairo_matrix_init_translate(&t, dx, dy);
    region->root = region_Transform(region->root, t);
    return Ok;
}

GpStatus GdipGetRegionBoundsI(GpRegion* region, GpGraphics* g, GpRect* rect) {
    if (!region || !g || !rect) return InvalidParameter;
    double box[4];
    region_Bounds(region->root, box);
    *rect = {clamp_Long(std::floor(box[0])), clamp_Long(std::floor(box[1])),
             clamp_Long(std::ceil(box[2]) - std::floor(box[0])),
             clamp_Long(std::ceil(box[3]) - std::floor(box[1]))};
    return Ok;
}

GpStatus GdipIsInfiniteRegion(GpRegion* region, GpGraphics* g, BOOL* result) {
    if (!region || !g || !result) return InvalidParameter;
    *result = region->root->kind == RegionNode::Infinite;
    return Ok;
}

GpStatus GdipIsEmptyRegion(GpRegion* region, GpGraphics* g, BOOL* result) {
    if (!region || !g || !result) return InvalidParameter;
    double box[4];
    const bool finite = region_Bounds(region->root, box);
    *result = region->root->kind == RegionNode::Empty || (finite && (box[2] <= box[0] || box[3] <= box[1]));
    return Ok;
}

GpStatus GdipIsVisibleRegionPointI(GpRegion* region, INT x, INT y, GpGraphics*, BOOL* result) {
    if (!region || !result) return InvalidParameter;
    double box[4];
    region_Bounds(region->root, box);
    // Rasterise around the point only.
    cairo_matrix_t t;
    // Moves the region so that the pixel asked for lands at (1, 1) of a 3 by 3 mask: for x = 10
    // the shift is -9. The cost then does not grow with the size of the region.
    cairo_matrix_init_translate(&t, -x + 1, -y + 1);
    cairo_surface_t* m = gp_RegionMask(region_Transform(region->root, t), 3, 3);
    cairo_surface_flush(m);
    *result = cairo_image_surface_get_data(m)[cairo_image_surface_get_stride(m) + 1] >= 128;
    cairo_surface_destroy(m);
    return Ok;
}
