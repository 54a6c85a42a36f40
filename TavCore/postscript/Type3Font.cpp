/*
 * Writes the font selected in a device context as a PostScript Type 3 font, with its glyphs drawn
 * from GDI outlines. write_Type3Font puts out the header, the scaling and the encoding, then one
 * procedure per code; that procedure states the glyph's metrics and traces its contours, with
 * quadratic curves converted to cubic ones. Outlines and metrics are fetched through one matrix
 * that scales the font's logical height to kType3Units, and the FontMatrix undoes that scale. The
 * same font must stay selected throughout. Failed writes show only in the CPsWriter's flag.
 */
#include "TavCore/postscript/Type3Font.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "TavCore/postscript/GlyphNames.h"
#include "TavCore/postscript/PsWriter.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/symbol_text.h"

namespace TavGraph {

namespace {

// Joins a FIXED into one 16.16 integer: value 1 with fract 32768 gives 98304, which is 1.5 *
// 65536. The shift is done unsigned so that a negative whole part keeps its bits: -1 with 32768
// gives -32768, or -0.5.
std::int32_t fixed_Value(const FIXED& f) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(f.value)) << 16 |
                                     f.fract);
}

// The inverse for a ratio: 3 / 2 gives 98304, split into value 1 and fract 32768. A zero
// denominator counts as 1. The whole part has only 16 signed bits, so the ratio must stay below
// 32768.
FIXED fixed_Of(int numerator, int denominator) {
    const std::int64_t v = static_cast<std::int64_t>(numerator) * 65536 / (denominator ? denominator : 1);
    return FIXED{static_cast<WORD>(v & 0xFFFF), static_cast<SHORT>(v >> 16)};
}

// Text for a PostScript string in parentheses: printable ASCII, with the delimiters escaped.
std::string ps_String(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
        if (c < 0x20 || c > 0x7E) continue;
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += static_cast<char>(c);
    }
    return out;
}

// A LOGFONT height is negative when it means the em height and positive when it means the cell
// height; only the amount is used here. 0 means no font or no stated height, which outline_Matrix
// answers with a scale of 1 and write_Type3Font with an empty name.
int logical_Height(HDC dc) {
    LOGFONTW lf{};
    HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
    if (!font || GetObjectW(font, sizeof lf, &lf) == 0) return 0;
    return lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
}

// Scales both axes alike, without rotation or shear, so that the logical height becomes
// kType3Units.
MAT2 outline_Matrix(HDC dc) {
    const int height = logical_Height(dc);
    const FIXED k = fixed_Of(kType3Units, height > 0 ? height : kType3Units);
    return MAT2{k, FIXED{0, 0}, FIXED{0, 0}, k};
}

// Dividing by 65536.0 takes the point out of 16.16; the divisor then brings it into the font's own
// units.
void write_Point(CPsWriter& out, std::int32_t x, std::int32_t y, int divisor) {
    out.printf("%e %e ", x / 65536.0 / divisor, y / 65536.0 / divisor);
}

// The glyph names of the codes. A symbol font's letters are named after the characters they stand for, so
// that a PDF made from the font maps them to those characters; a name taken already stays the letter's.
std::vector<std::string> glyph_Names(std::u16string_view face, const char16_t* codes, int count) {
    const gdi::SymbolFontMap* symbols = gdi::find_SymbolFontMap(face);
    std::vector<std::string> names;
    std::set<std::string> taken;
    // The codes' own names are all collected before a symbol is renamed, so a new name cannot
    // clash with that of a code further down the list.
    for (int i = 0; i < count; ++i)
        taken.insert(names.emplace_back(get_GlyphName(codes[i])));
    if (!symbols) return names;
    for (int i = 0; i < count; ++i) {
        const char16_t shown = gdi::unicode_Of(*symbols, codes[i]);
        if (shown == codes[i]) continue;
        std::string name = get_GlyphName(shown);
        // Readers take only "uni" and four upper-case digits for a character without a name of the list.
        if (name.rfind("uni0x", 0) == 0) {
            char digits[8];
            std::snprintf(digits, sizeof digits, "uni%04X", static_cast<unsigned>(shown));
            name = digits;
        }
        // Names must stay unique: CharProcs is a dictionary, and a second procedure of the same
        // name would replace the first glyph.
        if (taken.insert(name).second) names[i] = std::move(name);
    }
    return names;
}

}  // namespace

