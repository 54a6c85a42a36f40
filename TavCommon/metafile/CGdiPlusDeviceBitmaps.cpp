// The GDI+ device: DIBs drawn with raster operations, masks, transparent colours and constant alpha.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "TavCommon/metafile/CGdiPlusDevice.h"

namespace {

// Puts device-independent bitmaps and pattern fills on a GDI+ graphics, choosing the route by
// raster operation. Plain copies, solid colours and brush fills become direct GDI+ calls.
// Operations that mix in the destination go through source_Raster or pattern_Raster, which copy
// the destination area into an Offscreen bitmap, let GDI combine pixels there and draw the result
// back through the graphics' transform. Masks turn into alpha in masked_Image, while a transparent
// colour or constant alpha turns into image attributes built for that one call. The routes share
// the graphics, hdc_, brush_ and imageAttributes_.
constexpr BYTE ROP_BLACKNESS = 0x00, ROP_SRCCOPY = 0xCC, ROP_PATCOPY = 0xF0, ROP_WHITENESS = 0xFF;
// The destination itself: GDI+ writers end their metafiles with a BitBlt of it, which changes nothing.
constexpr BYTE ROP_DEST = 0xAA;

// The operation index sits in bits 16 to 23 of a raster code, so SRCCOPY, 0x00CC0020, gives 0xCC;
// the low word is ignored.
BYTE rop_Index(DWORD rop) {
    return static_cast<BYTE>((rop >> 16) & 0xFF);
}

RECT to_Rect(const RECTL* r) {
    return {r->left, r->top, r->right, r->bottom};
}

LONG width(const RECT& r) {
    return gdi::width_Of(r);
}
LONG height(const RECT& r) {
    return gdi::height_Of(r);
}

// An image of a DIB for StretchDIBits: palette-indexed and 4-bit DIBs go through a device-dependent bitmap.
bool dib_Image(HDC ref, const void* bits, const BITMAPINFO* info, UINT usage, bool allowDdb, CGpImage& out) {
    // A false return tells the caller there is nothing to draw; out then holds no new image.
    if (!bits || !info) return false;
    GpBitmap* bm = nullptr;
    if (allowDdb && (usage == DIB_PAL_COLORS || info->bmiHeader.biBitCount == 4)) {
        HBITMAP ddb = CreateDIBitmap(ref, &info->bmiHeader, CBM_INIT, bits, info, usage);
        if (!ddb) return false;
        // Palette-indexed pixels need the palette now selected in ref to get their colours; a
        // 4-bit DIB with RGB colours passes no palette.
        HPALETTE pal =
            usage == DIB_PAL_COLORS ? static_cast<HPALETTE>(GetCurrentObject(ref, OBJ_PAL)) : nullptr;
        out.check(GdipCreateBitmapFromHBITMAP(ddb, pal, &bm));
        DeleteObject(ddb);
    } else {
        // The cast is there because the GDI+ call takes a non-const pointer to the bits.
        out.check(GdipCreateBitmapFromGdiDib(info, const_cast<void*>(bits), &bm));
    }
    out.reset(bm);
    return bm != nullptr;
}

}  // namespace

// Maps two opposite corners through the record's transform and deliberately leaves them unsorted,
// so a mirroring survives as a negative width or height. With eM11 = -1 and eM22 = 1, the
// rectangle (0,0)-(10,20) becomes (0,0)-(-10,20), whose width is -10. Without a transform, or if
// the matrix can't be created, the source rectangle comes back as it was.
RECT CGdiPlusDevice::source_Rect(const RECTL* src, const XFORM* xf) const {
    RECT s = to_Rect(src);
    if (!xf) return s;
    GpMatrix* m = nullptr;
    if (GdipCreateMatrix2(xf->eM11, xf->eM12, xf->eM21, xf->eM22, xf->eDx, xf->eDy, &m) != Ok) return s;
    GpPoint pts[2] = {{s.left, s.top}, {s.right, s.bottom}};
    GdipTransformMatrixPointsI(m, pts, 2);
    GdipDeleteMatrix(m);
    return {pts[0].X, pts[0].Y, pts[1].X, pts[1].Y};
}

