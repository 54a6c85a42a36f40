// Raster operations: blits with ternary raster operations, DIBs to devices, blending, gradients, pixels,
// flood fills and region painting.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/internal.h"

using namespace gdi::detail;

namespace gdi::detail {

// Combines pattern, source and destination pixels by ternary raster codes and builds blits, fills,
// gradients, pixel access and region painting on top. Public calls look up their contexts from
// handles and fail when the destination is not found. In many of them a context with a recorder
// gets a metafile record and returns, while other contexts are drawn on through cairo. Blits
// mostly meet in raster, which tries a plain fill, then a plain copy, then the pixel loop of
// rop_Pixels. Code that touches surface bytes directly flushes the surface first and marks it
// dirty after writing, so cairo and the raw pixels stay in step.
uint32_t rop3(BYTE code, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    // Bit i of the code is the result wherever the pattern, source and destination bits spell i
    // (pattern 4, source 2, destination 1). Code 0xCC has bits 2, 3, 6 and 7 set, exactly the
    // cases with source 1, so it yields the source. All 24 colour bits are worked out at once.
    for (int i = 0; i < 8; ++i)
        if ((code >> i) & 1) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r & 0xFFFFFF;
}
// Compares the half of the code's table where the source bit is 1 with the half where it is 0; if
// they agree, the source cannot change the result. 0xCC gives 0x33 against 0x00, so it needs a
// source; 0xF0 gives 0x30 against 0x30, so it does not.
bool rop_UsesSource(BYTE code) {
    return ((code >> 2) & 0x33) != (code & 0x33);
}
// The same test for the pattern: the high nibble holds the results for pattern 1, the low nibble
// those for pattern 0. 0xF0 gives 0xF against 0x0 and needs the brush; 0x55 gives 5 against 5 and
// does not.
bool rop_UsesPattern(BYTE code) {
    return ((code >> 4) & 0x0F) != (code & 0x0F);
}

}  // namespace gdi::detail

namespace {

// A rectangle as origin and extent. Negative extents are allowed and mean a mirrored blit, so code
// that needs edges takes the smaller and larger of x and x + w.
struct RectD {
    double x, y, w, h;
};

// A source image in pixels: an ARGB32 surface (referenced).
struct Source {
    // Holds one reference, dropped by the destructor, so whatever source_Of stores here must be a
    // new surface or an added reference.
    cairo_surface_t* s = nullptr;
    ~Source() {
        if (s) cairo_surface_destroy(s);
    }
};

// The source of a blit from a context: its bitmap, monochrome bits mapped to the destination's colours.
bool source_Of(Dc& src, Dc& dst, Source& out) {
    // Pixels can be read only from a memory context with a bitmap selected. On false, out is left
    // untouched and its destructor has nothing to free.
    if (src.kind != Dc::Memory || !src.s.bitmap || !src.s.bitmap->surface) return false;
    Bitmap& bm = *src.s.bitmap;
    if (bm.mono() && !dst.monochrome()) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bm.width, bm.height);
        cairo_surface_flush(bm.surface);
        cairo_surface_flush(s);
        // A COLORREF keeps red in its low byte while the surface keeps it in bits 16 to 23, so the
        // channels are swapped: RGB(255, 0, 0) is 0x000000FF and becomes 0xFFFF0000 with the
        // opaque top byte.
        const uint32_t fg = 0xFF000000u | (GetRValue(dst.s.text) << 16) | (GetGValue(dst.s.text) << 8) |
                            GetBValue(dst.s.text);
        const uint32_t bg =
            0xFF000000u | (GetRValue(dst.s.bk) << 16) | (GetGValue(dst.s.bk) << 8) | GetBValue(dst.s.bk);
        // Set bits take the destination's background colour and clear bits its text colour, so the
        // same monochrome bitmap looks different on contexts with other colours.
        for (int y = 0; y < bm.height; ++y) {
            auto* in = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(bm.surface) +
                                                         y * cairo_image_surface_get_stride(bm.surface));
            auto* o = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                                  y * cairo_image_surface_get_stride(s));
            for (int x = 0; x < bm.width; ++x)
                o[x] = (in[x] & 0xFFFFFF) ? bg : fg;
        }
        cairo_surface_mark_dirty(s);
        out.s = s;
    } else if (!bm.mono() && dst.monochrome()) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bm.width, bm.height);
        cairo_surface_flush(bm.surface);
        cairo_surface_flush(s);
        // Going from colour to monochrome, the key is the background colour of the source context,
        // not of the destination. Pixels equal to it turn white and the rest black. The fourth
        // byte is left out of the comparison.
        const uint32_t key = (GetRValue(src.s.bk) << 16) | (GetGValue(src.s.bk) << 8) | GetBValue(src.s.bk);
        for (int y = 0; y < bm.height; ++y) {
            auto* in = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(bm.surface) +
                                                         y * cairo_image_surface_get_stride(bm.surface));
            auto* o = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                                  y * cairo_image_surface_get_stride(s));
            for (int x = 0; x < bm.width; ++x)
                o[x] = (in[x] & 0xFFFFFF) == key ? 0xFFFFFFFFu : 0xFF000000u;
        }
        cairo_surface_mark_dirty(s);
        out.s = s;
    } else {
        // Both sides are of the same kind, so the bitmap's own surface is shared. The extra
        // reference balances the one the Source destructor drops.
        out.s = cairo_surface_reference(bm.surface);
    }
    return true;
}

cairo_filter_t filter_Of(const Dc& dc) {
    // Only the HALFTONE stretch mode smooths; the other modes take the nearest pixel, so no
    // colours appear that the source does not hold.
    return dc.s.stretch == HALFTONE ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST;
}

// Source pixels -> device matrix of a blit of source rectangle s to logical rectangle d.
cairo_matrix_t blit_Matrix(const Dc& dc, const RectD& d, const RectD& s) {
    // cairo_matrix_multiply applies its first operand first, so the chain reads: move the source
    // corner to 0, scale, move to the destination corner, then logical to device. With source x
    // 10, width 20 and destination x 100, width 40, source pixel 15 goes to 5, then 10, then 110
    // before the device step.
    cairo_matrix_t m, dev = dc.toDevice(), r;
    cairo_matrix_init_translate(&m, -s.x, -s.y);
    cairo_matrix_t sc;
    // An empty source side gets scale 1 instead of a division by zero. A negative extent on one
    // side gives a negative factor, which mirrors the image.
    cairo_matrix_init_scale(&sc, s.w ? d.w / s.w : 1, s.h ? d.h / s.h : 1);
    cairo_matrix_multiply(&r, &m, &sc);
    cairo_matrix_t tr;
    cairo_matrix_init_translate(&tr, d.x, d.y);
    cairo_matrix_multiply(&m, &r, &tr);
    cairo_matrix_multiply(&r, &m, &dev);
    return r;
}

