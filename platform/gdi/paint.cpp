// Brushes, pens and binary raster operations on cairo.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/internal.h"

namespace gdi::detail {
namespace {

// Tells whether a pixel of the 8 by 8 hatch tile belongs to a line. The straight lines lie on the
// last row and column, so repeated tiles show one line every 8 pixels. With y growing downwards, x
// == y falls from left to right and x + y == 7 rises.
bool hatch_Bit(LONG style, int x, int y) {
    const bool h = y == 7, v = x == 7, f = x == y, b = x + y == 7;
    switch (style) {
        case HS_HORIZONTAL:
            return h;
        case HS_VERTICAL:
            return v;
        case HS_FDIAGONAL:
            return f;
        case HS_BDIAGONAL:
            return b;
        case HS_CROSS:
            return h || v;
        case HS_DIAGCROSS:
            return f || b;
        default:
            return false;
    }
}

// A COLORREF keeps red in its lowest byte while cairo's ARGB32 keeps blue there, so the channels
// change places: 0x000000FF, pure red, becomes 0xFFFF0000.
uint32_t argb(COLORREF c, BYTE alpha = 255) {
    return (static_cast<uint32_t>(alpha) << 24) | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Premultiplied ARGB32 pixels from straight ones.
uint32_t premultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    // Adding 127 before the division rounds to the nearest value. For 0x80FF4000 the alpha is 128,
    // so 255 becomes 128 and 64 becomes 32, which gives 0x80802000.
    auto m = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (m((p >> 16) & 0xFF) << 16) | (m((p >> 8) & 0xFF) << 8) | m(p & 0xFF);
}

cairo_pattern_t* pattern_From(cairo_surface_t* s, const Dc& dc) {
    cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
    cairo_matrix_t m;
    // A pattern matrix leads from user space to the pattern, hence the minus signs: with the brush
    // origin at (3, 5), the point (3, 5) reads pixel (0, 0) of the tile.
    cairo_matrix_init_translate(&m, -dc.s.brushOrg.x, -dc.s.brushOrg.y);
    cairo_pattern_set_matrix(p, &m);
    return p;
}

}  // namespace

// Copies the image into a new surface that the caller must destroy. Without keepAlpha every pixel
// becomes opaque, whatever its top byte held; with it the colours are premultiplied, as ARGB32
// requires.
cairo_surface_t* surface_FromDib(const DibImage& dib, bool keepAlpha) {
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, dib.width), std::max(1, dib.height));
    // A failed surface has no pixel memory to write. It is returned with its error status for the
    // caller to find.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return s;
    cairo_surface_flush(s);
    auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < dib.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < dib.width; ++x) {
            const uint32_t p = dib.pixels[static_cast<size_t>(y) * dib.width + x];
            row[x] = keepAlpha ? premultiply(p) : (p | 0xFF000000u);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// Makes the brush the source of the context. Tiles are built anew at each call, because their
// colours and position depend on the DC's present colours, background mode and brush origin. A
// case that breaks out of the switch ends with the transparent source at the bottom.
void set_Source(cairo_t* cr, Dc& dc, const Brush& brush) {
    switch (brush.style) {
        case BS_SOLID: {
            const COLORREF c = palette_Color(dc, brush.color);
            cairo_set_source_rgb(cr, red(c), green(c), blue(c));
            return;
        }
        case BS_HATCHED: {
            cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
            // Cairo wants a flush before its pixel memory is written directly and
            // cairo_surface_mark_dirty afterwards; otherwise it may work with stale contents.
            cairo_surface_flush(s);
            auto* data = cairo_image_surface_get_data(s);
            const int stride = cairo_image_surface_get_stride(s);
            const uint32_t fg = argb(palette_Color(dc, brush.color));
            // In transparent mode the space between the hatch lines is 0, fully transparent, so
            // the target shows through.
            const uint32_t bg = dc.s.bkMode == OPAQUE ? argb(dc.s.bk) : 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    reinterpret_cast<uint32_t*>(data + y * stride)[x] =
                        hatch_Bit(brush.hatch, x, y) ? fg : bg;
            cairo_surface_mark_dirty(s);
            cairo_pattern_t* p = pattern_From(s, dc);
            cairo_set_source(cr, p);
            // The context holds its own reference to the pattern and the pattern one to the
            // surface, so both local references can go at once.
            cairo_pattern_destroy(p);
            cairo_surface_destroy(s);
            return;
        }
        case BS_PATTERN: {
            if (!brush.pattern || !brush.pattern->surface) break;
            cairo_surface_t* src = brush.pattern->surface;
            cairo_surface_t* s = src;
            if (brush.pattern->mono()) {
                // Monochrome patterns paint their 0 bits in the text colour and their 1 bits in the
                // background colour.
                const int w = brush.pattern->width, h = brush.pattern->height;
                s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
                cairo_surface_flush(s);
                cairo_surface_flush(src);
                const auto* in = cairo_image_surface_get_data(src);
                auto* out = cairo_image_surface_get_data(s);
                const int si = cairo_image_surface_get_stride(src), so = cairo_image_surface_get_stride(s);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        // The top byte is masked off so that only the colour decides: black is a 0
                        // bit and anything else a 1 bit.
                        const bool one = (reinterpret_cast<const uint32_t*>(in + y * si)[x] & 0xFFFFFF) != 0;
                        reinterpret_cast<uint32_t*>(out + y * so)[x] = argb(one ? dc.s.bk : dc.s.text);
                    }
                cairo_surface_mark_dirty(s);
            } else {
                // Takes an extra reference so that the destroy below is right in both branches;
                // without it the brush's own surface would lose a reference at every use.
                cairo_surface_reference(s);
            }
            cairo_pattern_t* p = pattern_From(s, dc);
            cairo_set_source(cr, p);
            cairo_pattern_destroy(p);
            cairo_surface_destroy(s);
            return;
        }
        case BS_DIBPATTERN: {
            DibImage img;
            const auto* info = reinterpret_cast<const BITMAPINFO*>(brush.dib.data());
            // The brush data is a packed DIB: header and colours first, with the pixels starting
            // right after those head bytes.
            const DWORD head = emf::get_DibHeaderSize(info, brush.usage);
            if (!decode_Dib(info, brush.dib.data() + head, brush.dib.size() - head, brush.usage, &dc, img))
                break;
            cairo_surface_t* s = surface_FromDib(img, false);
            cairo_pattern_t* p = pattern_From(s, dc);
            cairo_set_source(cr, p);
            cairo_pattern_destroy(p);
            cairo_surface_destroy(s);
            return;
        }
        default:
            break;
    }
    // Nothing usable was found, so the source is fully transparent, and drawing with cairo's
    // default operator leaves the target as it was.
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
}