void CGdiPlusDevice::fill_Solid(const RECT& d, COLORREF color) {
    GpGraphics* g = graphics();
    GpSolidFill* b = nullptr;
    if (!g || check(GdipCreateSolidFill(to_Argb(color), &b)) != Ok) return;
    check(GdipFillRectangleI(g, b, d.left, d.top, width(d), height(d)));
    GdipDeleteBrush(b);
}

// Sorts the record by raster operation: each case below either finishes the drawing with GDI+ or,
// for operations not listed, hands over to source_Raster. The source rectangle is transformed
// first, so every route gets it already mapped.
void CGdiPlusDevice::StretchDIBits(const RECTL* dest, const RECTL* src, const void* bits,
                                   const BITMAPINFO* info, UINT usage, DWORD rop, const XFORM* xform) {
    GpGraphics* g = graphics();
    if (!g || !dest || !src) return;
    const RECT d = to_Rect(dest), s = source_Rect(src, xform);
    switch (rop_Index(rop)) {
        case ROP_DEST:
            return;
        case ROP_SRCCOPY: {
            CGpImage image;
            // This is the one caller that permits the route through a device-dependent bitmap; the
            // other drawing methods pass false.
            if (!dib_Image(hdc_, bits, info, usage, true, image)) return;
            check(GdipDrawImageRectRectI(g, image.obj, d.left, d.top, width(d), height(d), s.left, s.top,
                                         width(s), height(s), UnitPixel, imageAttributes_.obj, nullptr,
                                         nullptr));
            return;
        }
        case ROP_BLACKNESS:
        case ROP_WHITENESS: {
            PALETTEENTRY e{};
            HDC screen = ::GetDC(nullptr);
            // Blackness takes entry 0 of the system palette and whiteness entry 255; the colour
            // then goes through MapColor like other colours, so a colour mapping set on the device
            // applies here too.
            GetSystemPaletteEntries(screen, rop_Index(rop) == ROP_BLACKNESS ? 0 : 255, 1, &e);
            ::ReleaseDC(nullptr, screen);
            fill_Solid(d, MapColor(RGB(e.peRed, e.peGreen, e.peBlue)));
            return;
        }
        case ROP_PATCOPY:
            // A pattern copy uses neither source nor destination pixels, so the current brush
            // fills the rectangle directly; with no brush nothing is drawn.
            if (has_Brush())
                check(GdipFillRectangleI(g, brush_->brush.obj, d.left, d.top, width(d), height(d)));
            return;
        default:
            source_Raster(d, s, bits, info, usage, rop);
    }
}

// Fills without a source. The three operations that need no destination pixels reuse the cases in
// StretchDIBits, and the rest go to pattern_Raster.
void CGdiPlusDevice::PatBlt(const RECTL* dest, DWORD rop) {
    GpGraphics* g = graphics();
    if (!g || !dest) return;
    const RECT d = to_Rect(dest);
    switch (rop_Index(rop)) {
        case ROP_DEST:
            return;
        case ROP_BLACKNESS:
        case ROP_WHITENESS:
        case ROP_PATCOPY: {
            // An empty rectangle rather than a null pointer, because StretchDIBits returns at once
            // when src is null. The null bits do no harm, since these three cases don't read them.
            const RECTL none{0, 0, 0, 0};
            StretchDIBits(dest, &none, nullptr, nullptr, DIB_RGB_COLORS, rop, nullptr);
            return;
        }
        default:
            pattern_Raster(d, rop);
    }
}