// Copies a source image onto the destination rectangle (a plain source copy, or drawn over with its alpha).
void draw_Source(Dc& dc, cairo_surface_t* src, const RectD& d, const RectD& s, double alpha = 1.0) {
    Painter p(dc);
    // Empty rectangles are turned away here because a zero extent would give a matrix that cannot
    // be inverted, and cairo puts a context with such a matrix into an error state.
    if (!p || !src || s.w == 0 || s.h == 0 || d.w == 0 || d.h == 0) return;
    cairo_t* cr = p.cr();
    cairo_matrix_t m = blit_Matrix(dc, d, s);
    cairo_save(cr);
    // From here user space is source pixels, so both the clip rectangle and the image are placed
    // with source coordinates and the matrix does the stretching.
    cairo_transform(cr, &m);
    cairo_rectangle(cr, s.x, s.y, s.w, s.h);
    cairo_set_source_surface(cr, src, 0, 0);
    // The filter belongs to the pattern that cairo_set_source_surface has just created, so it must
    // be set after that call and again for each new source.
    cairo_pattern_set_filter(cairo_get_source(cr), filter_Of(dc));
    // With a smoothing filter, samples at the image border reach past it. Padding repeats the edge
    // pixels there; without it the border would fade into transparent.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    // The clip limits the paint to the source rectangle; padding would otherwise spread the edge
    // colours over the whole target.
    cairo_clip(cr);
    if (alpha >= 1.0)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// General raster operation on a memory context: every device pixel of the destination rectangle combines
// pattern, source (nearest source pixel) and destination.
void rop_Pixels(Dc& dc, const RectD& d, cairo_surface_t* src, const RectD& s, BYTE code,
                const BYTE* mask = nullptr, int maskW = 0, int maskH = 0, int maskX = 0, int maskY = 0,
                BYTE backCode = 0xAA) {
    // Reads and writes the target's bytes directly, so a context without a surface draws nothing.
    cairo_surface_t* target = dc.surface();
    if (!target) return;
    const int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
    // The smaller and larger edges are taken first because mirrored rectangles have negative
    // extents. Rounding outwards makes the box cover each pixel touched; the test inside the loop
    // decides which of them belong to the rectangle.
    RECT box = device_Rect(
        dc,
        {clamp_Long(std::floor(std::min(d.x, d.x + d.w))), clamp_Long(std::floor(std::min(d.y, d.y + d.h))),
         clamp_Long(std::ceil(std::max(d.x, d.x + d.w))), clamp_Long(std::ceil(std::max(d.y, d.y + d.h)))});
    // The box is cut to the surface, since the loops below index its rows without further checks.
    box.left = std::max(0L, static_cast<long>(box.left));
    box.top = std::max(0L, static_cast<long>(box.top));
    box.right = std::min<LONG>(tw, box.right);
    box.bottom = std::min<LONG>(th, box.bottom);
    if (box.right <= box.left || box.bottom <= box.top) return;
    const int bw = box.right - box.left, bh = box.bottom - box.top;
    // The pattern of the current brush over the box.
    cairo_surface_t* pat = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bw, bh);
    {
        cairo_t* cr = cairo_create(pat);
        // The brush is painted as if onto the target itself, only shifted, so pixel (0, 0) of this
        // small surface stands for (box.left, box.top).
        cairo_translate(cr, -box.left, -box.top);
        // Without a brush, or with the null brush, the pattern operand is white, so each pattern
        // bit counts as 1.
        if (dc.s.brush && dc.s.brush->style != BS_NULL)
            set_Source(cr, dc, *dc.s.brush);
        else
            cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    cairo_surface_flush(pat);
    // Which pixels the clip allows.
    RegionPtr clip = effective_Clip(dc);
    // The loop walks over device pixels and asks where each comes from, so the matrix is inverted.
    // Going this way leaves no holes when the image is enlarged or rotated.
    cairo_matrix_t inv = blit_Matrix(dc, d, s);
    const bool invertible = cairo_matrix_invert(&inv) == CAIRO_STATUS_SUCCESS;
    // A rectangle squeezed to nothing by the mapping has no inverse. The pattern surface already
    // exists and has to be released on this way out.
    if (!invertible) {
        cairo_surface_destroy(pat);
        return;
    }
    const int sw = src ? cairo_image_surface_get_width(src) : 0,
              sh = src ? cairo_image_surface_get_height(src) : 0;
    if (src) cairo_surface_flush(src);
    cairo_surface_flush(target);
    const double sx0 = std::min(s.x, s.x + s.w), sx1 = std::max(s.x, s.x + s.w);
    const double sy0 = std::min(s.y, s.y + s.h), sy1 = std::max(s.y, s.y + s.h);
    for (int y = box.top; y < box.bottom; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(target) +
                                                y * cairo_image_surface_get_stride(target));
        const auto* prow = reinterpret_cast<const uint32_t*>(
            cairo_image_surface_get_data(pat) + (y - box.top) * cairo_image_surface_get_stride(pat));
        for (int x = box.left; x < box.right; ++x) {
            // A null clip means nothing is cut off. The clip region is in device pixels, as are x
            // and y.
            if (clip && !cairo_region_contains_point(clip->rgn, x, y)) continue;
            // The pixel's centre is mapped, not its corner. For an unscaled blit from x 0 to x
            // 100, device pixel 100 becomes 100.5, then 0.5, and the floor below picks source
            // pixel 0; a corner would lie on the border between two pixels.
            PointD sp = apply(inv, x + 0.5, y + 0.5);
            // The half-open range gives the rectangle its exact shape: pixels of the box that map
            // outside, as at the corners of a rotated blit, keep their colour, and rectangles that
            // share an edge do not both claim a centre on it.
            if (sp.x < sx0 || sp.x >= sx1 || sp.y < sy0 || sp.y >= sy1) continue;
            const int ix = clamp_Long(std::floor(sp.x)), iy = clamp_Long(std::floor(sp.y));
            uint32_t S = 0;
            if (src) {
                // Where the source rectangle reaches beyond the image there is nothing to read, so
                // the destination pixel stays as it is. Without a source image, S stays 0 for the
                // whole blit.
                if (ix < 0 || iy < 0 || ix >= sw || iy >= sh) continue;
                S = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(src) +
                                                      iy * cairo_image_surface_get_stride(src))[ix] &
                    0xFFFFFF;
            }
            BYTE c = code;
            if (mask) {
                // The mask repeats in both directions and its pixel (maskX, maskY) lies on the
                // source rectangle's corner. The remainder is taken twice because C++ keeps the
                // sign: with width 8, -3 % 8 is -3, plus 8 is 5.
                const int mx = ((ix - static_cast<int>(sx0) + maskX) % maskW + maskW) % maskW;
                const int my = ((iy - static_cast<int>(sy0) + maskY) % maskH + maskH) % maskH;
                // Mask bits that are 0 switch this pixel to the second code. Its default, 0xAA,
                // returns the destination unchanged.
                if (!mask[static_cast<size_t>(my) * maskW + mx]) c = backCode;
            }
            // rop3 sees the three colours without their fourth byte, and the stored pixel is made
            // opaque again.
            row[x] = 0xFF000000u | rop3(c, prow[x - box.left] & 0xFFFFFF, S, row[x] & 0xFFFFFF);
        }
    }
    cairo_surface_mark_dirty(target);
    cairo_surface_destroy(pat);
}

