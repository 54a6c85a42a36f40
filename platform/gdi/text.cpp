// Text of device contexts: font realisation, metrics, extents, output and glyph outlines.
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/internal.h"
#include "platform/gdi/symbol_text.h"
#include "platform/text/text.h"

using namespace gdi::detail;

namespace gdi::detail {

// A font as a context uses it: the face and its sizes in logical units.
struct Realized {
    // Set by realize() before use; k() and the sizes built on it dereference it.
    gdi::FontFacePtr face;
    LOGFONTW lf{};
    double em = 16;     // logical units
    double xscale = 1;  // from lfWidth
    // Logical units per font unit: an em of 16 on a face of 2048 units gives 1/128.
    double k() const { return em / face->units(); }
    // An advance in font units, in logical units.
    int scaled(int advance) const { return static_cast<int>(std::lround(advance * k() * xscale)); }
    // Rounded for each glyph and not for the whole line, so measuring, spacing and output add up
    // the same whole numbers.
    int advance(unsigned glyph) const { return scaled(face->advance(glyph)); }
    // Heights leave out xscale, which stretches glyphs across only. Descent counts as positive
    // below the baseline, so the height of a line is ascent plus descent.
    LONG ascent() const { return std::lround(face->ascent() * k()); }
    LONG descent() const { return std::lround(face->descent() * k()); }
};

// Fills `r` from the context's font, or returns false when there is no font or no face matches.
// The match is kept in the Font together with the font generation, so a later call with the same
// generation skips the search.
bool realize(const Dc& dc, Realized& r) {
    const Font* font = dc.s.font.get();
    if (!font) return false;
    r.lf = font->lf;
    // Read before matching: if the fonts change during the search, the result is stored under the
    // old generation and the next call searches again.
    const unsigned generation = gdi::get_FontGeneration();
    {
        // Held just for the look into the cache. The search below runs unlocked, so two threads
        // may both match the same font, and the later one's result stays.
        std::lock_guard lock(font->matchLock);
        if (font->match.face && font->match.generation == generation) {
            r.face = font->match.face;
            r.em = font->match.em;
            r.xscale = font->match.xscale;
            return true;
        }
    }
    const std::u16string_view name(r.lf.lfFaceName, text::length(r.lf.lfFaceName) > LF_FACESIZE
                                                        ? LF_FACESIZE
                                                        : text::length(r.lf.lfFaceName));
    r.face = gdi::match_Font(name, r.lf.lfWeight, r.lf.lfItalic != 0, r.lf.lfPitchAndFamily);
    if (!r.face) return false;
    // The bounds keep the em above zero and finite for the divisions and scales that follow. The
    // width scale takes the em as clamped, so this comes first.
    r.em = std::clamp(r.face->em_FromHeight(r.lf.lfHeight), 0.01, 1e6);
    r.xscale = gdi::width_Scale(*r.face, r.lf, r.em);
    std::lock_guard lock(font->matchLock);
    font->match = {r.face, r.em, r.xscale, generation};
    return true;
}

}  // namespace gdi::detail