// Keeps ASCII letters and digits only, since a blank or bracket would end a PostScript name:
// "Arial Narrow" in bold becomes "ArialNarrowBd". A face without such characters leaves just the
// style suffixes, or nothing.
std::string make_PsFontName(std::u16string_view face, bool italic, bool bold, bool underline) {
    std::string name;
    for (const char16_t c : face)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            name += static_cast<char>(c);
    if (italic) name += "It";
    if (bold) name += "Bd";
    if (underline) name += "Ul";
    return name;
}

// The face comes from the requested LOGFONT, the styles from the metrics of the font actually in
// use. A font without outline metrics gives an empty name.
std::string ps_FontName(HDC dc) {
    OUTLINETEXTMETRICW otm{};
    if (!dc || GetOutlineTextMetricsW(dc, sizeof otm, &otm) == 0) return {};
    LOGFONTW lf{};
    HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
    if (!font || GetObjectW(font, sizeof lf, &lf) == 0) return {};
    return make_PsFontName(lf.lfFaceName, otm.otmTextMetrics.tmItalic != 0, (otm.otmfsSelection & 0x20) != 0,
                           otm.otmTextMetrics.tmUnderlined != 0);
}

void write_QuadSpline(CPsWriter& out, std::int32_t current[2], const std::int32_t* p, int count,
                      int divisor) {
    // With fewer than two points there is no control point and end point, and the last call below
    // would index before the array.
    if (count < 2) return;
    // A quadratic curve equals a cubic one whose control points lie two thirds of the way from
    // either end to the quadratic control point. From (0,0) with control (30,60) to (60,0) they
    // are (20,40) and (40,40). The end point becomes current for the next piece.
    auto cubic = [&](const std::int32_t* q, const std::int32_t* e) {
        const std::int64_t c1x = (static_cast<std::int64_t>(current[0]) + 2LL * q[0]) / 3;
        const std::int64_t c1y = (static_cast<std::int64_t>(current[1]) + 2LL * q[1]) / 3;
        const std::int64_t c2x = (2LL * q[0] + e[0]) / 3;
        const std::int64_t c2y = (2LL * q[1] + e[1]) / 3;
        write_Point(out, static_cast<std::int32_t>(c1x), static_cast<std::int32_t>(c1y), divisor);
        write_Point(out, static_cast<std::int32_t>(c2x), static_cast<std::int32_t>(c2y), divisor);
        write_Point(out, e[0], e[1], divisor);
        out.write("curveto\n");
        current[0] = e[0];
        current[1] = e[1];
    };
    // TrueType leaves out the on-curve point between two successive control points; it is their
    // midpoint. Every control point but the last therefore ends its curve at such a midpoint, and
    // the last one ends at the final point of the list.
    for (int i = 0; i + 2 < count; ++i) {
        const std::int32_t* a = p + 2 * i;
        const std::int32_t* b = p + 2 * (i + 1);
        const std::int32_t mid[2] = {static_cast<std::int32_t>((static_cast<std::int64_t>(a[0]) + b[0]) / 2),
                                     static_cast<std::int32_t>((static_cast<std::int64_t>(a[1]) + b[1]) / 2)};
        cubic(a, mid);
    }
    cubic(p + 2 * (count - 2), p + 2 * (count - 1));
}

