// The GDI+ device: GDI pens, brushes and fonts read back and made into GDI+ objects.
#include <algorithm>
#include <cstring>
#include <vector>

#include "TavCommon/metafile/CGdiPlusDevice.h"
#include "platform/gdi/font.h"
#include "platform/text/text.h"

namespace {

// Face names of raster and device fonts and the family they belong to.
BYTE family_Bits(const WCHAR* face) {
    // SelectFont ORs the result into lfPitchAndFamily before it asks GDI for a TrueType
    // substitute, and FF_ROMAN also picks the serif face when that request fails. The keys are
    // lower case because the face is lowered before the comparison, so a new entry has to be lower
    // case too.
    static const std::pair<const char16_t*, BYTE> table[] = {
        {u"modern", FF_MODERN},  {u"roman", FF_ROMAN},       {u"script", 0},
        {u"courier", FF_ROMAN},  {u"fixedsys", FF_SWISS},    {u"ms sans serif", FF_SWISS},
        {u"ms serif", FF_ROMAN}, {u"small fonts", FF_SWISS}, {u"symbol", 0},
        {u"system", FF_SWISS},   {u"terminal", FF_SWISS}};
    // A face name can fill the whole LOGFONT array, so the length is capped at LF_FACESIZE before
    // the view is built.
    const size_t n = std::min<size_t>(text::length(face), LF_FACESIZE);
    const std::u16string lower = text::to_Lower(std::u16string_view(face, n));
    for (const auto& [name, bits] : table)
        if (lower == name) return bits;
    // A face outside the table gives 0, as script and symbol do, and ORing 0 leaves the family
    // bits of the LOGFONT as they were.
    return 0;
}

// Both callers return early on PS_NULL, so it does not arrive here. A style that matches neither
// branch, such as PS_ALTERNATE, leaves the pen with the solid line it was created with.
void set_Dash(CGpPen& pen, UINT style) {
    // PS_SOLID to PS_DASHDOTDOT and the GpDashStyle values run in the same order from 0 to 4,
    // which is what makes the cast valid: PS_DOT and DashStyleDot are both 2.
    if (style <= PS_DASHDOTDOT) {
        pen.check(GdipSetPenDashStyle(pen.obj, static_cast<GpDashStyle>(style)));
    } else if (style == PS_INSIDEFRAME) {
        pen.check(GdipSetPenDashStyle(pen.obj, DashStyleSolid));
        // Inset alignment keeps a wide line inside the outline of a closed figure, which is what
        // PS_INSIDEFRAME asks for.
        pen.check(GdipSetPenMode(pen.obj, PenAlignmentInset));
    }
}

// A bitmap from a packed DIB of a pattern brush (BS_DIBPATTERN): colour table and pixels follow the header.
GpBitmap* dib_Pattern(const BYTE* packed, CGdiPlusDevice::BrushContext& ctx) {
    // The caller owns the returned bitmap and gets null on failure. In the 32-bit case the bitmap
    // refers to the packed memory instead of copying it, so that memory has to stay valid while
    // the bitmap is in use; MakeBrush disposes of the bitmap as soon as the texture exists.
    const auto* info = reinterpret_cast<const BITMAPINFO*>(packed);
    const auto& h = info->bmiHeader;
    DWORD colours = h.biClrUsed;
    // A biClrUsed of 0 stands for the full table of the depth, and there is no table above 8 bits.
    // With a 40-byte header and 4 bits per pixel the pixels start at 40 + 16 * 4 = 104 bytes.
    if (!colours) colours = h.biBitCount == 1 ? 2 : h.biBitCount == 4 ? 16 : h.biBitCount == 8 ? 256 : 0;
    BYTE* pixels = const_cast<BYTE*>(packed) + h.biSize + colours * 4;
    GpBitmap* bm = nullptr;
    if (h.biBitCount == 32) {
        // Stored bottom-up unless the height is negative: the last stored row is the top one.
        const INT w = h.biWidth, rows = std::abs(h.biHeight), stride = 4 * w;
        BYTE* scan0 = h.biHeight > 0 ? pixels + static_cast<size_t>(rows - 1) * stride : pixels;
        // A negative stride lets GDI+ walk a bottom-up image from its top row. For 8 by 8 pixels
        // the stride is 32, scan0 lies 7 * 32 = 224 bytes into the pixels, and each further row is
        // 32 bytes lower.
        if (GdipCreateBitmapFromScan0(w, rows, h.biHeight > 0 ? -stride : stride, PixelFormat32bppARGB, scan0,
                                      &bm) != Ok)
            return nullptr;
    } else if (GdipCreateBitmapFromGdiDib(info, pixels, &bm) != Ok) {
        return nullptr;
    }
    // The palette of a two-colour pattern is rebuilt here because its colours can depend on the
    // device context and on the raster operation, not just on the DIB.
    if (h.biBitCount == 1) {
        // ColorPalette declares one entry, so four more bytes make room for the second.
        std::vector<BYTE> buf(sizeof(ColorPalette) + 4);
        auto* pal = reinterpret_cast<ColorPalette*>(buf.data());
        pal->Flags = 0;
        pal->Count = 2;
        for (int i = 0; i < 2; ++i) {
            COLORREF c;
            if (ctx.monochrome) {
                // In a monochrome context index 0 takes the text colour and index 1 the background
                // colour, and the DIB's own table is ignored.
                c = i == 0 ? ctx.textColor : ctx.bkColor;
            } else {
                RGBQUAD q;
                std::memcpy(&q, packed + h.biSize + i * 4, 4);
                c = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
            }
            // R2_MASKPEN ANDs the pattern with the destination, and AND with white changes
            // nothing. Giving white an alpha of 0 has the same effect in GDI+, which blends
            // instead of combining bits.
            const bool clearWhite = ctx.rop2 == R2_MASKPEN && (c & 0xFFFFFF) == 0xFFFFFF;
            pal->Entries[i] = to_Argb(c, clearWhite ? 0 : 0xFF);
        }
        GdipSetImagePalette(bm, pal);
    }
    return bm;
}

}  // namespace