namespace {

// Scales a table of on and off lengths and sets it from offset 0. The callers here pass 2, 4 or 6
// entries, within the 16 the buffer holds.
void set_Dashes(cairo_t* cr, const double* d, int n, double scale) {
    double v[16];
    for (int i = 0; i < n && i < 16; ++i)
        v[i] = d[i] * scale;
    cairo_set_dash(cr, v, n, 0);
}

// The width in device units of a geometric width under the context's transform.
double device_Width(const Dc& dc, double w) {
    cairo_matrix_t m = dc.toDevice();
    // Sends one vector along each axis through the transform and keeps the longer result. With a
    // scale of 2 across and 0.5 down, a width of 3 gives 6 and 1.5, so the answer is 6.
    double dx = w, dy = 0, ex = 0, ey = w;
    cairo_matrix_transform_distance(&m, &dx, &dy);
    cairo_matrix_transform_distance(&m, &ex, &ey);
    return std::max(std::hypot(dx, dy), std::hypot(ex, ey));
}

}  // namespace

// Decides for both apply_Pen and stroke_Path whether a line has gaps, so the dashes and the
// background behind them agree.
bool pen_Dashed(const Pen& pen) {
    const UINT st = pen.style & PS_STYLE_MASK;
    if (st < PS_DASH || st > PS_DASHDOTDOT) return st == PS_USERSTYLE || st == PS_ALTERNATE;
    // Plain pens wider than one unit draw solid.
    return !(pen.type == OBJ_PEN && pen.width > 1);
}