// Fills the destination rectangle with a colour or the brush (raster operations without a source).
bool simple_Fill(Dc& dc, const RectD& d, BYTE code) {
    // The result tells raster whether the operation is dealt with, not whether anything was
    // painted. False is kept for codes that need more than the brush, black, white or nothing.
    if (code != 0xF0 && code != 0x00 && code != 0xFF && code != 0xAA) return false;
    // 0xAA leaves the destination as it is, so the work is done without opening a Painter.
    if (code == 0xAA) return true;
    Painter p(dc);
    if (!p) return true;
    cairo_t* cr = p.cr();
    const cairo_matrix_t m = dc.toDevice();
    // cairo does not keep the path in its saved state, so the rectangle stays in device
    // coordinates after the restore. The brush is then set without the logical mapping, which
    // would otherwise stretch its pattern too.
    cairo_save(cr);
    cairo_transform(cr, &m);
    cairo_rectangle(cr, d.x, d.y, d.w, d.h);
    cairo_restore(cr);
    if (code == 0xF0) {
        // The null brush paints nothing, yet the operation still counts as handled.
        if (dc.s.brush && dc.s.brush->style != BS_NULL) {
            set_Source(cr, dc, *dc.s.brush);
            cairo_fill(cr);
        }
    } else {
        const double v = code == 0xFF ? 1.0 : 0.0;
        cairo_set_source_rgb(cr, v, v, v);
        cairo_fill(cr);
    }
    return true;
}

void raster(Dc& dc, const RectD& d, cairo_surface_t* src, const RectD& s, DWORD rop) {
    // The ternary code sits in bits 16 to 23 of the operation: SRCCOPY, 0x00CC0020, gives 0xCC.
    const BYTE code = static_cast<BYTE>((rop >> 16) & 0xFF);
    // These two kinds of context have nothing to paint on here; recording callers have written
    // their record before they would get this far.
    if (dc.kind == Dc::Meta || dc.kind == Dc::Screen) return;
    // The order runs from cheap to costly: plain fills, then a plain copy through cairo, and the
    // pixel loop for what is left, such as 0x55 (invert) or 0x66 (source XOR destination).
    if (!rop_UsesSource(code) && simple_Fill(dc, d, code)) return;
    if (code == 0xCC && src) {
        draw_Source(dc, src, d, s);
        return;
    }
    if (dc.kind != Dc::Memory) {
        // Surfaces without pixels to read get the nearest plain operation.
        if (rop_UsesSource(code) && src)
            draw_Source(dc, src, d, s);
        else
            simple_Fill(dc, d, rop_UsesPattern(code) ? 0xF0 : 0xFF);
        return;
    }
    // A source the code ignores is not passed on; otherwise its size would limit which destination
    // pixels are changed.
    rop_Pixels(dc, d, rop_UsesSource(code) ? src : nullptr, s, code);
}

// Metafile record of a blit: the source as a 32-bit DIB.
void record_Blt(Dc& dc, DWORD type, const RectD& d, const RectD& s, DWORD rop, cairo_surface_t* src,
                const XFORM& xf, COLORREF bk) {
    std::vector<BYTE> bits;
    BITMAPINFOHEADER bih{};
    if (src) {
        cairo_surface_flush(src);
        // The stored bitmap covers just the source rectangle, with positive sizes even when
        // mirrored. The signed extents go into the record itself, so the mirroring is not lost.
        const int w = static_cast<int>(std::abs(s.w)), h = static_cast<int>(std::abs(s.h));
        const int x0 = static_cast<int>(std::min(s.x, s.x + s.w)),
                  y0 = static_cast<int>(std::min(s.y, s.y + s.h));
        const int sw = cairo_image_surface_get_width(src), sh = cairo_image_surface_get_height(src);
        // A positive height marks the DIB as bottom-up. Rows need no padding because 32-bit pixels
        // already end on four bytes.
        bih = {sizeof(BITMAPINFOHEADER), w, h, 1, 32, BI_RGB, static_cast<DWORD>(w * h * 4), 0, 0, 0, 0};
        bits.resize(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int px = x0 + x, py = y0 + y;
                uint32_t v = 0;
                // Parts of the rectangle outside the source image are stored as black, so the DIB
                // has the full size its header states.
                if (px >= 0 && py >= 0 && px < sw && py < sh)
                    v = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(src) +
                                                          py * cairo_image_surface_get_stride(src))[px] &
                        0xFFFFFF;
                // Rows are turned over for the bottom-up order: with a height of 3, row 0 goes to
                // row 2 and row 2 to row 0.
                std::memcpy(&bits[(static_cast<size_t>(h - 1 - y) * w + x) * 4], &v, 4);
            }
    }
    EMRSTRETCHBLT r{};
    r.blt.xDest = static_cast<LONG>(d.x);
    r.blt.yDest = static_cast<LONG>(d.y);
    r.blt.cxDest = static_cast<LONG>(d.w);
    r.blt.cyDest = static_cast<LONG>(d.h);
    r.blt.dwRop = rop;
    r.blt.xSrc = static_cast<LONG>(s.x);
    r.blt.ySrc = static_cast<LONG>(s.y);
    r.blt.xformSrc = xf;
    r.blt.crBkColorSrc = bk;
    r.blt.iUsageSrc = DIB_RGB_COLORS;
    r.cxSrc = static_cast<LONG>(s.w);
    r.cySrc = static_cast<LONG>(s.h);
    // The two records begin alike, and the stretch form adds the source size at its end. Copying
    // the first part of r therefore serves both, and the bitmap follows straight after the part in
    // use.
    const size_t fixed = type == EMR_BITBLT ? sizeof(EMRBITBLT) : sizeof(EMRSTRETCHBLT);
    std::vector<BYTE> rec(fixed + (src ? sizeof(BITMAPINFOHEADER) + bits.size() : 0));
    if (src) {
        // Offsets count from the start of the whole record, its EMR header included. Without a
        // source, offsets and sizes stay 0 and the record ends after the fixed part.
        r.blt.offBmiSrc = static_cast<DWORD>(fixed);
        r.blt.cbBmiSrc = sizeof(BITMAPINFOHEADER);
        r.blt.offBitsSrc = static_cast<DWORD>(fixed + sizeof(BITMAPINFOHEADER));
        r.blt.cbBitsSrc = static_cast<DWORD>(bits.size());
        std::memcpy(rec.data() + fixed, &bih, sizeof(bih));
        std::memcpy(rec.data() + fixed + sizeof(bih), bits.data(), bits.size());
    }
    std::memcpy(rec.data(), &r, fixed);
    // record is given the bytes that follow the EMR header, together with the record type.
    record(dc, type, rec.data() + sizeof(EMR), rec.size() - sizeof(EMR));
    PointD b[2] = {{d.x, d.y}, {d.x + d.w, d.y + d.h}};
    add_LogicalBounds(dc, b, 2, 0);
}

}  // namespace