namespace {

// One advance for each UTF-16 unit of the text, in whole logical units. This is the spacing
// ExtTextOutW uses when the caller brings none.
std::vector<int> advances_Of(const Realized& f, std::u16string_view text, bool glyphs) {
    auto run = gdi::shape_Text(*f.face, text, glyphs);
    std::vector<int> adv(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        adv[i] = f.scaled(run.advances[i]);
    return adv;
}

// Device-space geometry of a line of text.
struct TextFrame {
    PointD origin;       // device reference point on the baseline
    PointD along, up;    // unit vectors (device)
    double sAlong, sUp;  // device units per logical unit along and across the baseline
};

// Works out where the baseline runs on the device and how long a logical unit is along it and
// across it. Both the recorded bounds and the drawing use this frame, so they agree under rotation
// and uneven scales.
TextFrame frame_Of(const Dc& dc, int x, int y, LONG escapement) {
    const cairo_matrix_t m = dc.toDevice();
    const double det = m.xx * m.yy - m.xy * m.yx;
    // Escapement is in tenths of a degree: 900 becomes a quarter turn, with ax = 0 and ay = -1,
    // which runs up the page.
    const double t = escapement * M_PI / 1800.0;
    // Escapement turns the baseline counterclockwise in the logical space of a y-down page; glyphs stay
    // upright.
    double ax = std::cos(t), ay = -std::sin(t);
    // Transforms a direction, so the translation of the matrix plays no part.
    cairo_matrix_transform_distance(&m, &ax, &ay);
    TextFrame f;
    f.origin = apply(m, x, y);
    f.sAlong = std::hypot(ax, ay);
    // A matrix that flattens the baseline to nothing gives no direction; the text then runs to the
    // right.
    f.along = f.sAlong > 0 ? PointD{ax / f.sAlong, ay / f.sAlong} : PointD{1, 0};
    // Up is the along vector turned a quarter counterclockwise on the device.
    f.up = {f.along.y, -f.along.x};
    if (f.sAlong <= 0) f.sAlong = 1;
    // The determinant is the area of a logical unit square, so dividing by the length along the
    // baseline leaves the height across it. With scales of 2 across and 3 down, level text gets 6
    // / 2 = 3 and text turned by 900 gets 6 / 3 = 2.
    f.sUp = std::abs(det) / f.sAlong;
    // Zero would break the divisions by sUp that set the least line thickness in ExtTextOutW.
    if (f.sUp <= 0) f.sUp = 1;
    return f;
}

// Takes distances in logical units from the reference point, `up` positive above the baseline, and
// gives a device point.
PointD at(const TextFrame& f, double along, double up) {
    return {f.origin.x + f.along.x * along * f.sAlong + f.up.x * up * f.sUp,
            f.origin.y + f.along.y * along * f.sAlong + f.up.y * up * f.sUp};
}

// Adds the outline of a box in baseline coordinates to the path; the caller fills it. The corners
// go round the edge in order, so the box stays a plain quadrilateral when the text is turned.
void quad(cairo_t* cr, const TextFrame& f, double a0, double u0, double a1, double u1) {
    PointD p[4] = {at(f, a0, u0), at(f, a1, u0), at(f, a1, u1), at(f, a0, u1)};
    cairo_move_to(cr, p[0].x, p[0].y);
    for (int i = 1; i < 4; ++i)
        cairo_line_to(cr, p[i].x, p[i].y);
    cairo_close_path(cr);
}

// Writes the text as one record and widens the picture's bounds by its cell. `dx` holds one value
// a character, or two with `pdy`; `start` and `base` are the alignment offsets that ExtTextOutW
// worked out. The alignment itself isn't applied to the reference point written here.
void record_Text(Dc& dc, int x, int y, UINT options, const RECT* rect, std::u16string_view text,
                 const std::vector<int>& dx, const Realized& f, double start, double base, bool pdy) {
    const DWORD n = static_cast<DWORD>(text.size());
    const DWORD fixed = sizeof(EMREXTTEXTOUTW);
    // Rounded up to a multiple of 4 so that the spacing after it is aligned: 3 characters take 6
    // bytes and get 8.
    const DWORD textBytes = ((n * 2) + 3) & ~3u;
    const DWORD dxCount = pdy ? n * 2 : n;
    std::vector<BYTE> rec(fixed + textBytes + dxCount * 4);
    EMREXTTEXTOUTW r{};
    r.iGraphicsMode = static_cast<DWORD>(dc.s.gmode);
    r.exScale = r.eyScale = 0;
    r.emrtext.ptlReference = {x, y};
    r.emrtext.nChars = n;
    r.emrtext.offString = fixed;
    // The fixed part of the record has room for the rectangle in each case, zeroed when there is
    // none, so the flag for a left-out rectangle must not go with it.
    r.emrtext.fOptions = options & ~ETO_NO_RECT;
    if (rect) r.emrtext.rcl = *rect;
    r.emrtext.offDx = fixed + textBytes;
    std::memcpy(rec.data(), &r, fixed);
    // An empty text has no spacing: its vector may hold no memory at all.
    if (n) {
        // The symbol font's letters as the characters they stand for, in the face the font record names.
        const gdi::SymbolFontMap* map = options & ETO_GLYPH_INDEX ? nullptr : gdi::find_SymbolFontMap(f.lf);
        const std::u16string shown = map ? gdi::unicode_Text(*map, text) : std::u16string();
        // Copies n characters from either source, so the replaced text has to be as long as the
        // original. The spacing after it also counts on that.
        std::memcpy(rec.data() + fixed, map ? shown.data() : text.data(), n * 2);
        std::memcpy(rec.data() + fixed + textBytes, dx.data(), dxCount * 4);
    }
    // The type is passed separately and the body starts after the EMR head, which is why that part
    // of `rec` is skipped.
    record(dc, EMR_EXTTEXTOUTW, rec.data() + sizeof(EMR), rec.size() - sizeof(EMR));
    // Bounds: the text cell, and the rectangle when it is painted or clips.
    double w = 0;
    for (DWORD i = 0; i < n; ++i)
        w += dx[pdy ? 2 * i : i];
    const TextFrame fr = frame_Of(dc, x, y, f.lf.lfEscapement);
    // The corners are found on the device, where the baseline's direction is known, and taken back
    // to logical units for the bounds. A matrix without an inverse leaves the record written and
    // the bounds as they were.
    cairo_matrix_t inv = dc.toDevice();
    if (cairo_matrix_invert(&inv) != CAIRO_STATUS_SUCCESS) return;
    PointD corners[4] = {at(fr, start, f.ascent() + base), at(fr, start + w, f.ascent() + base),
                         at(fr, start + w, -f.descent() + base), at(fr, start, -f.descent() + base)};
    std::vector<PointD> lp;
    for (auto& c : corners)
        lp.push_back(apply(inv, c.x, c.y));
    add_LogicalBounds(dc, lp.data(), lp.size(), 1);
}

// Adds the glyph outlines to the current path of `cr`. `a` and `b` are the em in device units
// along and across the baseline; the caller has checked that they are finite and not too small.
void glyph_Path(cairo_t* cr, Realized& f, const TextFrame& fr, const std::vector<cairo_glyph_t>& glyphs,
                double a, double b) {
    cairo_set_font_face(cr, f.face->get_CairoFace(f.lf.lfWeight >= 600, f.lf.lfItalic != 0));
    cairo_matrix_t fm;
    // Font space in cairo has y pointing down, so its second axis is the negated up vector. Glyphs
    // then stand on the baseline at whatever angle it has.
    cairo_matrix_init(&fm, fr.along.x * a, fr.along.y * a, -fr.up.x * b, -fr.up.y * b, 0, 0);
    cairo_set_font_matrix(cr, &fm);
    cairo_set_font_options(cr, gdi::get_FontOptions());
    cairo_glyph_path(cr, glyphs.data(), static_cast<int>(glyphs.size()));
}

}  // namespace

// Works out spacing and alignment once, then sends the text one of three ways: into a record, into
// the open path as outlines, or onto the surface. Recording comes first and can be followed by the
// path, so a recording context with an open path does both.
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR str, UINT count,
                 const INT* dxIn) {
    auto dc = find_Dc(hdc);
    // A null string is fine as long as the count is 0.
    if (!dc || (count && !str)) return FALSE;
    Realized f;
    if (!realize(*dc, f)) return FALSE;
    const std::u16string_view text(str ? str : u"", count);
    const bool glyphIdx = (options & ETO_GLYPH_INDEX) != 0;
    // Without a spacing array the flag has no meaning, and the natural advances below come one a
    // character. With it the caller's array must hold 2 × count values.
    const bool pdy = (options & ETO_PDY) != 0 && dxIn;
    std::vector<int> dx;
    if (dxIn)
        dx.assign(dxIn, dxIn + (pdy ? count * 2 : count));
    else
        dx = advances_Of(f, text, glyphIdx);
    const bool updateCp = (dc->s.align & TA_UPDATECP) != 0;
    // In this mode the caller's x and y are ignored, in the record as well.
    if (updateCp) x = dc->s.pos.x, y = dc->s.pos.y;
    double width = 0, height = 0;
    for (UINT i = 0; i < count; ++i) {
        width += dx[pdy ? 2 * i : i];
        if (pdy) height += dx[2 * i + 1];
    }
    // TA_CENTER has both horizontal bits set, so it serves as the mask as well as a value;
    // TA_BASELINE does the same for the vertical ones.
    const UINT h = dc->s.align & TA_CENTER;
    // Offset of the text's left end from the reference point: for a width of 80 it is -80
    // right-aligned, -40 centred and 0 left-aligned.
    const double start = h == TA_RIGHT ? -width : (h == TA_CENTER ? -width / 2 : 0);
    const UINT v = dc->s.align & TA_BASELINE;
    // Top alignment hangs the text below the point, so the baseline drops by the ascent; bottom
    // alignment lifts it by the descent.
    const double base = v == TA_TOP ? -static_cast<double>(f.ascent())
                                    : (v == TA_BOTTOM ? static_cast<double>(f.descent()) : 0.0);
    // Recorded before the position moves, with the x and y the text starts from.
    if (dc->rec) record_Text(*dc, x, y, options, rect, text, dx, f, start, base, pdy);
    // Centred text leaves the current position alone. Otherwise it moves by the width, backwards
    // for right alignment.
    if (updateCp && h != TA_CENTER) {
        const double adv = h == TA_RIGHT ? -width : width;
        dc->s.pos = {add_Long(x, clamp_Long(std::round(adv))), sub_Long(y, clamp_Long(std::round(height)))};
    }
    // A recording context has nothing to paint on. With a path open it goes on, since the outlines
    // must still join the path.
    if (dc->rec && !dc->s.path.active) return TRUE;
    TextFrame fr = frame_Of(*dc, x, y, f.lf.lfEscapement);
    // The baseline sits `base` units above the reference point.
    auto pos = [&](double along, double upOff) { return at(fr, start + along, upOff + base); };
    std::vector<cairo_glyph_t> glyphs;
    // Shaped for the glyph numbers; where they stand comes from `dx`, so the caller's spacing
    // rules.
    auto run = gdi::shape_Text(*f.face, text, glyphIdx);
    double acc = 0, accUp = 0;
    for (UINT i = 0; i < count; ++i) {
        PointD p = pos(acc, accUp);
        // Glyph 0 is not drawn, but its advance still counts, so the characters after it keep
        // their places.
        if (run.glyphs[i]) glyphs.push_back({run.glyphs[i], p.x, p.y});
        acc += dx[pdy ? 2 * i : i];
        if (pdy) accUp += dx[2 * i + 1];
    }
    // The em in device pixels, along the baseline with the stretch from lfWidth and across it
    // without.
    const double a = f.em * f.xscale * fr.sAlong, b = f.em * fr.sUp;
    // A degenerate or absurd font size would leave cairo with a font in error (which it never frees).
    if (!std::isfinite(a) || !std::isfinite(b) || a < 1e-3 || b < 1e-3 || a > 1e7 || b > 1e7) return TRUE;
    if (dc->s.path.active) {
        // A surface of one pixel is enough: cairo needs it for a context, and the outlines are
        // read back as a path without being drawn.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        cairo_t* cr = cairo_create(s);
        glyph_Path(cr, f, fr, glyphs, a, b);
        cairo_path_t* path = cairo_copy_path(cr);
        // The path data mixes headers and points; a header's length counts itself and its points,
        // so it leads to the next header.
        for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
            const auto& d = path->data[i];
            auto add = [&](int k, BYTE t) {
                dc->s.path.pts.push_back({path->data[i + k].point.x - 0.5, path->data[i + k].point.y - 0.5});
                dc->s.path.types.push_back(t);
            };
            switch (d.header.type) {
                case CAIRO_PATH_MOVE_TO:
                    add(1, PT_MOVETO);
                    break;
                case CAIRO_PATH_LINE_TO:
                    add(1, PT_LINETO);
                    break;
                case CAIRO_PATH_CURVE_TO:
                    // A curve becomes three points of the same type, two controls and the end.
                    add(1, PT_BEZIERTO);
                    add(2, PT_BEZIERTO);
                    add(3, PT_BEZIERTO);
                    break;
                case CAIRO_PATH_CLOSE_PATH:
                    // Closing has no point of its own; it is a flag on the last point added, so
                    // there has to be one.
                    if (!dc->s.path.types.empty()) dc->s.path.types.back() |= PT_CLOSEFIGURE;
                    break;
            }
        }
        cairo_path_destroy(path);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        return TRUE;
    }
    Painter p(*dc);
    if (!p) return TRUE;
    cairo_t* cr = p.cr();
    // Undone at the end, so neither the clip nor the font settings outlive this call.
    cairo_save(cr);
    // The cell is rounded to pixels as a filled rectangle is: cells that touch tile without a seam, and text
    // clipped to a cell stays on its background.
    if ((options & ETO_OPAQUE) && rect) {
        // Filled before the clip is set and before the glyphs, which must end up on top of it.
        add_BoxPath(cr, *dc, rect->left, rect->top, rect->right, rect->bottom);
        fill_Color(*dc, cr, dc->s.bk);
        // Starts afresh, so the box can't become part of the clip or of a later fill.
        cairo_new_path(cr);
    }
    if ((options & ETO_CLIPPED) && rect) {
        add_BoxPath(cr, *dc, rect->left, rect->top, rect->right, rect->bottom);
        cairo_clip(cr);
    }
    // The text's own cell gets the background colour unless the caller asked for an opaque
    // rectangle, which stands in for it.
    if (dc->s.bkMode == OPAQUE && !(options & ETO_OPAQUE)) {
        quad(cr, fr, start, f.ascent() + base, start + width, -f.descent() + base);
        fill_Color(*dc, cr, dc->s.bk);
        cairo_new_path(cr);
    }
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    const COLORREF c = palette_Color(*dc, dc->s.text);
    cairo_set_source_rgb(cr, red(c), green(c), blue(c));
    cairo_set_font_face(cr, f.face->get_CairoFace(f.lf.lfWeight >= 600, f.lf.lfItalic != 0));
    cairo_matrix_t fm;
    // The same font set-up as in glyph_Path, so drawn text and text taken into a path have the
    // same shape; change the two together.
    cairo_matrix_init(&fm, fr.along.x * a, fr.along.y * a, -fr.up.x * b, -fr.up.y * b, 0, 0);
    cairo_set_font_matrix(cr, &fm);
    cairo_set_font_options(cr, gdi::get_FontOptions());
    // Very large glyphs are filled as outlines: cairo would rasterise them whole into its glyph cache.
    if (std::max(std::abs(a), std::abs(b)) > 256) {
        cairo_glyph_path(cr, glyphs.data(), static_cast<int>(glyphs.size()));
        cairo_fill(cr);
    } else {
        cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    }
    const double k = f.k();
    if (f.lf.lfUnderline) {
        // The line is at least one device pixel thick: with half a pixel to the logical unit, 1 /
        // 0.5 gives 2 units. Half the thickness goes to either side of the position, and the fill
        // uses the text colour still set from the glyphs.
        const double pos0 = f.face->underlinePos() * k,
                     size = std::max(1.0 / fr.sUp, f.face->underlineSize() * k);
        quad(cr, fr, start, pos0 + size / 2 + base, start + width, pos0 - size / 2 + base);
        cairo_fill(cr);
    }
    if (f.lf.lfStrikeOut) {
        // Same least thickness as the underline, which keeps thin strokes visible at small scales.
        const double pos0 = f.face->strikePos() * k, size = std::max(1.0 / fr.sUp, f.face->strikeSize() * k);
        quad(cr, fr, start, pos0 + size / 2 + base, start + width, pos0 - size / 2 + base);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
    // A negative count is turned away here, since the cast would make it a huge unsigned one.
    return count >= 0 ? ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr) : FALSE;
}