namespace {

// A memory context holding a copy of the destination area, and how to give it back.
struct Offscreen {
    HDC mem = nullptr;
    HBITMAP bitmap = nullptr;
    // The bitmap that was in the context before ours; it has to go back in before the context is
    // deleted.
    HGDIOBJ old = nullptr;
    int w = 0, h = 0;
    // The order matters: GDI can't delete a bitmap while it is selected, so the old one is
    // restored and the context deleted first. It also cleans up after a make that failed halfway,
    // freeing whichever handle exists.
    ~Offscreen() {
        if (mem) {
            ::SelectObject(mem, old);
            DeleteDC(mem);
        }
        if (bitmap) DeleteObject(bitmap);
    }
    // Copies the device pixels `d` (corners in device space, in the order of the logical corners they come
    // from) into a buffer of bw x bh pixels.
    bool make(HDC from, const RECT& d, int bw, int bh) {
        // The buffer never grows past 4096 pixels a side, whatever size the record claims.
        w = std::clamp(bw, 1, 4096), h = std::clamp(bh, 1, 4096);
        mem = CreateCompatibleDC(from);
        // Made compatible with the source context, not with mem: a new memory context holds a 1x1
        // monochrome bitmap, and a bitmap matched to it would be monochrome too.
        bitmap = CreateCompatibleBitmap(from, w, h);
        if (!mem || !bitmap) return false;
        old = ::SelectObject(mem, bitmap);
        // width(d) and height(d) keep their sign, so a mirrored destination is read mirrored and
        // the buffer ends up in logical order, which is the order it is later drawn back in.
        if (!StretchBlt(mem, 0, 0, w, h, from, d.left, d.top, width(d), height(d), SRCCOPY)) {
            // If the stretch fails, the area is sampled pixel by pixel. A device width of 100 read
            // into 50 columns gives sx = 2, so column 3 reads d.left + 6; with a width of -100 it
            // reads d.left - 6. The clamp to at least 1 keeps these divisions from dividing by
            // zero.
            const double sx = static_cast<double>(width(d)) / w, sy = static_cast<double>(height(d)) / h;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ::SetPixel(mem, x, y,
                               GetPixel(from, to_Long(d.left + std::trunc(x * sx)),
                                        to_Long(d.top + std::trunc(y * sy))));
        }
        return true;
    }
};

}  // namespace

// Takes two logical corners to device pixels, rounded to the nearest. They aren't sorted, so a
// flipped or mirrored transform gives negative extents, which Offscreen::make relies on. Without a
// graphics the corners are returned unchanged.
RECT CGdiPlusDevice::device_Corners(const RECT& d) {
    PointF pts[2] = {{static_cast<REAL>(d.left), static_cast<REAL>(d.top)},
                     {static_cast<REAL>(d.right), static_cast<REAL>(d.bottom)}};
    if (GpGraphics* g = graphics())
        GdipTransformPoints(g, CoordinateSpaceDevice, CoordinateSpaceWorld, pts, 2);
    return {to_Long(std::round(pts[0].X)), to_Long(std::round(pts[0].Y)), to_Long(std::round(pts[1].X)),
            to_Long(std::round(pts[1].Y))};
}