BOOL StretchBlt(HDC dest, int x, int y, int cx, int cy, HDC src, int xs, int ys, int cxs, int cys,
                DWORD rop) {
    auto d = find_Dc(dest);
    if (!d) return FALSE;
    const BYTE code = static_cast<BYTE>((rop >> 16) & 0xFF);
    Source s;
    // A source context is demanded only when the code reads it, so pattern and destination
    // operations work with a null src.
    if (rop_UsesSource(code)) {
        auto sd = find_Dc(src);
        if (!sd || !source_Of(*sd, *d, s)) return FALSE;
    }
    RectD dr{double(x), double(y), double(cx), double(cy)},
        sr{double(xs), double(ys), double(cxs), double(cys)};
    if (d->rec) {
        auto sd = find_Dc(src);
        // The short record has no field for a source size, so it fits only when both sizes agree.
        // When src yields no context, an identity transform and a white background are written.
        record_Blt(*d, cx == cxs && cy == cys ? EMR_BITBLT : EMR_STRETCHBLT, dr, sr, rop, s.s,
                   sd ? to_Xform(sd->toDevice()) : XFORM{1, 0, 0, 1, 0, 0}, sd ? sd->s.bk : 0xFFFFFF);
        return TRUE;
    }
    raster(*d, dr, s.s, sr, rop);
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int cx, int cy, HDC src, int xs, int ys, DWORD rop) {
    // Source and destination share one size, which is what makes StretchBlt choose the shorter
    // record.
    return StretchBlt(dest, x, y, cx, cy, src, xs, ys, cx, cy, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int cx, int cy, DWORD rop) {
    auto d = find_Dc(hdc);
    if (!d) return FALSE;
    const BYTE code = static_cast<BYTE>((rop >> 16) & 0xFF);
    // There is no source here, so a code whose result depends on one is refused before anything is
    // drawn or recorded.
    if (rop_UsesSource(code)) return FALSE;
    RectD dr{double(x), double(y), double(cx), double(cy)};
    if (d->rec) {
        record_Blt(*d, EMR_BITBLT, dr, {0, 0, 0, 0}, rop, nullptr, {1, 0, 0, 1, 0, 0}, 0);
        return TRUE;
    }
    // The destination also serves as the source rectangle. This makes the blit matrix the plain
    // logical-to-device mapping, and the range test in rop_Pixels then checks against the
    // rectangle itself.
    raster(*d, dr, nullptr, dr, rop);
    return TRUE;
}

namespace {

// Shared by the two DIB calls. It returns the height of the source rectangle on success and 0 when
// an argument is missing or the DIB cannot be decoded.
int dib_ToDevice(HDC hdc, const RectD& d, const RectD& s, const void* bits, const BITMAPINFO* info,
                 UINT usage, DWORD rop, DWORD type) {
    auto dc = find_Dc(hdc);
    if (!dc || !info || !bits) return 0;
    DibImage img;
    // Decoding comes before the recording branch too, so a DIB that cannot be decoded never gets
    // into a metafile.
    if (!decode_Dib(info, bits, emf::get_DibBitsSize(info->bmiHeader), usage, dc.get(), img)) return 0;
    if (dc->rec) {
        // The record keeps the caller's header, colour table and bits as they came, not the
        // decoded image, so depth and palette are preserved.
        const DWORD head = emf::get_DibHeaderSize(info, usage);
        const DWORD size = emf::get_DibBitsSize(info->bmiHeader);
        EMRSTRETCHDIBITS r{};
        r.xDest = static_cast<LONG>(d.x);
        r.yDest = static_cast<LONG>(d.y);
        r.cxDest = static_cast<LONG>(d.w);
        r.cyDest = static_cast<LONG>(d.h);
        r.xSrc = static_cast<LONG>(s.x);
        r.ySrc = static_cast<LONG>(s.y);
        r.cxSrc = static_cast<LONG>(s.w);
        r.cySrc = static_cast<LONG>(s.h);
        r.iUsageSrc = usage;
        r.dwRop = rop;
        r.offBmiSrc = sizeof(EMRSTRETCHDIBITS);
        r.cbBmiSrc = head;
        // The bits start at the next multiple of four after the header: a header of 42 bytes would
        // put them 44 bytes after its start. The gap stays zero.
        r.offBitsSrc = sizeof(EMRSTRETCHDIBITS) + ((head + 3) & ~3u);
        r.cbBitsSrc = size;
        std::vector<BYTE> rec(r.offBitsSrc + size);
        std::memcpy(rec.data(), &r, sizeof(r));
        std::memcpy(rec.data() + r.offBmiSrc, info, head);
        std::memcpy(rec.data() + r.offBitsSrc, bits, size);
        record(*dc, type, rec.data() + sizeof(EMR), rec.size() - sizeof(EMR));
        PointD b[2] = {{d.x, d.y}, {d.x + d.w, d.y + d.h}};
        add_LogicalBounds(*dc, b, 2, 0);
        return static_cast<int>(std::abs(s.h));
    }
    cairo_surface_t* src = surface_FromDib(img, false);
    // DIB source rectangles count rows from the bottom for bottom-up DIBs.
    RectD sr = s;
    // The decoded image is addressed from the top, so the rectangle is counted from the other end:
    // with a height of 100, y 0 and 20 rows, it starts at row 80. The recording branch keeps the
    // caller's numbers, since it stores the DIB unturned.
    if (info->bmiHeader.biHeight > 0) sr.y = img.height - s.y - s.h;
    raster(*dc, d, src, sr, rop);
    cairo_surface_destroy(src);
    return static_cast<int>(std::abs(s.h));
}

}  // namespace

int StretchDIBits(HDC hdc, int xd, int yd, int cxd, int cyd, int xs, int ys, int cxs, int cys,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    return dib_ToDevice(hdc, {double(xd), double(yd), double(cxd), double(cyd)},
                        {double(xs), double(ys), double(cxs), double(cys)}, bits, info, usage, rop,
                        EMR_STRETCHDIBITS);
}

int SetDIBitsToDevice(HDC hdc, int xd, int yd, DWORD cx, DWORD cy, int xs, int ys, UINT startScan, UINT scans,
                      const void* bits, const BITMAPINFO* info, UINT usage) {
    if (!info) return 0;
    // The bits hold only scan lines startScan .. startScan + scans - 1 (counted from the DIB's bottom); they
    // are placed inside a DIB of the full height.
    const LONG fullH = std::abs(info->bmiHeader.biHeight);
    // The start must lie inside the image; this also keeps the subtraction on the next line from
    // wrapping below zero.
    if (scans == 0 || startScan >= static_cast<UINT>(fullH)) return 0;
    scans = std::min<UINT>(scans, fullH - startScan);
    // Works on a copy of the header and colour table, because a field is changed below and the
    // caller's data is const.
    std::vector<BYTE> header(reinterpret_cast<const BYTE*>(info),
                             reinterpret_cast<const BYTE*>(info) + emf::get_DibHeaderSize(info, usage));
    if (header.size() < sizeof(BITMAPINFOHEADER)) return 0;
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(header.data());
    const DWORD stride = dib_Stride(h->biWidth, h->biBitCount);
    std::vector<BYTE> full(static_cast<size_t>(stride) * fullH, 0);
    const bool bottomUp = h->biHeight > 0;
    // For a height of 10, startScan 2 and 3 scans, a bottom-up DIB takes input rows 0, 1, 2 into
    // rows 2, 3, 4. A top-down one takes input row 2 into row 7, row 1 into 6 and row 0 into 5, so
    // both cover the same lines.
    for (UINT i = 0; i < scans; ++i) {
        const UINT line = startScan + i;  // from the bottom
        const size_t storedRow = bottomUp ? line : static_cast<size_t>(fullH - 1 - line);
        const size_t srcRow = bottomUp ? i : static_cast<size_t>(scans - 1 - i);
        std::memcpy(full.data() + storedRow * stride, static_cast<const BYTE*>(bits) + srcRow * stride,
                    stride);
    }
    // The image size given by the caller may describe the band alone; 0 is valid for uncompressed
    // DIBs and leaves the size to be worked out from width, height and depth.
    h->biSizeImage = 0;
    dib_ToDevice(hdc, {double(xd), double(yd), double(cx), double(cy)},
                 {double(xs), double(ys), double(cx), double(cy)}, full.data(),
                 reinterpret_cast<const BITMAPINFO*>(header.data()), usage, SRCCOPY, EMR_STRETCHDIBITS);
    return static_cast<int>(scans);
}

namespace {
// One byte per pixel of a monochrome mask bitmap: 1 where the bit is set.
std::vector<BYTE> mask_Bytes(const Bitmap& m) {
    // Rows follow each other without padding, top row first, so pixel (x, y) is at y * width + x.
    // rop_Pixels and PlgBlt index the mask that way.
    std::vector<BYTE> out(static_cast<size_t>(m.width) * m.height);
    cairo_surface_flush(m.surface);
    for (int y = 0; y < m.height; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(m.surface) +
                                                      y * cairo_image_surface_get_stride(m.surface));
        for (int x = 0; x < m.width; ++x)
            out[static_cast<size_t>(y) * m.width + x] = (row[x] & 0xFFFFFF) ? 1 : 0;
    }
    return out;
}
}  // namespace