// Returns null for a style it cannot make, BS_NULL among them, and on a GDI+ failure. Solid and
// hatched brushes return from inside the switch; the pattern styles leave a bitmap in image and
// share the texture step at the end. ctx supplies the colours and modes and also carries
// monoPattern back to the caller.
std::unique_ptr<CGpBrush> CGdiPlusDevice::MakeBrush(const LOGBRUSH& lb, BrushContext& ctx) {
    auto brush = std::make_unique<CGpBrush>();
    GpBitmap* image = nullptr;
    switch (lb.lbStyle) {
        case BS_SOLID: {
            GpSolidFill* b = nullptr;
            if (brush->check(GdipCreateSolidFill(to_Argb(lb.lbColor), &b)) != Ok) return nullptr;
            brush->reset(b);
            return brush;
        }
        case BS_HATCHED: {
            // The GDI hatches HS_HORIZONTAL to HS_DIAGCROSS have the same values, 0 to 5, as the
            // first GDI+ hatch styles. A larger value would select a GDI+ hatch with no GDI
            // counterpart, so it is refused before the cast.
            if (lb.lbHatch > HS_DIAGCROSS) return nullptr;
            GpHatch* b = nullptr;
            // With a transparent background mode the gaps between the hatch lines get alpha 0, so
            // what lies beneath shows through.
            const ARGB back = to_Argb(ctx.bkColor, ctx.bkMode == OPAQUE ? 0xFF : 0);
            if (brush->check(GdipCreateHatchBrush(static_cast<HatchStyle>(lb.lbHatch), to_Argb(lb.lbColor),
                                                  back, &b)) != Ok)
                return nullptr;
            brush->reset(b);
            return brush;
        }
        case BS_PATTERN:
        case BS_PATTERN8X8: {
            // For these two styles lbHatch holds a bitmap handle; in the DIB cases below it is
            // used as a pointer to the packed DIB.
            if (GdipCreateBitmapFromHBITMAP(reinterpret_cast<HBITMAP>(lb.lbHatch), nullptr, &image) != Ok)
                return nullptr;
            PixelFormat format = 0;
            GdipGetImagePixelFormat(image, &format);
            // A one-bit GDI bitmap has no colours of its own, so 0 bits take the text colour and 1
            // bits the background colour. monoPattern tells SelectBrush that the brush was
            // coloured from the context.
            if (format == PixelFormat1bppIndexed) {
                std::vector<BYTE> buf(sizeof(ColorPalette) + 4);
                auto* pal = reinterpret_cast<ColorPalette*>(buf.data());
                pal->Flags = 0;
                pal->Count = 2;
                pal->Entries[0] = to_Argb(ctx.textColor);
                pal->Entries[1] = to_Argb(ctx.bkColor);
                GdipSetImagePalette(image, pal);
                ctx.monoPattern = true;
            }
            break;
        }
        case BS_DIBPATTERN:
        case BS_DIBPATTERN8X8:
            if (!lb.lbHatch || !(image = dib_Pattern(reinterpret_cast<const BYTE*>(lb.lbHatch), ctx)))
                return nullptr;
            break;
        case BS_DIBPATTERNPT: {
            if (!lb.lbHatch) return nullptr;
            const auto* info = reinterpret_cast<const BITMAPINFO*>(lb.lbHatch);
            DWORD colours = info->bmiHeader.biClrUsed;
            // The shift gives the full table size for the depth: 1 << 4 is 16 entries for 4 bits
            // per pixel, and 1 << 8 is 256 for 8.
            if (!colours) colours = info->bmiHeader.biBitCount <= 8 ? 1u << info->bmiHeader.biBitCount : 0;
            void* pixels = reinterpret_cast<BYTE*>(lb.lbHatch) + info->bmiHeader.biSize + colours * 4;
            if (GdipCreateBitmapFromGdiDib(info, pixels, &image) != Ok) return nullptr;
            break;
        }
        default:
            return nullptr;
    }
    GpTexture* t = nullptr;
    const GpStatus s = brush->check(GdipCreateTexture(image, WrapModeTile, &t));
    // The bitmap is released before the status is tested, so it is freed on the failure path as
    // well.
    GdipDisposeImage(image);
    if (s != Ok) return nullptr;
    brush->reset(t);
    return brush;
}