// Measures with the rounded advances that ExtTextOutW places text by. `fit`, `extents` and `size`
// may each be null; a `maxExtent` below 0 means no limit.
BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR str, int count, int maxExtent, INT* fit, INT* extents,
                           SIZE* size) {
    auto dc = find_Dc(hdc);
    if (!dc || count < 0 || (count && !str)) return FALSE;
    Realized f;
    if (!realize(*dc, f)) return FALSE;
    // Measuring is the hot path of chart layout: the run's buffers stay with the thread.
    thread_local gdi::GlyphRun run;
    // Overwrites the thread's buffers, so nothing may hold on to the run from an earlier call.
    gdi::shape_Text(*f.face, std::u16string_view(str ? str : u"", count), false, run);
    long total = 0;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        total += f.scaled(run.advances[i]);
        if (extents) extents[i] = static_cast<INT>(total);
        // Keeps the longest beginning that fits: advances of 10, 10, 10 with a limit of 25 give
        // extents 10, 20, 30 and a fit of 2. The loop goes on past the limit, because the extents
        // and the size cover the whole text.
        if (maxExtent < 0 || total <= maxExtent) n = i + 1;
    }
    if (fit) *fit = n;
    if (size) *size = {static_cast<LONG>(total), f.ascent() + f.descent()};
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR str, int count, SIZE* size) {
    return GetTextExtentExPointW(hdc, str, count, -1, nullptr, nullptr, size);
}