BOOL MaskBlt(HDC dest, int x, int y, int cx, int cy, HDC src, int xs, int ys, HBITMAP mask, int xm, int ym,
             DWORD rop4) {
    // Without a mask the foreground operation applies everywhere; the background code in the top
    // byte is cut off.
    if (!mask) return BitBlt(dest, x, y, cx, cy, src, xs, ys, rop4 & 0xFFFFFF);
    auto d = find_Dc(dest);
    auto sd = find_Dc(src);
    auto m = find<Bitmap>(mask, OBJ_BITMAP);
    // The mask has to be a monochrome bitmap; one with colours is refused, not converted.
    if (!d || !m || !m->mono()) return FALSE;
    Source s;
    // The source may be missing, since the codes may not need one; rop_Pixels then works with 0 as
    // the source colour.
    if (sd) source_Of(*sd, *d, s);
    RectD dr{double(x), double(y), double(cx), double(cy)},
        sr{double(xs), double(ys), double(cx), double(cy)};
    if (d->kind != Dc::Memory) {
        if (s.s) draw_Source(*d, s.s, dr, sr);
        return TRUE;
    }
    auto bytes = mask_Bytes(*m);
    // The fourth operation packs two codes: bits 16 to 23 apply where the mask is 1, bits 24 to 31
    // where it is 0. 0xAACC0020 copies the source under set mask bits and leaves the destination
    // alone elsewhere.
    rop_Pixels(*d, dr, s.s, sr, static_cast<BYTE>((rop4 >> 16) & 0xFF), bytes.data(), m->width, m->height, xm,
               ym, static_cast<BYTE>((rop4 >> 24) & 0xFF));
    return TRUE;
}

BOOL PlgBlt(HDC dest, const POINT* pts, HDC src, int xs, int ys, int cx, int cy, HBITMAP mask, int xm,
            int ym) {
    auto d = find_Dc(dest);
    auto sd = find_Dc(src);
    // cx and cy are divisors in the matrix below, so zero is refused; negative sizes pass.
    if (!d || !sd || !pts || cx == 0 || cy == 0) return FALSE;
    Source s;
    if (!source_Of(*sd, *d, s)) return FALSE;
    cairo_surface_t* img = s.s;
    cairo_surface_t* masked = nullptr;
    // The mask is optional: when the handle yields no bitmap, the image is drawn whole.
    if (auto m = find<Bitmap>(mask, OBJ_BITMAP)) {
        auto bytes = mask_Bytes(*m);
        const int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
        masked = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_surface_flush(masked);
        cairo_surface_flush(img);
        for (int yy = 0; yy < h; ++yy) {
            auto* in = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(img) +
                                                         yy * cairo_image_surface_get_stride(img));
            auto* o = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(masked) +
                                                  yy * cairo_image_surface_get_stride(masked));
            for (int xx = 0; xx < w; ++xx) {
                // Lines up source pixel (xs, ys) with mask pixel (xm, ym) and repeats the mask
                // from there, with the same double remainder for negative values as in rop_Pixels.
                const int mx = ((xx - xs + xm) % m->width + m->width) % m->width;
                const int my = ((yy - ys + ym) % m->height + m->height) % m->height;
                // A masked-out pixel becomes fully transparent, so painting over the destination
                // leaves it unchanged there.
                o[xx] = bytes[static_cast<size_t>(my) * m->width + mx] ? in[xx] : 0;
            }
        }
        cairo_surface_mark_dirty(masked);
        img = masked;
    }
    Painter p(*d);
    if (p) {
        // Source rectangle -> parallelogram (upper-left, upper-right, lower-left).
        cairo_matrix_t m, dev = d->toDevice(), r;
        // Each column of the matrix is one edge of the parallelogram divided by the source size.
        // For corners (10, 10), (50, 10), (10, 30) and a 20 by 10 source, both factors are 2, so
        // the point 5 right and 5 down in the source lands on (20, 20).
        cairo_matrix_init(&m, double(pts[1].x - pts[0].x) / cx, double(pts[1].y - pts[0].y) / cx,
                          double(pts[2].x - pts[0].x) / cy, double(pts[2].y - pts[0].y) / cy, pts[0].x,
                          pts[0].y);
        cairo_matrix_t t;
        // The source corner is moved to 0 first, as the edge vectors start from pts[0]; the device
        // mapping comes last.
        cairo_matrix_init_translate(&t, -xs, -ys);
        cairo_matrix_multiply(&r, &t, &m);
        cairo_matrix_multiply(&m, &r, &dev);
        cairo_t* cr = p.cr();
        cairo_save(cr);
        cairo_transform(cr, &m);
        cairo_rectangle(cr, xs, ys, cx, cy);
        cairo_clip(cr);
        cairo_set_source_surface(cr, img, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), filter_Of(*d));
        cairo_paint(cr);
        cairo_restore(cr);
    }
    // Only the masked copy is released by hand; the unmasked image belongs to s, whose destructor
    // drops it.
    if (masked) cairo_surface_destroy(masked);
    return TRUE;
}

BOOL TransparentBlt(HDC dest, int x, int y, int cx, int cy, HDC src, int xs, int ys, int cxs, int cys,
                    UINT transparent) {
    auto d = find_Dc(dest);
    auto sd = find_Dc(src);
    // Unlike the other stretching calls, this one takes positive sizes only, so there is no
    // mirroring.
    if (!d || !sd || cx <= 0 || cy <= 0 || cxs <= 0 || cys <= 0) return FALSE;
    Source s;
    if (!source_Of(*sd, *d, s)) return FALSE;
    const int w = cairo_image_surface_get_width(s.s), h = cairo_image_surface_get_height(s.s);
    cairo_surface_t* keyed = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s.s);
    cairo_surface_flush(keyed);
    // The key is brought into the surface's channel order. A monochrome source has already been
    // given the destination's colours by source_Of, so the key is compared with those.
    const uint32_t key =
        (GetRValue(transparent) << 16) | (GetGValue(transparent) << 8) | GetBValue(transparent);
    for (int yy = 0; yy < h; ++yy) {
        auto* in = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s.s) +
                                                     yy * cairo_image_surface_get_stride(s.s));
        auto* o = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(keyed) +
                                              yy * cairo_image_surface_get_stride(keyed));
        // A matching pixel is cleared to 0 in all four channels, as premultiplied ARGB needs for
        // full transparency.
        for (int xx = 0; xx < w; ++xx)
            o[xx] = (in[xx] & 0xFFFFFF) == key ? 0 : in[xx];
    }
    cairo_surface_mark_dirty(keyed);
    // draw_Source takes its filter from the context's stretch mode, so the mode is swapped for
    // this one call and must be put back before returning.
    const int saved = d->s.stretch;
    d->s.stretch = COLORONCOLOR;  // keyed pixels must not bleed into their neighbours
    draw_Source(*d, keyed, {double(x), double(y), double(cx), double(cy)},
                {double(xs), double(ys), double(cxs), double(cys)});
    d->s.stretch = saved;
    cairo_surface_destroy(keyed);
    return TRUE;
}

