// GDI+ fonts, font families, private font collections and driver-string text.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/gdiplus_internal.h"
#include "platform/text/text.h"

using namespace gdi::detail;

// A private face, or a missing one, is returned as it stands whatever the style. Other families
// are matched again by name, so a bold or italic request can yield a different face from the
// regular one stored in the family.
gdi::FontFacePtr gp_FaceFor(const GpFontFamily& family, INT style) {
    if (family.privateFace || !family.face) return family.face;
    return gdi::match_Font(family.name, (style & FontStyleBold) ? FW_BOLD : FW_NORMAL,
                           (style & FontStyleItalic) != 0, 0);
}

// The collection owns its family objects. Pointers given out by GdipGetFontCollectionFamilyList
// dangle once this has run, while the copies made by GdipCreateFontFamilyFromName live on.
GpFontCollection::~GpFontCollection() {
    for (auto* f : families)
        delete f;
}

namespace {

// Font size in world units.
double world_Size(const GpFont& f, double dpi) {
    switch (f.unit) {
        case UnitPoint:
            return f.size * dpi / 72.0;
        case UnitInch:
            return f.size * dpi;
        case UnitDocument:
            return f.size * dpi / 300.0;
        case UnitMillimeter:
            return f.size * dpi / 25.4;
        default:
            return f.size;
    }
}

// A negative length means the text ends at its terminator. Otherwise the length is taken as given,
// so zeros inside the text are kept. Null text gives an empty view.
std::u16string_view text_Of(const WCHAR* text, INT length) {
    if (!text) return {};
    return length < 0 ? std::u16string_view(text, text::length(text))
                      : std::u16string_view(text, static_cast<size_t>(length));
}

struct Run {
    std::vector<cairo_glyph_t> glyphs;
    std::vector<double> advances;
};

// Places one glyph per UTF-16 unit of the text, at a scale of size / units: with 2048 units per em
// and size 16, an advance of 1024 becomes 8. The text must not be empty, because pos[0] is read
// before the loop.
Run layout(const GpFont& f, std::u16string_view text, const PointF* pos, INT flags, double size) {
    Run r;
    const bool cmap = (flags & DriverStringOptionsCmapLookup) != 0;
    // Without DriverStringOptionsCmapLookup the text already holds glyph indices, so the last
    // argument becomes true.
    auto run = gdi::shape_Text(*f.face, text, !cmap);
    const double k = size / f.face->units();
    double x = pos[0].X, y = pos[0].Y;
    for (size_t i = 0; i < text.size(); ++i) {
        // With RealizedAdvance, pos[0] alone is read and the advances carry x along a level
        // baseline. Without it, pos needs an entry for each unit of the text.
        if (!(flags & DriverStringOptionsRealizedAdvance)) x = pos[i].X, y = pos[i].Y;
        r.glyphs.push_back({run.glyphs[i], x, y});
        const double adv = run.advances[i] * k;
        r.advances.push_back(adv);
        if (flags & DriverStringOptionsRealizedAdvance) x += adv;
    }
    return r;
}

// The size is set in user space, so the matrix on the context scales the glyphs further. Bold and
// italic go to get_CairoFace as well, which lets them reach a private face that gp_FaceFor
// returned without regard to style.
void set_Font(cairo_t* cr, const GpFont& f, double size) {
    cairo_set_font_face(
        cr, f.face->get_CairoFace((f.style & FontStyleBold) != 0, (f.style & FontStyleItalic) != 0));
    cairo_set_font_size(cr, size);
    cairo_set_font_options(cr, gdi::get_FontOptions());
}

}  // namespace