// Combines source, brush and destination as the raster operation asks: copies the destination into
// a buffer, runs the operation there with GDI, then draws the buffer over d.
void CGdiPlusDevice::source_Raster(const RECT& d, const RECT& s, const void* bits, const BITMAPINFO* info,
                                   UINT usage, DWORD rop) {
    HDC dc = GetDC();
    if (!dc) return;
    // The destination is read in device pixels where the graphics' transform puts it, and drawn back
    // through the same transform.
    const RECT dd = device_Corners(d);
    int w = std::abs(width(s)), h = std::abs(height(s));
    // The buffer normally has the source's size, so source pixels are combined one to one and
    // scaling happens when the result is drawn back. If either side passes 999, both sides switch
    // to the destination's device size: a 1200x10 source over 300x40 device pixels works in a
    // 300x40 buffer.
    if (w > 999 || h > 999) w = std::abs(width(dd)), h = std::abs(height(dd));
    Offscreen off;
    const bool made = off.make(dc, dd, w, h);
    // Released before the result of make is tested, so both outcomes give the DC back and
    // DrawImage later runs without it held.
    ReleaseDC(dc);
    if (!made) return;
    HBRUSH solid = nullptr;
    HGDIOBJ oldBrush = nullptr;
    // An operation may involve a pattern, so the GDI+ brush is approximated by one GDI colour: the
    // colour of a solid brush or the background of a hatch. Other brush types leave the memory
    // context's default brush in place.
    if (has_Brush()) {
        GpBrushType type;
        ARGB c = 0;
        GdipGetBrushType(brush_->brush.obj, &type);
        if (type == BrushTypeSolidColor)
            GdipGetSolidFillColor(static_cast<GpSolidFill*>(brush_->brush.obj), &c);
        if (type == BrushTypeHatchFill)
            GdipGetHatchBackgroundColor(static_cast<GpHatch*>(brush_->brush.obj), &c);
        if (type == BrushTypeSolidColor || type == BrushTypeHatchFill) {
            // ARGB keeps red in the higher bits and COLORREF in the lowest, so the channels are
            // taken apart and put together again: 0xFF112233 becomes RGB(0x11, 0x22, 0x33). The
            // alpha is dropped.
            solid = CreateSolidBrush(RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
            oldBrush = ::SelectObject(off.mem, solid);
        }
    }
    ::StretchDIBits(off.mem, 0, 0, off.w, off.h, s.left, s.top, width(s), height(s), bits, info, usage, rop);
    // The brush must be out of the context before it can be deleted.
    if (solid) {
        ::SelectObject(off.mem, oldBrush);
        DeleteObject(solid);
    }
    CGpImage image;
    GpBitmap* bm = nullptr;
    image.check(GdipCreateBitmapFromHBITMAP(off.bitmap, nullptr, &bm));
    image.reset(bm);
    // Drawn to the logical rectangle d, not to dd: the graphics applies its transform again, and
    // device corners would be transformed twice.
    if (bm) DrawImage(image, d);
}

// The counterpart of source_Raster for operations without a source. It differs in its buffer size
// and in carrying texture brushes over as real patterns.
void CGdiPlusDevice::pattern_Raster(const RECT& d, DWORD rop) {
    HDC dc = GetDC();
    if (!dc) return;
    const RECT dd = device_Corners(d);
    Offscreen off;
    // Sized in device pixels, so up to the buffer's limit one pattern pixel covers one device
    // pixel.
    const bool made = off.make(dc, dd, std::abs(width(dd)), std::abs(height(dd)));
    ReleaseDC(dc);
    if (!made) return;
    HBRUSH brush = nullptr;
    HBITMAP patternBits = nullptr;
    if (has_Brush()) {
        GpBrushType type;
        GdipGetBrushType(brush_->brush.obj, &type);
        ARGB c = 0;
        if (type == BrushTypeSolidColor || type == BrushTypeHatchFill) {
            if (type == BrushTypeSolidColor)
                GdipGetSolidFillColor(static_cast<GpSolidFill*>(brush_->brush.obj), &c);
            else
                GdipGetHatchBackgroundColor(static_cast<GpHatch*>(brush_->brush.obj), &c);
            brush = CreateSolidBrush(RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
        } else if (type == BrushTypeTextureFill) {
            GpImage* img = nullptr;
            // GDI+ hands back a copy of the texture's image, which belongs to this method and is
            // disposed of below.
            if (GdipGetTextureImage(static_cast<GpTexture*>(brush_->brush.obj), &img) == Ok) {
                BitmapData data{};
                auto* bm = static_cast<GpBitmap*>(img);
                // A null rectangle locks the whole image, and the format asked for makes GDI+
                // convert whatever it holds to 32 bits per pixel.
                if (GdipBitmapLockBits(bm, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data) == Ok) {
                    BITMAPINFO bi{};
                    // The negative height makes the section top-down, matching the order of the
                    // locked rows; a positive one would turn the pattern upside down.
                    bi.bmiHeader = {sizeof(BITMAPINFOHEADER),
                                    static_cast<LONG>(data.Width),
                                    -static_cast<LONG>(data.Height),
                                    1,
                                    32,
                                    BI_RGB,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0};
                    void* px = nullptr;
                    patternBits = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &px, nullptr, 0);
                    if (patternBits) {
                        // Copied row by row because the locked stride may differ from Width * 4,
                        // while 32-bit rows in the section have no padding.
                        for (UINT y = 0; y < data.Height; ++y)
                            std::memcpy(static_cast<BYTE*>(px) + y * data.Width * 4,
                                        static_cast<BYTE*>(data.Scan0) + y * data.Stride, data.Width * 4);
                        brush = CreatePatternBrush(patternBits);
                    }
                    GdipBitmapUnlockBits(bm, &data);
                }
                GdipDisposeImage(img);
            }
        }
    }
    // Without a usable brush the context keeps its default one, which doesn't matter to operations
    // such as DSTINVERT that ignore the pattern.
    HGDIOBJ oldBrush = brush ? ::SelectObject(off.mem, brush) : nullptr;
    ::PatBlt(off.mem, 0, 0, off.w, off.h, rop);
    if (brush) {
        ::SelectObject(off.mem, oldBrush);
        DeleteObject(brush);
    }
    if (patternBits) DeleteObject(patternBits);
    CGpImage image;
    GpBitmap* bm = nullptr;
    image.check(GdipCreateBitmapFromHBITMAP(off.bitmap, nullptr, &bm));
    image.reset(bm);
    if (bm) DrawImage(image, d);
}

// Builds a 32-bit image whose alpha comes from a monochrome mask: a set bit makes the pixel
// opaque, a clear bit fully transparent. Returns false when bits, headers or sizes can't be used.
bool CGdiPlusDevice::masked_Image(const RECTL*, const void* bits, const BITMAPINFO* info, UINT usage,
                                  LONG xMask, LONG yMask, const void* maskBits, const BITMAPINFO* maskInfo,
                                  UINT, CGpImage& out) {
    if (!bits || !info || !maskBits || !maskInfo) return false;
    const LONG w = info->bmiHeader.biWidth, h = std::abs(info->bmiHeader.biHeight);
    const LONG mw = maskInfo->bmiHeader.biWidth, mh = std::abs(maskInfo->bmiHeader.biHeight);
    // The bit arithmetic below holds for 1-bit masks, and the positive mask sizes keep the
    // remainders from dividing by zero.
    if (w <= 0 || h <= 0 || mw <= 0 || mh <= 0 || maskInfo->bmiHeader.biBitCount != 1) return false;
    // The source as top-down 32-bit pixels.
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* px = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &px, nullptr, 0);
    if (!section) return false;
    HDC screen = ::GetDC(nullptr);
    SetDIBits(screen, section, 0, static_cast<UINT>(h), bits, info, usage);
    ::ReleaseDC(nullptr, screen);
    // GDI may queue its work, so it is flushed before the section's memory is read directly.
    GdiFlush();
    std::vector<BYTE> pixels(static_cast<size_t>(w) * h * 4);
    std::memcpy(pixels.data(), px, pixels.size());
    DeleteObject(section);
    // Mask rows pair with source rows in memory order; a smaller mask repeats.
    const size_t maskStride = ((static_cast<size_t>(mw) + 31) / 32) * 4;
    const auto* mask = static_cast<const BYTE*>(maskBits);
    const bool bottomUp = info->bmiHeader.biHeight > 0;
    for (LONG row = 0; row < h; ++row) {
        // Pixels here are top-down, so for a bottom-up source of 10 rows, row 0 is stored row 9.
        const LONG stored = bottomUp ? h - 1 - row : row;
        // The second remainder keeps the index non-negative for negative offsets: yMask = -3,
        // stored = 0 and mh = 8 give -3, then 5.
        const LONG mrow = ((yMask + stored) % mh + mh) % mh;
        for (LONG x = 0; x < w; ++x) {
            const LONG mcol = ((xMask + x) % mw + mw) % mw;
            // The leftmost pixel is the highest bit of its byte: column 10 is in byte 1, shifted
            // right by 5.
            const bool on = (mask[mrow * maskStride + mcol / 8] >> (7 - mcol % 8)) & 1;
            pixels[(static_cast<size_t>(row) * w + x) * 4 + 3] = on ? 0xFF : 0;
        }
    }
    GpBitmap* bm = nullptr;
    out.check(GdipCreateBitmapFromScan0(w, h, 4 * w, PixelFormat32bppARGB, pixels.data(), &bm));
    out.reset(bm);
    return bm != nullptr;
}