BOOL AlphaBlend(HDC dest, int x, int y, int cx, int cy, HDC src, int xs, int ys, int cxs, int cys,
                BLENDFUNCTION bf) {
    auto d = find_Dc(dest);
    auto sd = find_Dc(src);
    // Zero sizes are accepted: draw_Source then paints nothing and the call still succeeds.
    // Negative sizes and other blend operations are refused.
    if (!d || !sd || cx < 0 || cy < 0 || cxs < 0 || cys < 0 || bf.BlendOp != AC_SRC_OVER) return FALSE;
    if (sd->kind != Dc::Memory || !sd->s.bitmap) return FALSE;
    Bitmap& bm = *sd->s.bitmap;
    cairo_surface_t* img;
    // The alpha values are kept in an array beside the surface, one byte per pixel. Unless it
    // covers the whole bitmap, the surface is drawn as it stands and only the constant alpha takes
    // effect.
    if ((bf.AlphaFormat & AC_SRC_ALPHA) && bm.bpp == 32 &&
        bm.alpha.size() == static_cast<size_t>(bm.width) * bm.height) {
        // Per-pixel alpha: the colour channels are already premultiplied, as the caller must supply them.
        img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bm.width, bm.height);
        cairo_surface_flush(bm.surface);
        cairo_surface_flush(img);
        for (int yy = 0; yy < bm.height; ++yy) {
            auto* in = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(bm.surface) +
                                                         yy * cairo_image_surface_get_stride(bm.surface));
            auto* o = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(img) +
                                                  yy * cairo_image_surface_get_stride(img));
            for (int xx = 0; xx < bm.width; ++xx) {
                const uint32_t a = bm.alpha[static_cast<size_t>(yy) * bm.width + xx];
                uint32_t r = (in[xx] >> 16) & 0xFF, g = (in[xx] >> 8) & 0xFF, b = in[xx] & 0xFF;
                // In a premultiplied pixel no channel may exceed alpha, or cairo's blending would
                // overflow. With alpha 64, a red of 200 is cut to 64.
                r = std::min(r, a), g = std::min(g, a), b = std::min(b, a);
                o[xx] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        }
        cairo_surface_mark_dirty(img);
    } else {
        img = cairo_surface_reference(bm.surface);
    }
    // The constant alpha is turned into 0 to 1 and multiplies any alpha per pixel: 128 gives about
    // 0.5, and 255 takes the plain paint.
    draw_Source(*d, img, {double(x), double(y), double(cx), double(cy)},
                {double(xs), double(ys), double(cxs), double(cys)}, bf.SourceConstantAlpha / 255.0);
    // Either branch above leaves exactly one reference to drop, be it a new surface or a shared
    // one.
    cairo_surface_destroy(img);
    return TRUE;
}

BOOL GradientFill(HDC hdc, const TRIVERTEX* v, ULONG count, const void* mesh, ULONG meshCount, ULONG mode) {
    auto dc = find_Dc(hdc);
    // Also keeps unknown modes out: the triangle mode is the highest value, so after this test
    // anything that is not a triangle is a rectangle.
    if (!dc || !v || !mesh || count == 0 || mode > GRADIENT_FILL_TRIANGLE) return FALSE;
    const size_t meshSize =
        mode == GRADIENT_FILL_TRIANGLE ? sizeof(GRADIENT_TRIANGLE) : sizeof(GRADIENT_RECT);
    if (dc->rec) {
        // The body holds 16 bytes for the bounds, left zero here, then three counts, the vertices
        // and the mesh. Two vertices and one rectangle take 16 + 12 + 32 + 8 = 68 bytes.
        std::vector<BYTE> body(16 + 12 + count * sizeof(TRIVERTEX) + meshCount * meshSize);
        DWORD hdr[3] = {count, meshCount, mode};
        std::memcpy(body.data() + 16, hdr, 12);
        std::memcpy(body.data() + 28, v, count * sizeof(TRIVERTEX));
        std::memcpy(body.data() + 28 + count * sizeof(TRIVERTEX), mesh, meshCount * meshSize);
        record(*dc, EMR_GRADIENTFILL, body.data(), body.size());
        std::vector<PointD> pts;
        for (ULONG i = 0; i < count; ++i)
            pts.push_back({double(v[i].x), double(v[i].y)});
        add_LogicalBounds(*dc, pts.data(), pts.size(), 0);
        return TRUE;
    }
    Painter p(*dc);
    if (!p) return TRUE;
    cairo_t* cr = p.cr();
    const cairo_matrix_t m = dc->toDevice();
    // Vertex colours have 16 bits per channel, of which the upper 8 count: 0xFF00 gives 255 and so
    // exactly 1.0. The vertex alpha is not used.
    auto rgb = [](const TRIVERTEX& t, double out[3]) {
        out[0] = (t.Red >> 8) / 255.0;
        out[1] = (t.Green >> 8) / 255.0;
        out[2] = (t.Blue >> 8) / 255.0;
    };
    cairo_save(cr);
    cairo_transform(cr, &m);
    for (ULONG i = 0; i < meshCount; ++i) {
        if (mode == GRADIENT_FILL_TRIANGLE) {
            GRADIENT_TRIANGLE t;
            // The mesh arrives as untyped memory, so each element is copied out and no alignment
            // is assumed.
            std::memcpy(&t, static_cast<const BYTE*>(mesh) + i * meshSize, sizeof(t));
            // An index beyond the vertex array drops this one triangle; the others are still
            // drawn.
            if (t.Vertex1 >= count || t.Vertex2 >= count || t.Vertex3 >= count) continue;
            const TRIVERTEX* tv[3] = {&v[t.Vertex1], &v[t.Vertex2], &v[t.Vertex3]};
            cairo_pattern_t* pat = cairo_pattern_create_mesh();
            // A patch with three sides is how cairo shades a triangle: it closes the shape itself,
            // and corner k takes the colour of the k-th vertex, blended across the inside.
            cairo_mesh_pattern_begin_patch(pat);
            cairo_mesh_pattern_move_to(pat, tv[0]->x, tv[0]->y);
            cairo_mesh_pattern_line_to(pat, tv[1]->x, tv[1]->y);
            cairo_mesh_pattern_line_to(pat, tv[2]->x, tv[2]->y);
            for (int k = 0; k < 3; ++k) {
                double c[3];
                rgb(*tv[k], c);
                cairo_mesh_pattern_set_corner_color_rgb(pat, k, c[0], c[1], c[2]);
            }
            cairo_mesh_pattern_end_patch(pat);
            cairo_move_to(cr, tv[0]->x, tv[0]->y);
            cairo_line_to(cr, tv[1]->x, tv[1]->y);
            cairo_line_to(cr, tv[2]->x, tv[2]->y);
            cairo_close_path(cr);
            cairo_set_source(cr, pat);
            cairo_fill(cr);
            cairo_pattern_destroy(pat);
        } else {
            GRADIENT_RECT r;
            std::memcpy(&r, static_cast<const BYTE*>(mesh) + i * meshSize, sizeof(r));
            if (r.UpperLeft >= count || r.LowerRight >= count) continue;
            const TRIVERTEX &a = v[r.UpperLeft], &b = v[r.LowerRight];
            // The colour changes along one axis only, across for the horizontal mode and downwards
            // otherwise. It runs from the first vertex to the second even if they are given in
            // reverse order, while the rectangle below is sorted.
            cairo_pattern_t* pat = mode == GRADIENT_FILL_RECT_H ? cairo_pattern_create_linear(a.x, 0, b.x, 0)
                                                                : cairo_pattern_create_linear(0, a.y, 0, b.y);
            double ca[3], cb[3];
            rgb(a, ca);
            rgb(b, cb);
            cairo_pattern_add_color_stop_rgb(pat, 0, ca[0], ca[1], ca[2]);
            cairo_pattern_add_color_stop_rgb(pat, 1, cb[0], cb[1], cb[2]);
            cairo_rectangle(cr, std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                            std::abs(b.y - a.y));
            cairo_set_source(cr, pat);
            cairo_fill(cr);
            cairo_pattern_destroy(pat);
        }
    }
    cairo_restore(cr);
    return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    auto dc = find_Dc(hdc);
    // CLR_INVALID stands for every failure: no context, no surface, a point off the surface or one
    // outside the clip.
    if (!dc || !dc->surface()) return static_cast<COLORREF>(CLR_INVALID);
    PointD p = apply(dc->toDevice(), x, y);
    // The small addition guards against rounding in the matrix: a result of 4.9999999999 that
    // should be 5 would otherwise be read from pixel 4.
    const int ix = clamp_Long(std::floor(p.x + 1e-9)), iy = clamp_Long(std::floor(p.y + 1e-9));
    cairo_surface_t* s = dc->surface();
    if (ix < 0 || iy < 0 || ix >= cairo_image_surface_get_width(s) || iy >= cairo_image_surface_get_height(s))
        return static_cast<COLORREF>(CLR_INVALID);
    if (auto clip = effective_Clip(*dc); clip && !cairo_region_contains_point(clip->rgn, ix, iy))
        return static_cast<COLORREF>(CLR_INVALID);
    cairo_surface_flush(s);
    const uint32_t v = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                         iy * cairo_image_surface_get_stride(s))[ix];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) {
    auto dc = find_Dc(hdc);
    if (!dc) return FALSE;
    if (dc->rec) {
        // The empty first member is the place of the EMR header, which comes before the point and
        // the colour.
        EMRSETPIXELV rec{{}, {x, y}, color};
        record_Struct(*dc, EMR_SETPIXELV, rec);
        // The bounds grow by one logical unit in each direction, because a single point would have
        // no area.
        PointD b[2] = {{double(x), double(y)}, {double(x + 1), double(y + 1)}};
        add_LogicalBounds(*dc, b, 2, 0);
        return TRUE;
    }
    Painter p(*dc);
    if (!p) return TRUE;
    PointD d = apply(dc->toDevice(), x, y);
    // Covers exactly one device pixel whatever the scale of the context, and rounds the way
    // GetPixel does so that both mean the same pixel.
    cairo_rectangle(p.cr(), std::floor(d.x + 1e-9), std::floor(d.y + 1e-9), 1, 1);
    fill_Color(*dc, p.cr(), color);
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    // Success here also shows that the handle is good, so the context found again below can be
    // used without a check.
    if (!SetPixelV(hdc, x, y, color)) return static_cast<COLORREF>(CLR_INVALID);
    auto dc = find_Dc(hdc);
    // Returns the colour after the context's palette handling, which can differ from the one
    // passed in.
    return palette_Color(*dc, color);
}

BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type) {
    auto dc = find_Dc(hdc);
    if (!dc) return FALSE;
    if (dc->rec) {
        EMREXTFLOODFILL rec{{}, {x, y}, color, type};
        record_Struct(*dc, EMR_EXTFLOODFILL, rec);
        return TRUE;
    }
    cairo_surface_t* s = dc->surface();
    // The fill reads pixels and paints with the selected brush, so it needs both.
    if (!s || !dc->s.brush) return FALSE;
    PointD p = apply(dc->toDevice(), x, y);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int sx = clamp_Long(std::floor(p.x)), sy = clamp_Long(std::floor(p.y));
    if (sx < 0 || sy < 0 || sx >= w || sy >= h) return FALSE;
    cairo_surface_flush(s);
    const uint32_t key = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    auto at = [&](int px, int py) {
        return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                 py * cairo_image_surface_get_stride(s))[px] &
               0xFFFFFF;
    };
    // In surface mode the area is made of pixels that have the given colour; otherwise the colour
    // is a border, and the area is whatever does not have it.
    auto inside = [&](int px, int py) {
        return type == FLOODFILLSURFACE ? at(px, py) == key : at(px, py) != key;
    };
    // A start pixel that does not belong to the area is a failure, not an empty fill.
    if (!inside(sx, sy)) return FALSE;
    RegionPtr clip = effective_Clip(*dc);
    // The walk only marks pixels in a mask, which cairo creates zeroed. The image is untouched
    // until the end, so the colour tests never see paint, even if the brush contains the tested
    // colour.
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_surface_flush(mask);
    auto* md = cairo_image_surface_get_data(mask);
    const int ms = cairo_image_surface_get_stride(mask);
    // An explicit list replaces recursion, whose depth could reach the number of pixels in a large
    // area.
    std::vector<std::pair<int, int>> stack{{sx, sy}};
    while (!stack.empty()) {
        auto [px, py] = stack.back();
        stack.pop_back();
        // A pixel can be pushed by several neighbours; the mask drops the repeats and so makes the
        // loop end. Range is tested first because the mask and colour lookups do not check it.
        if (px < 0 || py < 0 || px >= w || py >= h || md[py * ms + px] || !inside(px, py)) continue;
        if (clip && !cairo_region_contains_point(clip->rgn, px, py)) continue;
        md[py * ms + px] = 255;
        // Four neighbours and no diagonals, so a border one pixel wide that runs diagonally still
        // holds the fill.
        stack.push_back({px + 1, py});
        stack.push_back({px - 1, py});
        stack.push_back({px, py + 1});
        stack.push_back({px, py - 1});
    }
    cairo_surface_mark_dirty(mask);
    // Paints in one go through the mask. The walk has already left out clipped pixels, so this
    // plain cairo context needs no clip of its own.
    cairo_t* cr = cairo_create(s);
    set_Source(cr, *dc, *dc->s.brush);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_destroy(cr);
    cairo_surface_destroy(mask);
    return TRUE;
}

// Regions drawn on a context: region coordinates are logical.

namespace {

// Maps the region one rectangle at a time and joins the results, so parts that overlap after
// rounding are merged.
RegionPtr to_DeviceRegion(const Dc& dc, const Region& r) {
    auto out = std::make_shared<Region>();
    const int n = cairo_region_num_rectangles(r.rgn);
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t c;
        cairo_region_get_rectangle(r.rgn, i, &c);
        RECT d = device_Rect(dc, {c.x, c.y, c.x + c.width, c.y + c.height});
        cairo_rectangle_int_t e{d.left, d.top, d.right - d.left, d.bottom - d.top};
        cairo_region_union_rectangle(out->rgn, &e);
    }
    return out;
}