GpStatus GdipCreateFontFromLogfontW(HDC hdc, const LOGFONTW* lf, GpFont** font) {
    if (!lf || !font) return InvalidParameter;
    *font = nullptr;
    if (!find_Dc(hdc)) return InvalidParameter;
    const size_t n = std::min<size_t>(text::length(lf->lfFaceName), LF_FACESIZE);
    auto face = gdi::match_Font(std::u16string_view(lf->lfFaceName, n), lf->lfWeight, lf->lfItalic != 0,
                                lf->lfPitchAndFamily);
    if (!face) return FontFamilyNotFound;
    auto* f = new GpFont();
    // The name comes from the matched face, not from the LOGFONT, so a substituted font reports
    // the family really in use.
    f->family.name = face->get_Family();
    f->family.face = face;
    f->face = face;
    // The height is turned into an em size here and stored with UnitWorld, so world_Size later
    // returns it without any dpi scaling.
    f->size = static_cast<REAL>(face->em_FromHeight(lf->lfHeight));
    f->unit = UnitWorld;
    // Weights from 600 up count as bold: 700 sets the flag, 500 does not.
    f->style = (lf->lfWeight >= 600 ? FontStyleBold : 0) | (lf->lfItalic ? FontStyleItalic : 0) |
               (lf->lfUnderline ? FontStyleUnderline : 0) | (lf->lfStrikeOut ? FontStyleStrikeout : 0);
    *font = f;
    return Ok;
}

GpStatus GdipCreateFont(const GpFontFamily* family, REAL emSize, INT style, Unit unit, GpFont** font) {
    // Written as !(emSize > 0) so that NaN is refused too, since any comparison with NaN is false.
    // Infinity is caught by isfinite.
    if (!family || !font || !(emSize > 0) || !std::isfinite(emSize)) return InvalidParameter;
    auto face = gp_FaceFor(*family, style);
    if (!face) return FontFamilyNotFound;
    auto* f = new GpFont();
    // The font keeps its own copy of the family, so the caller may delete the family afterwards.
    // The copy is not the shared static object, hence the cleared flag.
    f->family = *family;
    f->family.isStatic = false;
    f->face = face;
    f->size = emSize;
    f->style = style;
    f->unit = unit;
    *font = f;
    return Ok;
}

GpStatus GdipDeleteFont(GpFont* font) {
    if (!font) return InvalidParameter;
    delete font;
    return Ok;
}

// Hands out a new copy that the caller owns and releases with GdipDeleteFontFamily. It stays valid
// after the font is deleted.
GpStatus GdipGetFamily(GpFont* font, GpFontFamily** family) {
    if (!font || !family) return InvalidParameter;
    *family = new GpFontFamily(font->family);
    (*family)->isStatic = false;
    return Ok;
}

GpStatus GdipGetFontSize(GpFont* font, REAL* size) {
    if (!font || !size) return InvalidParameter;
    *size = font->size;
    return Ok;
}

GpStatus GdipGetFontStyle(GpFont* font, INT* style) {
    if (!font || !style) return InvalidParameter;
    *style = font->style;
    return Ok;
}

GpStatus GdipGetFontUnit(GpFont* font, Unit* unit) {
    if (!font || !unit) return InvalidParameter;
    *unit = font->unit;
    return Ok;
}

// With a collection, the name is looked up there without regard to case, and a miss fails with no
// fallback to system fonts. In both cases the caller receives an object of its own.
GpStatus GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection* collection,
                                      GpFontFamily** family) {
    if (!name || !family) return InvalidParameter;
    *family = nullptr;
    const std::u16string_view n = text::view(name);
    if (collection) {
        for (auto* f : collection->families)
            if (text::equals_NoCase(f->name, n)) {
                *family = new GpFontFamily(*f);
                (*family)->isStatic = false;
                return Ok;
            }
        return FontFamilyNotFound;
    }
    // The system collection: a face the system lacks falls back as fontconfig decides.
    auto face = gdi::match_Font(n, FW_NORMAL, false, 0);
    if (!face) return FontFamilyNotFound;
    auto* f = new GpFontFamily();
    // Keeps the requested name rather than that of the matched face, because gp_FaceFor matches by
    // this name again for each style. It is cut to LF_FACESIZE - 1 units, the longest name
    // GdipGetFamilyName can return.
    f->name = std::u16string(n.substr(0, LF_FACESIZE - 1));
    f->face = face;
    *family = f;
    return Ok;
}

GpStatus GdipGetGenericFontFamilySansSerif(GpFontFamily** family) {
    if (!family) return InvalidParameter;
    // Built once on the first call and then shared by all callers. A failed match is kept as well:
    // later calls return FontFamilyNotFound without trying again.
    static GpFontFamily* sans = [] {
        auto* f = new GpFontFamily();
        f->face = gdi::match_Font(u"", FW_NORMAL, false, FF_SWISS);
        f->name = f->face ? f->face->get_Family() : u"sans-serif";
        f->isStatic = true;
        return f;
    }();
    *family = sans;
    return sans->face ? Ok : FontFamilyNotFound;
}