void CGdiPlusDevice::MaskBlt(const RECTL* dest, const RECTL* src, const void* bits, const BITMAPINFO* info,
                             UINT usage, DWORD rop4, const XFORM* xform, COLORREF, LONG xMask, LONG yMask,
                             const void* maskBits, const BITMAPINFO* maskInfo, UINT maskUsage) {
    GpGraphics* g = graphics();
    if (!g || !dest || !src) return;
    // Without a mask this is an ordinary stretch. The top byte is removed, so 0xAACC0020 becomes
    // 0x00CC0020 and takes the SRCCOPY case.
    if (!maskBits || !maskInfo) {
        // The foreground operation of the ROP4 (its low three bytes hold the matching ROP3).
        StretchDIBits(dest, src, bits, info, usage, (rop4 & 0x00FF0000) | (rop4 & 0xFFFF), xform);
        return;
    }
    CGpImage image;
    if (!masked_Image(src, bits, info, usage, xMask, yMask, maskBits, maskInfo, maskUsage, image)) return;
    const RECT d = to_Rect(dest), s = to_Rect(src);
    check(GdipDrawImageRectRectI(g, image.obj, d.left, d.top, width(d), height(d), s.left, s.top, width(s),
                                 height(s), UnitPixel, imageAttributes_.obj, nullptr, nullptr));
}