// Sets width, caps, joins and dashes, and replaces the context's matrix. Callers must wrap it in
// cairo_save and cairo_restore. The path itself does not move, because cairo stores it in device
// coordinates once it is built.
void apply_Pen(cairo_t* cr, Dc& dc, const Pen& pen) {
    const UINT st = pen.style & PS_STYLE_MASK;
    bool cosmetic = !pen.geometric() || pen.width == 0;
    // A pen no wider than a device pixel draws like a cosmetic one (one pixel, pixel-sized dashes).
    if (!cosmetic && device_Width(dc, pen.width) <= 1.0) cosmetic = true;
    cairo_set_miter_limit(cr, dc.s.miter);
    if (cosmetic) {
        // With the identity matrix a width of 1.0 is one device pixel, whatever the DC's scale.
        cairo_identity_matrix(cr);
        cairo_set_line_width(cr, 1.0);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    } else {
        cairo_matrix_t m = dc.toDevice();
        // The matrix is wanted for the shape of the pen, and a shift does not alter that. An
        // uneven scale makes the line thicker in one direction than in the other.
        m.x0 = m.y0 = 0;
        cairo_set_matrix(cr, &m);
        cairo_set_line_width(cr, pen.width);
        cairo_line_cap_t cap = CAIRO_LINE_CAP_ROUND;
        cairo_line_join_t join = CAIRO_LINE_JOIN_ROUND;
        // Only extended pens carry cap and join styles; the others keep the round ends and joins
        // set above.
        if (pen.type == OBJ_EXTPEN) {
            switch (pen.style & PS_ENDCAP_MASK) {
                case PS_ENDCAP_SQUARE:
                    cap = CAIRO_LINE_CAP_SQUARE;
                    break;
                case PS_ENDCAP_FLAT:
                    cap = CAIRO_LINE_CAP_BUTT;
                    break;
                default:
                    break;
            }
            switch (pen.style & PS_JOIN_MASK) {
                case PS_JOIN_BEVEL:
                    join = CAIRO_LINE_JOIN_BEVEL;
                    break;
                case PS_JOIN_MITER:
                    join = CAIRO_LINE_JOIN_MITER;
                    break;
                default:
                    break;
            }
        }
        cairo_set_line_cap(cr, cap);
        cairo_set_line_join(cr, join);
    }
    if (!pen_Dashed(pen)) {
        cairo_set_dash(cr, nullptr, 0, 0);
        return;
    }
    // Lengths for cosmetic lines, in pixels.
    static const double dash[] = {18, 6}, dot[] = {3, 3}, dashdot[] = {9, 6, 3, 6},
                        dashdotdot[] = {9, 3, 3, 3, 3, 3};
    // Lengths for geometric lines, in multiples of the pen width: a dashed pen of width 4 draws 12
    // on and 4 off.
    static const double gdash[] = {3, 1}, gdot[] = {1, 1}, gdashdot[] = {3, 1, 1, 1},
                        gdashdotdot[] = {3, 1, 1, 1, 1, 1};
    const double scale = cosmetic ? 1.0 : pen.width;
    if (st == PS_USERSTYLE) {
        double v[16];
        const int n = static_cast<int>(std::min<size_t>(16, pen.entries.size()));
        bool any = false;
        for (int i = 0; i < n; ++i) {
            // Cairo puts the context into an error state for a negative length or for a pattern
            // made up of zeros. Lengths are therefore held at 0 or above, and the pattern is set
            // only when one of them is positive. Entries after the sixteenth are dropped.
            v[i] = std::max<double>(pen.entries[i], 0);
            any = any || v[i] > 0;
        }
        if (any) cairo_set_dash(cr, v, n, 0);
        return;
    }
    // One unit on and one off, not scaled by the pen width.
    if (st == PS_ALTERNATE) return set_Dashes(cr, gdot, 2, 1.0);
    const bool c = cosmetic;
    switch (st) {
        case PS_DASH:
            set_Dashes(cr, c ? dash : gdash, 2, scale);
            break;
        case PS_DOT:
            set_Dashes(cr, c ? dot : gdot, 2, scale);
            break;
        case PS_DASHDOT:
            set_Dashes(cr, c ? dashdot : gdashdot, 4, scale);
            break;
        case PS_DASHDOTDOT:
            set_Dashes(cr, c ? dashdotdot : gdashdotdot, 6, scale);
            break;
        default:
            break;
    }
}