// `widths` must have room for last - first + 1 values; the width of `first` goes to index 0.
BOOL GetCharWidth32W(HDC hdc, UINT first, UINT last, INT* widths) {
    auto dc = find_Dc(hdc);
    if (!dc || !widths || last < first || last - first > 0x10FFFF) return FALSE;
    Realized f;
    if (!realize(*dc, f)) return FALSE;
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = f.advance(f.face->glyph(c));
    return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm) {
    auto dc = find_Dc(hdc);
    if (!dc || !tm) return FALSE;
    Realized f;
    if (!realize(*dc, f)) return FALSE;
    const double k = f.k();
    *tm = {};
    tm->tmAscent = f.ascent();
    tm->tmDescent = f.descent();
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    // What the line height adds to the em: a height of 19 with an em of 16 leaves 3. A face lower
    // than its em gives 0 and not a negative value.
    tm->tmInternalLeading = std::max(0L, tm->tmHeight - std::lround(f.em));
    tm->tmExternalLeading = std::lround(f.face->lineGap() * k);
    // Widths take the stretch from lfWidth, the heights above do not.
    tm->tmAveCharWidth = std::lround(f.face->avgWidth() * k * f.xscale);
    tm->tmMaxCharWidth = std::lround(f.face->maxWidth() * k * f.xscale);
    // A weight of 0 in the font means that the caller didn't care; it is reported as normal.
    tm->tmWeight = f.lf.lfWeight ? f.lf.lfWeight : FW_NORMAL;
    tm->tmDigitizedAspectX = dc->dpiX;
    tm->tmDigitizedAspectY = dc->dpiY;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFC;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = f.lf.lfItalic ? 255 : 0;
    tm->tmUnderlined = f.lf.lfUnderline ? 255 : 0;
    tm->tmStruckOut = f.lf.lfStrikeOut ? 255 : 0;
    // The fixed-pitch bit is set for variable-pitch fonts, as GDI reports it.
    tm->tmPitchAndFamily =
        static_cast<BYTE>(TMPF_VECTOR | TMPF_TRUETYPE | (f.face->is_Fixed() ? 0 : TMPF_FIXED_PITCH) |
                          (f.lf.lfPitchAndFamily & 0xF0));
    // The default character set is a request and not an answer, so ANSI is reported for it.
    tm->tmCharSet = f.lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : f.lf.lfCharSet;
    return TRUE;
}