GpStatus GdipDeleteFontFamily(GpFontFamily* family) {
    if (!family) return InvalidParameter;
    // The shared sans-serif family must outlive its callers, so deleting it does nothing and still
    // reports success.
    if (!family->isStatic) delete family;
    return Ok;
}

GpStatus GdipGetFamilyName(const GpFontFamily* family, WCHAR name[LF_FACESIZE], LANGID) {
    if (!family || !name) return InvalidParameter;
    // Longer names are cut so that the terminator fits into the LF_FACESIZE buffer.
    const size_t n = std::min<size_t>(family->name.size(), LF_FACESIZE - 1);
    std::copy_n(family->name.begin(), n, name);
    name[n] = 0;
    return Ok;
}

GpStatus GdipNewPrivateFontCollection(GpFontCollection** collection) {
    if (!collection) return InvalidParameter;
    *collection = new GpFontCollection();
    return Ok;
}

// Takes the address of the caller's pointer so that it can be set to null, which makes a second
// call with the same variable fail with InvalidParameter instead of deleting twice.
GpStatus GdipDeletePrivateFontCollection(GpFontCollection** collection) {
    if (!collection || !*collection) return InvalidParameter;
    delete *collection;
    *collection = nullptr;
    return Ok;
}

GpStatus GdipPrivateAddMemoryFont(GpFontCollection* collection, const void* memory, INT length) {
    if (!collection || !memory || length <= 0) return InvalidParameter;
    const auto* p = static_cast<const unsigned char*>(memory);
    // The bytes are copied into a vector, so the caller's buffer is not needed after the call.
    auto face = gdi::load_MemoryFont(std::vector<unsigned char>(p, p + length));
    if (!face) return GenericError;
    // A family name occurs once per collection. When it is already there, the new face is dropped,
    // the first one stays and the call still succeeds.
    for (auto* f : collection->families)
        if (text::equals_NoCase(f->name, face->get_Family())) return Ok;
    auto* f = new GpFontFamily();
    f->name = face->get_Family();
    f->face = face;
    // Marks the face as one gp_FaceFor must use directly; a match by name would search the system
    // fonts instead.
    f->privateFace = true;
    collection->families.push_back(f);
    return Ok;
}

GpStatus GdipGetFontCollectionFamilyCount(GpFontCollection* collection, INT* count) {
    if (!collection || !count) return InvalidParameter;
    *count = static_cast<INT>(collection->families.size());
    return Ok;
}

GpStatus GdipGetFontCollectionFamilyList(GpFontCollection* collection, INT wanted, GpFontFamily* families[],
                                         INT* found) {
    if (!collection || !families || !found || wanted < 0) return InvalidParameter;
    // With 5 families and room for 3, the first 3 are written and found is 3. The entries are the
    // collection's own objects, not copies.
    const INT n = std::min<INT>(wanted, static_cast<INT>(collection->families.size()));
    for (INT i = 0; i < n; ++i)
        families[i] = collection->families[i];
    *found = n;
    return Ok;
}