void CGdiPlusDevice::SelectPen(HPEN h) {
    // The old pen goes first, so every early return below leaves the device without a pen. The new
    // one is stored last, once it is fully set up.
    pen_.reset();
    LOGPEN lp{};
    if (!h || GetObjectW(h, sizeof(lp), &lp) != sizeof(lp)) return;
    const UINT style = lp.lopnStyle & PS_STYLE_MASK;
    if (style == PS_NULL) return;
    auto pen = std::make_shared<CGpPen>();
    GpPen* p = nullptr;
    if (pen->check(GdipCreatePen1(to_Argb(MapColor(lp.lopnColor)), static_cast<REAL>(lp.lopnWidth.x),
                                  UnitWorld, &p)) != Ok)
        return;
    pen->reset(p);
    set_Dash(*pen, style);
    pen_ = pen;
}

void CGdiPlusDevice::SelectExtPen(HPEN h) {
    pen_.reset();
    // An EXTLOGPEN ends in a variable number of style entries, so GetObject is asked for the size
    // first and must then deliver exactly that many bytes.
    const int size = h ? GetObjectW(h, 0, nullptr) : 0;
    if (size < static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry))) return;
    std::vector<BYTE> buf(size);
    if (GetObjectW(h, size, buf.data()) != size) return;
    EXTLOGPEN elp;
    std::memcpy(&elp, buf.data(), offsetof(EXTLOGPEN, elpStyleEntry));
    // elpColor holds a colour just for these two brush styles. For DIB patterns it tells how the
    // colour table is to be read, and mapping it would spoil that.
    if (elp.elpBrushStyle == BS_SOLID || elp.elpBrushStyle == BS_HATCHED)
        elp.elpColor = MapColor(elp.elpColor);
    const UINT style = elp.elpPenStyle & PS_STYLE_MASK;
    if (style == PS_NULL) return;
    const bool geometric = (elp.elpPenStyle & PS_TYPE_MASK) == PS_GEOMETRIC;
    // Cosmetic pens are one unit wide whatever elpWidth says.
    const REAL width = geometric ? static_cast<REAL>(elp.elpWidth) : 1.0f;
    auto pen = std::make_shared<CGpPen>();
    GpPen* p = nullptr;
    if (pen->check(GdipCreatePen1(to_Argb(elp.elpColor), width, UnitWorld, &p)) != Ok) return;
    pen->reset(p);
    if (style == PS_USERSTYLE) {
        // The entry count is limited to what fits in the bytes actually returned, so the loop
        // cannot read past the buffer.
        const DWORD n =
            std::min<DWORD>(elp.elpNumEntries, (size - offsetof(EXTLOGPEN, elpStyleEntry)) / sizeof(DWORD));
        std::vector<REAL> dashes(n);
        for (DWORD i = 0; i < n; ++i) {
            DWORD e;
            std::memcpy(&e, buf.data() + offsetof(EXTLOGPEN, elpStyleEntry) + i * sizeof(DWORD),
                        sizeof(DWORD));
            // GDI+ measures dashes in pen widths, GDI in units: an entry of 12 with a width of 4
            // becomes 3. A width of 0 divides by 1 instead.
            dashes[i] = static_cast<REAL>(e) / (width ? width : 1.0f);
        }
        pen->check(GdipSetPenDashStyle(p, DashStyleCustom));
        if (n) pen->check(GdipSetPenDashArray(p, dashes.data(), static_cast<INT>(n)));
    } else {
        set_Dash(*pen, style);
    }
    // Joins and end caps are read for geometric pens alone; a cosmetic pen keeps the GDI+
    // defaults.
    if (geometric) {
        switch (elp.elpPenStyle & PS_JOIN_MASK) {
            case PS_JOIN_BEVEL:
                pen->check(GdipSetPenLineJoin(p, LineJoinBevel));
                break;
            case PS_JOIN_MITER:
                pen->check(GdipSetPenLineJoin(p, LineJoinMiter));
                break;
            default:
                pen->check(GdipSetPenLineJoin(p, LineJoinRound));
                break;
        }
        GpLineCap cap = LineCapRound;
        GpDashCap dash = DashCapRound;
        switch (elp.elpPenStyle & PS_ENDCAP_MASK) {
            case PS_ENDCAP_ROUND:
                break;
            case PS_ENDCAP_SQUARE:
                // GDI+ has no square dash cap, so the dashes inside the line end flat while the
                // two ends of the line are square.
                cap = LineCapSquare, dash = DashCapFlat;
                break;
            case PS_ENDCAP_FLAT:
                cap = LineCapFlat, dash = DashCapFlat;
                break;
            default:
                break;
        }
        pen->check(GdipSetPenStartCap(p, cap));
        pen->check(GdipSetPenEndCap(p, cap));
        pen->check(GdipSetPenDashCap197819(p, dash));
    }
    // A plain solid pen already got its colour at creation. Other combinations take their fill
    // from a brush built by MakeBrush, and if that returns null the pen keeps the solid colour.
    if (elp.elpBrushStyle != BS_NULL && !(elp.elpBrushStyle == BS_SOLID && style == PS_SOLID)) {
        BrushContext ctx = make_Context();
        LOGBRUSH lb{elp.elpBrushStyle, elp.elpColor, elp.elpHatch};
        if (auto b = MakeBrush(lb, ctx)) pen->check(GdipSetPenBrushFill(p, b->obj));
    }
    pen_ = pen;
}