UINT GetOutlineTextMetricsW(HDC hdc, UINT size, OUTLINETEXTMETRICW* otm) {
    auto dc = find_Dc(hdc);
    if (!dc) return 0;
    Realized f;
    if (!realize(*dc, f)) return 0;
    // The size is asked for with a null pointer, and answered after the font is realised, so a
    // context without a usable font gives 0 here too.
    if (!otm) return sizeof(OUTLINETEXTMETRICW);
    OUTLINETEXTMETRICW o{};
    o.otmSize = sizeof(OUTLINETEXTMETRICW);
    GetTextMetricsW(hdc, &o.otmTextMetrics);
    const double k = f.k();
    o.otmEMSquare = static_cast<UINT>(f.face->units());
    o.otmAscent = static_cast<int>(f.ascent());
    // Negative below the baseline, unlike tmDescent in the text metrics inside the same structure.
    o.otmDescent = -static_cast<int>(f.descent());
    o.otmLineGap = static_cast<UINT>(std::lround(f.face->lineGap() * k));
    o.otmMacAscent = o.otmAscent;
    o.otmMacDescent = o.otmDescent;
    o.otmsCharSlopeRise = 1;
    // The selection flags: italic, underscore and bold.
    o.otmfsSelection =
        (f.lf.lfItalic ? 0x01u : 0u) | (f.lf.lfUnderline ? 0x02u : 0u) | (f.lf.lfWeight >= 600 ? 0x20u : 0u);
    // Both line sizes are at least 1, so a small font doesn't report a line of no thickness.
    o.otmsStrikeoutSize = static_cast<UINT>(std::max(1L, std::lround(f.face->strikeSize() * k)));
    o.otmsStrikeoutPosition = static_cast<int>(std::lround(f.face->strikePos() * k));
    o.otmsUnderscoreSize = static_cast<int>(std::max(1L, std::lround(f.face->underlineSize() * k)));
    o.otmsUnderscorePosition = static_cast<int>(std::lround(f.face->underlinePos() * k));
    // Built from ascent, descent and the widest advance rather than from the outlines, so a glyph
    // may reach outside it.
    o.otmrcFontBox = {0, o.otmAscent, static_cast<LONG>(o.otmTextMetrics.tmMaxCharWidth), o.otmDescent};
    // A smaller buffer gets the beginning of the structure, and the return value says how many
    // bytes were written.
    const UINT n = std::min<UINT>(size, sizeof(o));
    std::memcpy(otm, &o, n);
    return n;
}