bool write_GlyphOutline(CPsWriter& out, HDC dc, char16_t code, int divisor) {
    const MAT2 matrix = outline_Matrix(dc);
    GLYPHMETRICS gm{};
    // The first call asks only for the buffer size. A glyph without contours, such as a space,
    // reports 0, and its procedure then holds metrics but no path.
    const DWORD size = GetGlyphOutlineW(dc, code, GGO_NATIVE, &gm, 0, nullptr, &matrix);
    if (size == GDI_ERROR || size == 0) return false;
    std::vector<BYTE> buffer(size);
    if (GetGlyphOutlineW(dc, code, GGO_NATIVE, &gm, size, buffer.data(), &matrix) == GDI_ERROR) return false;
    std::size_t at = 0;
    std::vector<std::int32_t> points;
    while (at + sizeof(TTPOLYGONHEADER) <= buffer.size()) {
        TTPOLYGONHEADER header;
        std::memcpy(&header, buffer.data() + at, sizeof header);
        // A length shorter than the header or past the buffer ends the walk; a length of 0 would
        // otherwise keep the loop on the same contour forever.
        if (header.cb < sizeof header || at + header.cb > buffer.size()) break;
        const std::size_t end = at + header.cb;
        std::int32_t current[2] = {fixed_Value(header.pfxStart.x), fixed_Value(header.pfxStart.y)};
        write_Point(out, current[0], current[1], divisor);
        out.write("moveto\n");
        at += sizeof header;
        while (at + 4 <= end) {
            WORD kind = 0, count = 0;
            std::memcpy(&kind, buffer.data() + at, 2);
            std::memcpy(&count, buffer.data() + at + 2, 2);
            at += 4;
            // A record that claims more points than its contour has left is not read; the walk
            // goes on with the next contour.
            if (at + count * sizeof(POINTFX) > end) {
                at = end;
                break;
            }
            points.assign(2 * count, 0);
            for (int i = 0; i < count; ++i) {
                POINTFX p;
                std::memcpy(&p, buffer.data() + at + i * sizeof(POINTFX), sizeof p);
                points[2 * i] = fixed_Value(p.x);
                points[2 * i + 1] = fixed_Value(p.y);
            }
            at += count * sizeof(POINTFX);
            if (kind == TT_PRIM_LINE) {
                for (int i = 0; i < count; ++i) {
                    write_Point(out, points[2 * i], points[2 * i + 1], divisor);
                    out.write("lineto\n");
                }
                // The next record may be a curve, which starts from this point.
                if (count > 0) current[0] = points[2 * count - 2], current[1] = points[2 * count - 1];
            } else if (kind == TT_PRIM_QSPLINE) {
                write_QuadSpline(out, current, points.data(), count, divisor);
            } else if (kind == TT_PRIM_CSPLINE) {
                // Cubic outlines (CFF fonts) come as point triples.
                for (int i = 0; i + 2 < count; i += 3) {
                    for (int j = 0; j < 3; ++j)
                        write_Point(out, points[2 * (i + j)], points[2 * (i + j) + 1], divisor);
                    out.write("curveto\n");
                    current[0] = points[2 * (i + 2)], current[1] = points[2 * (i + 2) + 1];
                }
            }
        }
        at = end;
    }
    // One fill for all contours together, so that an inner contour running the other way, as in an
    // "o", cuts a hole. fill closes the earlier contours by itself.
    out.write("closepath fill\n");
    return true;
}

void write_GlyphProc(HDC dc, int divisor, char16_t code, CPsWriter& out, const std::string& name) {
    const MAT2 matrix = outline_Matrix(dc);
    GLYPHMETRICS gm{};
    // Without metrics the glyph gets zero advance and an empty box, but its procedure is still
    // written, because the encoding names it.
    if (GetGlyphOutlineW(dc, code, GGO_METRICS, &gm, 0, nullptr, &matrix) == GDI_ERROR) gm = {};
    const double x = divisor;
    out.printf("/%s { %% Glyph number %04d\n", (name.empty() ? get_GlyphName(code) : name).c_str(),
               static_cast<int>(code));
    // setcachedevice takes the advance, then the lower left and upper right corners of the box.
    // The origin is the box's top left with y upwards, so the bottom is origin less height: 700 -
    // 900 = -200. The casts to LONG matter, as the box sizes are unsigned and a negative result
    // would wrap.
    out.printf("%e %e %e %e %e %e setcachedevice\n0 setlinewidth\n", gm.gmCellIncX / x, gm.gmCellIncY / x,
               gm.gmptGlyphOrigin.x / x, (gm.gmptGlyphOrigin.y - static_cast<LONG>(gm.gmBlackBoxY)) / x,
               (gm.gmptGlyphOrigin.x + static_cast<LONG>(gm.gmBlackBoxX)) / x, gm.gmptGlyphOrigin.y / x);
    write_GlyphOutline(out, dc, code, divisor);
    out.write("} bind def\n");
}