// Draws the source into a parallelogram, through masked_Image when a mask is given and as a plain
// DIB otherwise.
void CGdiPlusDevice::PlgBlt(const POINTL* dest, const RECTL* src, const void* bits, const BITMAPINFO* info,
                            UINT usage, const XFORM*, COLORREF, LONG xMask, LONG yMask, const void* maskBits,
                            const BITMAPINFO* maskInfo, UINT maskUsage) {
    GpGraphics* g = graphics();
    if (!g || !dest || !src) return;
    CGpImage image;
    if (maskBits && maskInfo) {
        if (!masked_Image(src, bits, info, usage, xMask, yMask, maskBits, maskInfo, maskUsage, image)) return;
    } else if (!dib_Image(hdc_, bits, info, usage, false, image)) {
        return;
    }
    // dest must hold three points: where the source's upper-left, upper-right and lower-left
    // corners go. GDI+ derives the fourth.
    const GpPoint pts[3] = {{dest[0].x, dest[0].y}, {dest[1].x, dest[1].y}, {dest[2].x, dest[2].y}};
    const RECT s = to_Rect(src);
    check(GdipDrawImagePointsRectI(g, image.obj, pts, 3, s.left, s.top, width(s), height(s), UnitPixel,
                                   imageAttributes_.obj, nullptr, nullptr));
}

void CGdiPlusDevice::TransparentBlt(const RECTL* dest, const RECTL* src, const void* bits,
                                    const BITMAPINFO* info, UINT usage, COLORREF transparent,
                                    const XFORM* xform, COLORREF) {
    GpGraphics* g = graphics();
    if (!g || !dest || !src) return;
    CGpImage image;
    if (!dib_Image(hdc_, bits, info, usage, false, image)) return;
    // The attributes are local, so the colour key can't leak into the shared imageAttributes_ that
    // other draws use.
    CGpImageAttributes attr;
    GpImageAttributes* a = nullptr;
    if (attr.check(GdipCreateImageAttributes(&a)) != Ok) return;
    attr.reset(a);
    // Pixels that match the colour exactly are mapped to the same colour with alpha 0 and so leave
    // the destination visible; near matches are still drawn.
    ColorMap map{to_Argb(transparent), to_Argb(transparent, 0)};
    attr.check(GdipSetImageAttributesRemapTable(a, ColorAdjustTypeBitmap, TRUE, 1, &map));
    const RECT d = to_Rect(dest), s = source_Rect(src, xform);
    check(GdipDrawImageRectRectI(g, image.obj, d.left, d.top, width(d), height(d), s.left, s.top, width(s),
                                 height(s), UnitPixel, a, nullptr, nullptr));
}

void CGdiPlusDevice::AlphaBlend(const RECTL* dest, const RECTL* src, const void* bits, const BITMAPINFO* info,
                                UINT usage, BLENDFUNCTION blend, const XFORM* xform, COLORREF) {
    GpGraphics* g = graphics();
    if (!g || !dest || !src) return;
    CGpImage image;
    if (!dib_Image(hdc_, bits, info, usage, false, image)) return;
    CGpImageAttributes attr;
    GpImageAttributes* a = nullptr;
    if (attr.check(GdipCreateImageAttributes(&a)) != Ok) return;
    attr.reset(a);
    ColorMatrix m{};
    // Starts from the identity matrix, which leaves colours and alpha unchanged.
    for (int i = 0; i < 5; ++i)
        m.m[i][i] = 1;
    // Entry [3][3] scales alpha, and the factor is 1/255: a constant alpha of 128 gives about
    // 0.502, and 0 makes the image invisible. At 255 the identity's exact 1 stays.
    if (blend.SourceConstantAlpha != 255) m.m[3][3] = blend.SourceConstantAlpha * 0.003921569f;
    attr.check(GdipSetImageAttributesColorMatrix(a, ColorAdjustTypeDefault, TRUE, &m, nullptr,
                                                 ColorMatrixFlagsDefault));
    const RECT d = to_Rect(dest), s = source_Rect(src, xform);
    check(GdipDrawImageRectRectI(g, image.obj, d.left, d.top, width(d), height(d), s.left, s.top, width(s),
                                 height(s), UnitPixel, a, nullptr, nullptr));
}