// Gives the family of the face that was matched, which may differ from the name in the LOGFONT.
int GetTextFaceW(HDC hdc, int count, LPWSTR face) {
    auto dc = find_Dc(hdc);
    if (!dc) return 0;
    Realized f;
    if (!realize(*dc, f)) return 0;
    const std::u16string& name = f.face->get_Family();
    // With no buffer the answer is the length needed, closing zero included.
    if (!face) return static_cast<int>(name.size() + 1);
    if (count <= 0) return 0;
    // One place is kept for the zero: a name of 11 characters in a buffer of 8 is cut to 7, and 8
    // is returned.
    const int n = std::min<int>(count - 1, static_cast<int>(name.size()));
    std::copy_n(name.begin(), n, face);
    face[n] = 0;
    return n + 1;
}

DWORD GetFontData(HDC hdc, DWORD table, DWORD offset, void* buffer, DWORD size) {
    auto dc = find_Dc(hdc);
    if (!dc) return GDI_ERROR;
    Realized f;
    if (!realize(*dc, f)) return GDI_ERROR;
    std::vector<unsigned char> data;
    // Table 0 is the whole font file. Other values are tags: 'head' arrives as 0x64616568 and is
    // turned into FreeType's 0x68656164.
    if (table == 0) {
        data = f.face->read_File();
    } else {
        // Table tags arrive with their bytes in file order.
        const FT_ULong tag =
            ((table & 0xFF) << 24) | ((table & 0xFF00) << 8) | ((table >> 8) & 0xFF00) | (table >> 24);
        FT_ULong len = 0;
        // The first call, without a buffer, gives the table's length; the second one reads it.
        if (FT_Load_Sfnt_Table(f.face->get_FtFace(), tag, 0, nullptr, &len) != 0) return GDI_ERROR;
        data.resize(len);
        if (len && FT_Load_Sfnt_Table(f.face->get_FtFace(), tag, 0, data.data(), &len) != 0) return GDI_ERROR;
    }
    // An offset right at the end is allowed and leaves 0 bytes; one beyond it is an error, which
    // also keeps the subtraction below from wrapping.
    if (data.empty() || offset > data.size()) return GDI_ERROR;
    const DWORD avail = static_cast<DWORD>(data.size() - offset);
    // Without a buffer `size` is ignored and the bytes from the offset to the end are counted.
    if (!buffer) return avail;
    const DWORD n = std::min(avail, size);
    std::memcpy(buffer, data.data() + offset, n);
    return n;
}