void CGdiPlusDevice::SelectBrush(HBRUSH h) {
    brush_.reset();
    LOGBRUSH lb{};
    if (!h || GetObjectW(h, sizeof(lb), &lb) != sizeof(lb)) return;
    if (lb.lbStyle == BS_SOLID) lb.lbColor = MapColor(lb.lbColor);
    BrushContext ctx = make_Context();
    auto made = MakeBrush(lb, ctx);
    // The holder is stored even when MakeBrush gives nothing, so the GDI handle stays known for a
    // brush that has no GDI+ counterpart.
    auto holder = std::make_shared<CBrushHolder>();
    holder->gdiBrush = h;
    holder->monoPattern = ctx.monoPattern;
    if (made) {
        GpBrush* b = made->obj;
        // Ownership moves to the holder: clearing the pointer keeps the temporary wrapper from
        // holding the same brush.
        made->obj = nullptr;
        holder->brush.reset(b);
        GpBrushType type;
        GpGraphics* g = graphics();
        if (g && GdipGetBrushType(b, &type) == Ok && type == BrushTypeTextureFill) {
            // Patterns stay fixed to device pixels.
            GpMatrix* m = nullptr;
            if (GdipCreateMatrix(&m) == Ok) {
                GdipGetWorldTransform(g, m);
                // The inverse of the world transform cancels it for the texture. With a world
                // scale of 2 the texture is scaled by 0.5, so one pattern pixel still covers one
                // device pixel.
                if (GdipInvertMatrix(m) == Ok)
                    holder->brush.check(GdipSetTextureTransform(static_cast<GpTexture*>(b), m));
                GdipDeleteMatrix(m);
            }
        }
    }
    brush_ = holder;
}