std::string write_Type3Font(CPsWriter* out, HDC dc, const char16_t* codes, int count, int divisor,
                            const std::string& defined) {
    const int height = logical_Height(dc);
    OUTLINETEXTMETRICW otm{};
    if (!dc || height <= 0 || GetOutlineTextMetricsW(dc, sizeof otm, &otm) == 0) return {};
    const std::string name = ps_FontName(dc);
    // Without a writer the call only tells the name the font would have.
    if (!out) return name;
    const std::string& fontName = defined.empty() ? name : defined;
    // The em height is the cell height without the internal leading.
    const int em = otm.otmTextMetrics.tmHeight - otm.otmTextMetrics.tmInternalLeading;
    char16_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    const std::string family = ps_String(face);
    const std::time_t now = std::time(nullptr);
    const char* made = std::ctime(&now);
    // ctime's text ends with its own newline, so the next comment line follows it directly; the
    // fallback supplies that newline.
    out->printf("%%!PS-Adobe-3.0 Resource-Font\n%%%%CreationDate: %s%%%%BeginFont: %s\n", made ? made : "\n",
                fontName.c_str());
    out->write("% Converted from the font's outlines by the Ostrelle Type 3 font writer\n");
    out->printf(
        "/Font%s 20 dict def\nFont%s begin\n/FontType 3 def\n/FontName (%s) def\n/FontInfo 5 dict dup "
        "begin\n  /FullName (%s) readonly def\n  /FamilyName (%s) readonly def\n  /Weight (Regular) "
        "readonly def\n  /isFixedPitch false def\n  /ItalicAngle 0 def\nend readonly def %% /FontInfo\n",
        fontName.c_str(), fontName.c_str(), fontName.c_str(), family.c_str(), family.c_str());
    // Chosen so that an em comes out as 1: it measures em * kType3Units / height / divisor in
    // glyph units, and multiplying by s cancels every factor. Scaling the font to 12 then gives an
    // em of 12.
    const double s =
        static_cast<double>(divisor) * height / (static_cast<double>(kType3Units) * (em > 0 ? em : 1));
    // The font box comes from the text metrics, which do not pass through the outline matrix, so
    // the same scale is applied by hand.
    auto box = [&](LONG v) {
        return static_cast<double>(static_cast<std::int64_t>(v) * kType3Units / height) / divisor;
    };
    out->printf("/FontMatrix [%e 0 0 %e 0 0] readonly def\n/FontBBox {%e %e %e %e} readonly def\n", s, s,
                box(otm.otmrcFontBox.left), box(otm.otmrcFontBox.bottom), box(otm.otmrcFontBox.right),
                box(otm.otmrcFontBox.top));
    // Worked out once and used for both the encoding and the procedures; a name that differed
    // between them would leave its code without a glyph.
    const std::vector<std::string> names = glyph_Names(face, codes, count);
    out->write("/Encoding [");
    for (const std::string& glyph : names)
        out->printf("\n/%s", glyph.c_str());
    // The rest of the 256 codes draw nothing, so every interpreter finds a full encoding.
    for (int i = count; i < 256; ++i)
        out->write(i % 8 ? " /.notdef" : "\n/.notdef");
    out->write("\n] def\n");
    // CharProcs holds one entry for .notdef besides the characters, so a code outside the list draws nothing.
    out->printf("/CharProcs %d dict def CharProcs begin\n", count + 1);
    out->write("/.notdef { 0 0 0 0 0 0 setcachedevice } bind def\n");
    for (int i = 0; i < count; ++i)
        write_GlyphProc(dc, divisor, codes[i], *out, names[i]);
    out->write("end\n");
    // BuildChar turns a code into a name through Encoding and passes it to BuildGlyph, which runs
    // the procedure of that name from CharProcs. currentdict then takes the font dictionary opened
    // at the top and registers it under its name.
    out->printf(
        "/BuildChar {\n  1 index begin Encoding exch get\n  BuildGlyph end\n} bind def\n/BuildGlyph {\n  "
        "exch begin\n  CharProcs exch get\n  end\n  exec\n} bind def\ncurrentdict end\n/%s Font%s "
        "definefont pop\n%%%%EndFont\n",
        fontName.c_str(), fontName.c_str());
    return name;
}

}  // namespace TavGraph