namespace {
// The fraction is unsigned and adds upwards, so -0.5 is value -1 with fract 0x8000.
double from_Fixed(FIXED v) {
    return v.value + v.fract / 65536.0;
}

// A glyph outline matrix; null is the identity.
struct Matrix2 {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1;
    bool identity = true;
    static Matrix2 of(const MAT2* mat) {
        Matrix2 t;
        if (!mat) return t;
        t.m11 = from_Fixed(mat->eM11), t.m12 = from_Fixed(mat->eM12);
        t.m21 = from_Fixed(mat->eM21), t.m22 = from_Fixed(mat->eM22);
        // An exact comparison works, because 16-bit fractions have exact doubles. The caller uses
        // the flag to skip mapping.
        t.identity = t.m11 == 1 && t.m12 == 0 && t.m21 == 0 && t.m22 == 1;
        return t;
    }
    void apply(double& x, double& y) const {
        // The new x waits in `nx`, because the line for y still needs the old one.
        const double nx = m11 * x + m21 * y;
        y = m12 * x + m22 * y;
        x = nx;
    }
    // The box (left, bottom, right, top) around the mapped corners of a box.
    void bounds(double box[4]) const {
        // All four corners are mapped, since a turn can make a different corner the outermost. A
        // quarter turn with m12 = 1 and m21 = -1 takes the box (0, 0, 10, 20) to (-20, 0, 0, 10).
        double xs[4] = {box[0], box[2], box[0], box[2]}, ys[4] = {box[1], box[1], box[3], box[3]};
        for (int i = 0; i < 4; ++i)
            apply(xs[i], ys[i]);
        box[0] = *std::min_element(xs, xs + 4), box[2] = *std::max_element(xs, xs + 4);
        box[1] = *std::min_element(ys, ys + 4), box[3] = *std::max_element(ys, ys + 4);
    }
};

FIXED to_Fixed(double v) {
    // Rounded to the nearest 1/65536, then split. The shift rounds down, so -0.5 gives -32768 and
    // from it value -1 and fract 0x8000, which from_Fixed reads back as -0.5. The whole part has
    // to fit a SHORT.
    const long f = std::lround(v * 65536.0);
    FIXED r;
    r.value = static_cast<SHORT>(f >> 16);
    r.fract = static_cast<WORD>(f & 0xFFFF);
    return r;
}
}  // namespace