// Tries three sources in turn until one yields a GDI+ font: the LOGFONT itself, a family in the
// shared private collection, and a TrueType substitute chosen by GDI. The font is not selected
// here, yet font data and metrics are read from hdc_, so h must already be selected there.
void CGdiPlusDevice::SelectFont(HFONT h) {
    font_.reset();
    LOGFONTW lf{};
    if (!h || GetObjectW(h, sizeof(lf), &lf) != sizeof(lf)) return;
    auto font = std::make_shared<CGpFont>();
    font->flags = (lf.lfUnderline ? 1 : 0) | (lf.lfStrikeOut ? 2 : 0);
    // GDI+ fonts have no width of their own: the glyphs are scaled when drawn.
    font->widthScale = gdi::width_Scale(lf);
    GpFont* f = nullptr;
    // GDI+ accepts TrueType faces here and refuses raster ones, which is why a null font is
    // expected and handled below.
    font->check(GdipCreateFontFromLogfontW(hdc_, &lf, &f));
    if (!f) {
        // A face GDI+ does not know: its font file from the reference context joins the private collection.
        GpFontCollection* fonts = get_SharedFonts();
        auto find_Family = [&]() -> GpFontFamily* {
            INT count = 0;
            if (!fonts || GdipGetFontCollectionFamilyCount(fonts, &count) != Ok || count <= 0) return nullptr;
            std::vector<GpFontFamily*> list(count);
            INT found = 0;
            GdipGetFontCollectionFamilyList(fonts, count, list.data(), &found);
            for (INT i = 0; i < found; ++i) {
                WCHAR name[LF_FACESIZE] = {};
                GdipGetFamilyName(list[i], name, 0);
                if (std::u16string_view(name, text::length(name)) ==
                    std::u16string_view(lf.lfFaceName,
                                        std::min<size_t>(LF_FACESIZE, text::length(lf.lfFaceName))))
                    return list[i];
            }
            return nullptr;
        };
        // The collection is searched before loading, so a face added by an earlier call is reused
        // and its file is not added again.
        GpFontFamily* family = find_Family();
        if (!family && fonts) {
            // Table 0 with offset 0 asks for the whole font file. GDI_ERROR is the answer for a
            // font that has no such data, for example a raster font.
            const DWORD size = GetFontData(hdc_, 0, 0, nullptr, 0);
            if (size != GDI_ERROR && size > 0) {
                std::vector<BYTE> data(size);
                if (GetFontData(hdc_, 0, 0, data.data(), size) == size)
                    GdipPrivateAddMemoryFont(fonts, data.data(), static_cast<INT>(size));
                family = find_Family();
            }
        }
        if (family) {
            TEXTMETRICW tm{};
            GetTextMetricsW(hdc_, &tm);
            const INT style =
                (lf.lfWeight >= FW_BOLD ? FontStyleBold : 0) | (lf.lfItalic ? FontStyleItalic : 0);
            // The em size is the cell height without the internal leading: a height of 16 with a
            // leading of 3 gives 13 pixels.
            const REAL em = static_cast<REAL>(tm.tmHeight - tm.tmInternalLeading);
            if (GdipCreateFont(family, em, style, UnitPixel, &f) != Ok) {
                GpFontFamily* sans = nullptr;
                if (GdipGetGenericFontFamilySansSerif(&sans) == Ok)
                    GdipCreateFont(sans, em, style, UnitPixel, &f);
            }
        }
    }
    if (!f) {
        // Last, a TrueType substitute of the face's family, made by GDI.
        lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
        const BYTE bits = family_Bits(lf.lfFaceName);
        lf.lfPitchAndFamily |= bits;
        // If even this request fails, a well-known face name is written into the LOGFONT;
        // otherwise GDI's choice is used.
        HFONT gdi = CreateFontIndirectW(&lf);
        if (!gdi) {
            const char16_t* face = bits == FF_ROMAN ? u"Times New Roman" : u"Arial";
            std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), 0);
            std::copy_n(face, text::length(face), lf.lfFaceName);
        } else {
            ::SelectObject(hdc_, gdi);
            WCHAR name[LF_FACESIZE] = {};
            // Asks GDI which face it really chose, because the requested name may still be that of
            // the raster font GDI+ refused.
            GetTextFaceW(hdc_, LF_FACESIZE, name);
            std::copy(std::begin(name), std::end(name), lf.lfFaceName);
            // The substitute is now selected into hdc_, so the handle is kept with the font
            // object. The metrics below then describe the substitute and not the font first asked
            // for.
            font->gdiFont = gdi;
        }
        font->check(GdipCreateFontFromLogfontW(hdc_, &lf, &f));
    }
    if (!f) return;
    font->reset(f);
    TEXTMETRICW tm{};
    GetTextMetricsW(hdc_, &tm);
    font->height = tm.tmHeight;
    font->ascent = tm.tmAscent;
    font->descent = tm.tmDescent;
    font->leading = tm.tmExternalLeading + tm.tmInternalLeading;
    font->escapement = lf.lfEscapement;
    font_ = font;
}