// Expects the region in device pixels already; callers pass it through to_DeviceRegion. The brush
// argument counts for PATCOPY only, as other operations take the context's own brush through
// raster.
void paint_Region(Dc& dc, const Region& devRgn, const Brush* brush, DWORD rop) {
    const int n = cairo_region_num_rectangles(devRgn.rgn);
    if (rop != PATCOPY) {
        // Inversion and other operations go pixel by pixel through a device-space raster.
        cairo_matrix_t saved = dc.s.world;
        // raster maps logical to device coordinates, but these are device coordinates already:
        // under a mapping that doubles, a rectangle at 20 would land at 40. The window, viewport,
        // world and playback mappings are set to identity for the loop, and everything is put back
        // after it.
        DcState keep = dc.s;
        dc.s.world = {1, 0, 0, 1, 0, 0};
        dc.s.wExt = dc.s.vExt = {1, 1};
        dc.s.wOrg = dc.s.vOrg = {0, 0};
        cairo_matrix_t play = dc.playback;
        cairo_matrix_init_identity(&dc.playback);
        for (int i = 0; i < n; ++i) {
            cairo_rectangle_int_t c;
            cairo_region_get_rectangle(devRgn.rgn, i, &c);
            RectD d{double(c.x), double(c.y), double(c.width), double(c.height)};
            raster(dc, d, nullptr, d, rop);
        }
        dc.playback = play;
        dc.s = keep;
        dc.s.world = saved;
        return;
    }
    Painter p(dc);
    if (!p || !brush) return;
    // The rectangles are gathered into one path and filled together, so the brush is set up once
    // for the whole region.
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t c;
        cairo_region_get_rectangle(devRgn.rgn, i, &c);
        cairo_rectangle(p.cr(), c.x, c.y, c.width, c.height);
    }
    cairo_set_fill_rule(p.cr(), CAIRO_FILL_RULE_WINDING);
    set_Source(p.cr(), dc, *brush);
    cairo_fill(p.cr());
}

// The region is stored with its logical coordinates, without to_DeviceRegion. brushIndex and
// stroke are written only for the record types that have fields for them.
void record_Region(Dc& dc, DWORD type, const Region& r, DWORD brushIndex, SIZE stroke) {
    const int n = cairo_region_num_rectangles(r.rgn);
    // Counts the region header and 16 bytes per rectangle: three rectangles give 32 + 48 = 80. The
    // same number goes into the record before the data.
    const DWORD cb = static_cast<DWORD>(sizeof(RGNDATAHEADER) + n * sizeof(RECT));
    std::vector<BYTE> data(cb);
    RGNDATAHEADER h{sizeof(RGNDATAHEADER),
                    RDH_RECTANGLES,
                    static_cast<DWORD>(n),
                    static_cast<DWORD>(n * sizeof(RECT)),
                    {}};
    cairo_rectangle_int_t e;
    cairo_region_get_extents(r.rgn, &e);
    h.rcBound = {e.x, e.y, e.x + e.width, e.y + e.height};
    std::memcpy(data.data(), &h, sizeof(h));
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t c;
        cairo_region_get_rectangle(r.rgn, i, &c);
        RECT rc{c.x, c.y, c.x + c.width, c.y + c.height};
        std::memcpy(data.data() + sizeof(h) + i * sizeof(RECT), &rc, sizeof(RECT));
    }
    std::vector<BYTE> body;
    auto put = [&](const void* p, size_t s) {
        body.insert(body.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + s);
    };
    // The order of these writes is the record's layout: bounds, data size, then brush and frame
    // size where the type has them, and the region data last.
    put(&h.rcBound, sizeof(RECTL));
    put(&cb, 4);
    if (type == EMR_FILLRGN || type == EMR_FRAMERGN) put(&brushIndex, 4);
    if (type == EMR_FRAMERGN) put(&stroke, sizeof(SIZEL));
    put(data.data(), data.size());
    record(dc, type, body.data(), body.size());
    PointD b[2] = {{double(h.rcBound.left), double(h.rcBound.top)},
                   {double(h.rcBound.right), double(h.rcBound.bottom)}};
    add_LogicalBounds(dc, b, 2, 0);
}

}  // namespace

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
    auto dc = find_Dc(hdc);
    auto r = find<Region>(rgn, OBJ_REGION);
    auto b = find<Brush>(brush, OBJ_BRUSH);
    if (!dc || !r || !b) return FALSE;
    if (dc->rec) {
        // Stock brushes are named by a flag and their fixed number; another brush is first made an
        // object of the metafile by record_Object, whose result is its index.
        record_Region(*dc, EMR_FILLRGN, *r,
                      b->stock ? ENHMETA_STOCK_OBJECT | b->stockIndex : record_Object(*dc, brush, *b),
                      {0, 0});
        return TRUE;
    }
    paint_Region(*dc, *to_DeviceRegion(*dc, *r), b.get(), PATCOPY);
    return TRUE;
}

BOOL PaintRgn(HDC hdc, HRGN rgn) {
    auto dc = find_Dc(hdc);
    auto r = find<Region>(rgn, OBJ_REGION);
    if (!dc || !r) return FALSE;
    if (dc->rec) {
        // No brush is named in the record, since the operation uses whichever brush is selected;
        // the 0 passed here is not written.
        record_Region(*dc, EMR_PAINTRGN, *r, 0, {0, 0});
        return TRUE;
    }
    paint_Region(*dc, *to_DeviceRegion(*dc, *r), dc->s.brush.get(), PATCOPY);
    return TRUE;
}

BOOL InvertRgn(HDC hdc, HRGN rgn) {
    auto dc = find_Dc(hdc);
    auto r = find<Region>(rgn, OBJ_REGION);
    if (!dc || !r) return FALSE;
    if (dc->rec) {
        record_Region(*dc, EMR_INVERTRGN, *r, 0, {0, 0});
        return TRUE;
    }
    // Inverting does not read the pattern, so no brush is passed, and DSTINVERT sends paint_Region
    // down its raster branch.
    paint_Region(*dc, *to_DeviceRegion(*dc, *r), nullptr, DSTINVERT);
    return TRUE;
}

BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int w, int h) {
    auto dc = find_Dc(hdc);
    auto r = find<Region>(rgn, OBJ_REGION);
    auto b = find<Brush>(brush, OBJ_BRUSH);
    // The stroke must be at least 1 both ways; with 0 the shifted copies would equal the region
    // and leave no frame.
    if (!dc || !r || !b || w <= 0 || h <= 0) return FALSE;
    if (dc->rec) {
        record_Region(*dc, EMR_FRAMERGN, *r,
                      b->stock ? ENHMETA_STOCK_OBJECT | b->stockIndex : record_Object(*dc, brush, *b),
                      {w, h});
        return TRUE;
    }
    // The frame is the part of the region that moves out of it when shifted by the stroke size.
    auto inner = copy_Region(*r);
    // What remains in all four shifted copies is the inside. For a square from 0 to 100 with w 2
    // and h 3, that is 2 to 98 across and 3 to 97 down, and the subtraction below leaves a border
    // 2 wide and 3 high.
    for (auto [dx, dy] : {std::pair{w, 0}, {-w, 0}, {0, h}, {0, -h}}) {
        cairo_region_t* s = cairo_region_copy(r->rgn);
        cairo_region_translate(s, dx, dy);
        cairo_region_intersect(inner->rgn, s);
        cairo_region_destroy(s);
    }
    auto frame = copy_Region(*r);
    cairo_region_subtract(frame->rgn, inner->rgn);
    // The frame is built in logical units and mapped afterwards, so its thickness scales with the
    // context.
    paint_Region(*dc, *to_DeviceRegion(*dc, *frame), b.get(), PATCOPY);
    return TRUE;
}