GpStatus GdipDrawDriverString(GpGraphics* g, const WCHAR* text, INT length, const GpFont* font,
                              const GpBrush* brush, const PointF* positions, INT flags,
                              const GpMatrix* matrix) {
    if (!g || !text || !font || !brush || !positions || !font->face) return InvalidParameter;
    const auto t = text_Of(text, length);
    // Must come before layout, which reads positions[0], and before the front() and back() calls
    // on the glyphs further down.
    if (t.empty()) return Ok;
    const double size = world_Size(*font, g->dpiY);
    Run run = layout(*font, t, positions, flags, size);
    GpPainter p(*g);
    if (!p) return Ok;
    cairo_t* cr = p.cr();
    cairo_matrix_t m = g->toDevice();
    cairo_set_matrix(cr, &m);
    // cairo_transform puts the caller's matrix in front of the existing one: glyph positions pass
    // through it first and then through the world-to-device transform.
    if (matrix) cairo_transform(cr, &matrix->m);
    const bool aa = g->textHint != TextRenderingHintSingleBitPerPixel &&
                    g->textHint != TextRenderingHintSingleBitPerPixelGridFit;
    cairo_set_antialias(cr, aa ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    set_Font(cr, *font, size);
    // Cairo ties a source pattern to the matrix in force when it is set, so the brush comes after
    // the transforms.
    gp_SetSource(cr, *g, *brush);
    // Very large glyphs are filled as outlines: cairo would rasterise them whole into its glyph cache.
    double dx = size, dy = size;
    // Measures the em in device pixels, without translation. Size 16 under a scale of 2 gives 32
    // and is drawn as glyphs; under a scale of 20 it gives 320, above the limit of 256, and is
    // filled as outlines.
    cairo_user_to_device_distance(cr, &dx, &dy);
    // A degenerate or absurd font size would leave cairo with a font in error (which it never frees).
    const double device = std::max(std::abs(dx), std::abs(dy));
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    // The determinant catches what the length misses: scales of 1 in x and 0 in y still give a
    // device size of 16, but the matrix cannot be inverted. The test has to precede the first
    // glyph call, where cairo builds the scaled font.
    const double det = ctm.xx * ctm.yy - ctm.xy * ctm.yx;
    if (!std::isfinite(device) || device < 1e-3 || device > 1e7 || !std::isfinite(det) ||
        std::abs(det) < 1e-12)
        return Ok;
    if (device > 256) {
        cairo_glyph_path(cr, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
        cairo_fill(cr);
    } else {
        cairo_show_glyphs(cr, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
    }
    if (font->style & (FontStyleUnderline | FontStyleStrikeout)) {
        const double k = size / font->face->units();
        const auto& first = run.glyphs.front();
        // The bars run from the origin of the first glyph to the end of the last glyph's advance.
        const double x1 = run.glyphs.back().x + run.advances.back();
        // Positions are in font units, positive above the baseline, and name the middle of the
        // bar. With k = 1/128, a position of -256 and a thickness of 128, the bar is 1 high and
        // centred 2 below the baseline. The height is at least 0.5, so thin bars in small text do
        // not vanish.
        auto bar = [&](double pos, double thick) {
            cairo_rectangle(cr, first.x, first.y - pos * k - thick * k / 2, x1 - first.x,
                            std::max(thick * k, 0.5));
            cairo_fill(cr);
        };
        if (font->style & FontStyleUnderline) bar(font->face->underlinePos(), font->face->underlineSize());
        if (font->style & FontStyleStrikeout) bar(font->face->strikePos(), font->face->strikeSize());
    }
    return Ok;
}

// Measures from advances, ascent and descent, not from the ink of the glyphs. The graphics
// supplies just its dpi; its world transform is not applied to the result.
GpStatus GdipMeasureDriverString(GpGraphics* g, const WCHAR* text, INT length, const GpFont* font,
                                 const PointF* positions, INT flags, const GpMatrix* matrix, RectF* box) {
    if (!g || !text || !font || !positions || !box || !font->face) return InvalidParameter;
    const auto t = text_Of(text, length);
    *box = {0, 0, 0, 0};
    if (t.empty()) return Ok;
    const double size = world_Size(*font, g->dpiY);
    Run run = layout(*font, t, positions, flags, size);
    const double k = size / font->face->units();
    // The reversed extremes are replaced by the first glyph, which exists because empty text has
    // already returned with a zero box.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (size_t i = 0; i < run.glyphs.size(); ++i) {
        const auto& gl = run.glyphs[i];
        // Two glyphs at x 10 and 18 with advances of 8, on baseline 20 with scaled ascent 15 and
        // descent 4, give x 10 to 26 and y 5 to 24, so the box is {10, 5, 16, 19}.
        x0 = std::min(x0, gl.x), x1 = std::max(x1, gl.x + run.advances[i]);
        y0 = std::min(y0, gl.y - font->face->ascent() * k),
        y1 = std::max(y1, gl.y + font->face->descent() * k);
    }
    // A rotation can make any corner the outermost one, so all four are transformed and the bounds
    // are gathered afresh. A quarter turn changes a 16 by 19 box into a 19 by 16 one.
    if (matrix) {
        double xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
        x0 = y0 = 1e300, x1 = y1 = -1e300;
        for (int i = 0; i < 4; ++i) {
            cairo_matrix_transform_point(&matrix->m, &xs[i], &ys[i]);
            x0 = std::min(x0, xs[i]), y0 = std::min(y0, ys[i]), x1 = std::max(x1, xs[i]),
            y1 = std::max(y1, ys[i]);
        }
    }
    *box = {static_cast<REAL>(x0), static_cast<REAL>(y0), static_cast<REAL>(x1 - x0),
            static_cast<REAL>(y1 - y0)};
    return Ok;
}

// Lets cairo build the outlines and copies them into the path. The text is set as one line from
// the upper-left corner of the layout rectangle; its width and height are not read, so nothing
// wraps or is clipped.
GpStatus GdipAddPathString(GpPath* path, const WCHAR* text, INT length, const GpFontFamily* family, INT style,
                           REAL emSize, const RectF* layoutRect, const GpStringFormat*) {
    if (!path || !text || !family || !layoutRect || !(emSize > 0)) return InvalidParameter;
    auto face = gp_FaceFor(*family, style);
    if (!face) return FontFamilyNotFound;
    const auto t = text_Of(text, length);
    auto run = gdi::shape_Text(*face, t, false);
    const double k = emSize / face->units();
    std::vector<cairo_glyph_t> glyphs;
    double x = layoutRect->X;
    // The rectangle gives the top of the text while cairo places glyphs by their baseline. With Y
    // = 10, emSize 16, 2048 units and an ascent of 1536, the baseline lies at 10 + 12 = 22.
    const double baseline = layoutRect->Y + face->ascent() * k;
    for (size_t i = 0; i < t.size(); ++i) {
        // Glyph 0, the font's missing-glyph shape, adds no outline, but its advance still counts
        // so that the following glyphs keep their places.
        if (run.glyphs[i]) glyphs.push_back({run.glyphs[i], x, baseline});
        x += run.advances[i] * k;
    }
    // An unbounded surface: on a bounded one cairo leaves out the glyphs that lie outside it.
    cairo_surface_t* s = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
    cairo_t* cr = cairo_create(s);
    cairo_set_font_face(cr,
                        face->get_CairoFace((style & FontStyleBold) != 0, (style & FontStyleItalic) != 0));
    cairo_set_font_size(cr, emSize);
    cairo_set_font_options(cr, gdi::get_FontOptions());
    cairo_glyph_path(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    // The rectangles join the current cairo path without being filled, so they are copied out
    // below together with the glyph outlines.
    auto bar = [&](double pos, double thick) {
        cairo_rectangle(cr, layoutRect->X, baseline - pos * k - thick * k / 2, x - layoutRect->X, thick * k);
    };
    if (style & FontStyleUnderline) bar(face->underlinePos(), face->underlineSize());
    if (style & FontStyleStrikeout) bar(face->strikePos(), face->strikeSize());
    cairo_path_t* cp = cairo_copy_path(cr);
    // header.length counts the header and its points, so it leads to the next element: 2 for a
    // move, 4 for a curve, 1 for a close. The points start at i + 1.
    for (int i = 0; i < cp->num_data; i += cp->data[i].header.length) {
        const auto& d = cp->data[i];
        auto pt = [&](int j) {
            return PointF{static_cast<REAL>(cp->data[i + j].point.x),
                          static_cast<REAL>(cp->data[i + j].point.y)};
        };
        switch (d.header.type) {
            case CAIRO_PATH_MOVE_TO:
                path->startNew = true;
                path->add(pt(1).X, pt(1).Y, PathPointTypeStart);
                break;
            case CAIRO_PATH_LINE_TO:
                path->line(pt(1).X, pt(1).Y);
                break;
            case CAIRO_PATH_CURVE_TO:
                // A cairo curve starts at the current point and stores two control points and the
                // end point, the same three points a GDI+ Bezier segment adds.
                for (int j = 1; j <= 3; ++j)
                    path->add(pt(j).X, pt(j).Y, PathPointTypeBezier);
                break;
            case CAIRO_PATH_CLOSE_PATH:
                path->close();
                break;
        }
    }
    // cairo_copy_path returns memory the caller must free. The context holds its own reference to
    // the surface, so both have to be released.
    cairo_path_destroy(cp);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return Ok;
}