namespace {

// One binary raster operation on 24-bit colours.
uint32_t rop2(int op, uint32_t pen, uint32_t dst) {
    switch (op) {
        case R2_BLACK:
            return 0;
        case R2_NOTMERGEPEN:
            return ~(pen | dst);
        case R2_MASKNOTPEN:
            return ~pen & dst;
        case R2_NOTCOPYPEN:
            return ~pen;
        case R2_MASKPENNOT:
            return pen & ~dst;
        case R2_NOT:
            return ~dst;
        case R2_XORPEN:
            return pen ^ dst;
        case R2_NOTMASKPEN:
            return ~(pen & dst);
        case R2_MASKPEN:
            return pen & dst;
        case R2_NOTXORPEN:
            return ~(pen ^ dst);
        case R2_NOP:
            return dst;
        case R2_MERGENOTPEN:
            return ~pen | dst;
        case R2_MERGEPEN:
            return pen | dst;
        case R2_WHITE:
            return 0xFFFFFF;
        // R2_COPYPEN ends here too, as the pen simply replaces the destination.
        default:
            return pen;
    }
}

// Draws into a coverage mask with the context's clip, then combines the covered pixels by the raster
// operation.
void paint_Rop(Dc& dc, cairo_t* cr, COLORREF color, const std::function<void(cairo_t*)>& op) {
    cairo_surface_t* target = dc.surface();
    if (!target) {
        op(cr);
        return;
    }
    const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
    // The mask has the size of the target, so a pixel has the same coordinates in both.
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* mc = cairo_create(mask);
    // Without antialiasing a pixel is either covered or not. A raster operation works on bits, so
    // partly covered edges would have no sensible result.
    cairo_set_antialias(mc, CAIRO_ANTIALIAS_NONE);
    if (auto r = effective_Clip(dc)) {
        const int n = cairo_region_num_rectangles(r->rgn);
        for (int i = 0; i < n; ++i) {
            cairo_rectangle_int_t c;
            cairo_region_get_rectangle(r->rgn, i, &c);
            cairo_rectangle(mc, c.x, c.y, c.width, c.height);
        }
        // Clipping also empties the path, so the rectangles do not get mixed into the shape
        // appended next. A region without rectangles clips everything away.
        cairo_clip(mc);
    }
    cairo_path_t* path = cairo_copy_path(cr);
    // The copied path is in the user space of cr and is appended under the mask's identity matrix,
    // so the two agree as long as cr has the identity matrix as well.
    cairo_append_path(mc, path);
    cairo_path_destroy(path);
    // The mask context has a state of its own, so the fill rule set on cr has to be carried over.
    cairo_set_fill_rule(mc, cairo_get_fill_rule(cr));
    cairo_set_source_rgb(mc, 0, 0, 0);
    op(mc);
    cairo_destroy(mc);
    apply_MaskRop2(dc, mask, color, dc.s.rop2);
    cairo_surface_destroy(mask);
}

// Chooses how a shape reaches the target. Operations whose result does not depend on the
// destination go through cairo as ordinary painting; the rest need the existing pixels and take
// the mask route.
void paint(Dc& dc, cairo_t* cr, COLORREF color, const std::function<void(cairo_t*)>& setSource,
           const std::function<void(cairo_t*)>& op) {
    switch (dc.s.rop2) {
        case R2_NOP:
            return;
        case R2_COPYPEN:
            // The source goes in before the operation because cairo ties a pattern to the user
            // space in effect at that moment, and a stroke changes the matrix afterwards.
            setSource(cr);
            op(cr);
            return;
        case R2_BLACK:
            cairo_set_source_rgb(cr, 0, 0, 0);
            op(cr);
            return;
        case R2_WHITE:
            cairo_set_source_rgb(cr, 1, 1, 1);
            op(cr);
            return;
        case R2_NOTCOPYPEN: {
            // Inverts the three channels and clears the top byte: red, 0x0000FF, becomes 0xFFFF00,
            // which is cyan.
            const COLORREF c = ~color & 0xFFFFFF;
            cairo_set_source_rgb(cr, red(c), green(c), blue(c));
            op(cr);
            return;
        }
        default:
            // Contexts other than memory ones do not take the mask route; there the remaining
            // operations paint like a plain copy.
            if (dc.kind != Dc::Memory) {
                setSource(cr);
                op(cr);
                return;
            }
            paint_Rop(dc, cr, color, op);
    }
}

}  // namespace