// Gives the glyph's metrics and, for the native and Bézier formats, its outline. The metrics are
// filled in before the format is looked at, so `gm` is required for outlines as well.
DWORD GetGlyphOutlineW(HDC hdc, UINT ch, UINT format, GLYPHMETRICS* gm, DWORD size, void* buffer,
                       const MAT2* mat) {
    auto dc = find_Dc(hdc);
    if (!dc || !gm) return GDI_ERROR;
    Realized f;
    if (!realize(*dc, f)) return GDI_ERROR;
    const unsigned glyph = (format & GGO_GLYPH_INDEX) ? ch : f.face->glyph(ch);
    // Outlines come in device units of the context.
    const cairo_matrix_t m = dc->toDevice();
    // The length that a vertical logical unit has on the device. Just this size is taken from the
    // context's matrix; a rotation has to come in through `mat`.
    const double scale = std::hypot(m.xy, m.yy);
    const double em = f.em * (scale > 0 ? scale : 1);
    std::vector<gdi::CFontFace::Contour> contours;
    double box[4] = {0, 0, 0, 0};
    if (!f.face->get_Outline(glyph, em, contours, box)) return GDI_ERROR;
    // The caller's matrix maps every outline point and the advance: x' = m11 x + m21 y, y' = m12 x + m22 y.
    const Matrix2 t = Matrix2::of(mat);
    // Kept unrounded until the caller's matrix has been applied. A matrix that turns the glyph
    // gives the advance a y part too.
    double advanceX = f.face->advance(glyph) * em / f.face->units() * f.xscale, advanceY = 0;
    if (!t.identity) {
        for (auto& c : contours) {
            t.apply(c.x0, c.y0);
            for (auto& s : c.segments)
                for (int i = 0; i < 3; ++i)
                    t.apply(s.x[i], s.y[i]);
        }
        t.bounds(box);
        t.apply(advanceX, advanceY);
    }
    // The box grows to whole pixels: from 0.3 to 7.2 it covers 0 to 8, so 8. A glyph without ink
    // still reports 1.
    gm->gmBlackBoxX = static_cast<UINT>(std::max(1.0, std::ceil(box[2]) - std::floor(box[0])));
    gm->gmBlackBoxY = static_cast<UINT>(std::max(1.0, std::ceil(box[3]) - std::floor(box[1])));
    // The upper left corner of the box, with y pointing up, hence floor for the left and ceil for
    // the top.
    gm->gmptGlyphOrigin = {clamp_Long(std::floor(box[0])), clamp_Long(std::ceil(box[3]))};
    gm->gmCellIncX = static_cast<SHORT>(std::clamp(std::lround(advanceX), -32768L, 32767L));
    gm->gmCellIncY = static_cast<SHORT>(std::clamp(std::lround(advanceY), -32768L, 32767L));
    const UINT kind = format & ~GGO_GLYPH_INDEX;
    // Metrics need no buffer and end here; the bitmap formats are refused on the next line.
    if (kind == GGO_METRICS) return 0;
    if (kind != GGO_NATIVE && kind != GGO_BEZIER) return GDI_ERROR;
    // Serialise: one TTPOLYGONHEADER per contour, then TTPOLYCURVE records of one segment each.
    std::vector<BYTE> out;
    auto put = [&](const void* p, size_t n) {
        out.insert(out.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
    };
    for (const auto& c : contours) {
        // Kept as an offset and not as a pointer, because `out` may move when it grows.
        const size_t head = out.size();
        TTPOLYGONHEADER h{0, TT_POLYGON_TYPE, {to_Fixed(c.x0), to_Fixed(c.y0)}};
        put(&h, sizeof(h));
        // The point where the next segment starts; the step from quadratic to cubic needs it.
        double cx = c.x0, cy = c.y0;
        for (const auto& s : c.segments) {
            WORD type = TT_PRIM_LINE, n = 1;
            double px[3] = {s.x[0], s.x[1], s.x[2]}, py[3] = {s.y[0], s.y[1], s.y[2]};
            if (s.kind == 2) {
                if (kind == GGO_BEZIER) {
                    // Quadratic to cubic.
                    const double qx = s.x[0], qy = s.y[0], ex = s.x[1], ey = s.y[1];
                    // Each cubic control lies two thirds of the way from its end to the quadratic
                    // one: start 0, control 3 and end 6 give 2, 4 and 6.
                    px[0] = cx + 2.0 / 3 * (qx - cx), py[0] = cy + 2.0 / 3 * (qy - cy);
                    px[1] = ex + 2.0 / 3 * (qx - ex), py[1] = ey + 2.0 / 3 * (qy - ey);
                    px[2] = ex, py[2] = ey;
                    type = TT_PRIM_CSPLINE, n = 3;
                } else {
                    type = TT_PRIM_QSPLINE, n = 2;
                }
            } else if (s.kind == 3) {
                type = TT_PRIM_CSPLINE, n = 3;
            }
            WORD hdr[2] = {type, n};
            // The type and the point count come first, then that many points, so a line takes 4 +
            // 8 bytes and a cubic 4 + 24.
            put(hdr, 4);
            for (int i = 0; i < n; ++i) {
                POINTFX p{to_Fixed(px[i]), to_Fixed(py[i])};
                put(&p, sizeof(p));
            }
            // The last point written is the segment's end, whichever kind it was.
            cx = px[n - 1], cy = py[n - 1];
        }
        const DWORD cb = static_cast<DWORD>(out.size() - head);
        // The header went out with a size of 0; now that the contour is finished, its first field
        // gets the length of header and curves together.
        std::memcpy(out.data() + head, &cb, 4);
    }
    // Asks for the size needed. A glyph without contours gives 0.
    if (!buffer || size == 0) return static_cast<DWORD>(out.size());
    // A buffer that is too small gets nothing, since part of an outline would end in the middle of
    // a record.
    if (size < out.size()) return GDI_ERROR;
    std::memcpy(buffer, out.data(), out.size());
    return static_cast<DWORD>(out.size());
}