// Combines the colour with each target pixel that the mask covers, by direct writes to the
// surface. These bypass cairo's clipping, so the mask must already be clipped. Answers false when
// there is no target or no mask.
bool apply_MaskRop2(Dc& dc, cairo_surface_t* mask, COLORREF color, int op) {
    cairo_surface_t* target = dc.surface();
    if (!target || !mask) return false;
    cairo_surface_flush(target);
    cairo_surface_flush(mask);
    // Stays within the smaller of the two surfaces, so a mask of another size cannot lead outside
    // either buffer.
    const int w = std::min(cairo_image_surface_get_width(target), cairo_image_surface_get_width(mask));
    const int h = std::min(cairo_image_surface_get_height(target), cairo_image_surface_get_height(mask));
    auto* td = cairo_image_surface_get_data(target);
    const auto* md = cairo_image_surface_get_data(mask);
    const int ts = cairo_image_surface_get_stride(target), ms = cairo_image_surface_get_stride(mask);
    // Reorders the COLORREF to the target's 0xRRGGBB, so that the bits of pen and destination line
    // up.
    const uint32_t pen = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(td + y * ts);
        const auto* mrow = md + y * ms;
        // Coverage of at least half counts as covered. The result is forced opaque, since the
        // operation defines no alpha.
        for (int x = 0; x < w; ++x)
            if (mrow[x] >= 128) row[x] = 0xFF000000u | (rop2(op, pen, row[x] & 0xFFFFFF) & 0xFFFFFF);
    }
    cairo_surface_mark_dirty(target);
    return true;
}

void fill_Path(Dc& dc, cairo_t* cr, const Brush& brush) {
    if (brush.style == BS_NULL) return;
    cairo_set_fill_rule(cr, dc.s.fill == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    // The fill keeps the path, so the caller can stroke the same outline afterwards.
    paint(
        dc, cr, brush.color, [&](cairo_t* c) { set_Source(c, dc, brush); },
        [](cairo_t* c) { cairo_fill_preserve(c); });
}

// Fills with a plain colour, ignoring the DC's raster operation and using the fill rule already
// set on the context.
void fill_Color(Dc& dc, cairo_t* cr, COLORREF color) {
    color = palette_Color(dc, color);
    cairo_set_source_rgb(cr, red(color), green(color), blue(color));
    cairo_fill_preserve(cr);
}

void stroke_Path(Dc& dc, cairo_t* cr, const Pen& pen) {
    if ((pen.style & PS_STYLE_MASK) == PS_NULL) return;
    const COLORREF color = palette_Color(dc, pen.color);
    auto stroke = [&](cairo_t* c) {
        // The saved state shields the caller from the pen's matrix, width and dashes. The path is
        // not part of that state and stays in place for further drawing.
        cairo_save(c);
        apply_Pen(c, dc, pen);
        cairo_stroke_preserve(c);
        cairo_restore(c);
    };
    auto source = [&](cairo_t* c) {
        // A brush object on the pen wins over its hatch style, and the plain colour is the last
        // choice.
        if (pen.brush)
            set_Source(c, dc, *pen.brush);
        else if (pen.type == OBJ_EXTPEN && pen.brushStyle == BS_HATCHED) {
            Brush b;
            b.style = BS_HATCHED;
            b.color = pen.color;
            b.hatch = static_cast<LONG>(pen.hatch);
            set_Source(c, dc, b);
        } else
            cairo_set_source_rgb(c, red(color), green(color), blue(color));
    };
    // This test has to come before the background pass, or a pen that paints nothing would still
    // leave a line in the background colour.
    if (pen.type == OBJ_EXTPEN && pen.brushStyle == BS_NULL) return;
    // Gaps of styled lines show the background colour in opaque mode.
    if (pen_Dashed(pen) && dc.s.bkMode == OPAQUE && dc.s.rop2 == R2_COPYPEN) {
        cairo_save(cr);
        apply_Pen(cr, dc, pen);
        // Removes the dashes apply_Pen has just set, so this first pass is one unbroken line of
        // the same width. The styled stroke then goes over it, and the background stays visible in
        // the gaps.
        cairo_set_dash(cr, nullptr, 0, 0);
        cairo_set_source_rgb(cr, red(dc.s.bk), green(dc.s.bk), blue(dc.s.bk));
        cairo_stroke_preserve(cr);
        cairo_restore(cr);
    }
    paint(dc, cr, color, source, stroke);
}

}  // namespace gdi::detail
