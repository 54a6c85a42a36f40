// Fonts of the drawing layer: faces found with fontconfig, loaded and measured with FreeType, drawn with
// cairo. Every surface measures with the design metrics scaled to the requested size, so text measures alike
// on images, metafiles and any cairo context.
#pragma once

#include <cairo.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/win/export.h"

typedef struct FT_FaceRec_* FT_Face;

namespace gdi {

class TAV_EXPORT CFontFace {
public:
    ~CFontFace();
    CFontFace(const CFontFace&) = delete;
    CFontFace& operator=(const CFontFace&) = delete;

    const std::string& get_File() const { return file_; }
    const std::u16string& get_Family() const { return family_; }
    bool is_Bold() const { return bold_; }
    bool is_Italic() const { return italic_; }
    bool is_Fixed() const { return fixed_; }
    // A cairo face that draws this face, emboldened or slanted when the request asked for more than it has.
    cairo_font_face_t* get_CairoFace(bool bold, bool italic);
    FT_Face get_FtFace() const { return face_; }

    // Design metrics (font units).
    int units() const { return units_; }
    int ascent() const { return ascent_; }    // the Windows ascent
    int descent() const { return descent_; }  // the Windows descent (positive)
    int lineGap() const { return lineGap_; }
    int avgWidth() const { return avgWidth_; }
    int maxWidth() const { return maxWidth_; }
    int underlinePos() const { return ulPos_; }
    int underlineSize() const { return ulSize_; }
    int strikePos() const { return stPos_; }
    int strikeSize() const { return stSize_; }
    // The glyph of a character (0 when the face lacks it) and a glyph's advance in font units.
    unsigned glyph(char32_t c) const;
    int advance(unsigned glyph) const;
    // The whole font file (for embedding and for GetFontData); empty when it cannot be read.
    std::vector<unsigned char> read_File() const;

    // The outline of a glyph scaled to an em of `em` units, y up: contours of segments (1 line, 2 conic,
    // 3 cubic), each with its control points and end point; the first point of a contour is its start.
    struct Segment {
        int kind;
        double x[3], y[3];
    };
    struct Contour {
        double x0, y0;
        std::vector<Segment> segments;
    };
    bool get_Outline(unsigned glyph, double em, std::vector<Contour>& out, double bbox[4]) const;

    // The em size (in the caller's units) that a LOGFONT height asks for.
    double em_FromHeight(LONG height) const;

private:
    friend std::shared_ptr<CFontFace> load_Face(const std::string&, int, std::vector<unsigned char>);
    friend struct FaceLock;
    CFontFace() = default;
    // The same lookups for a caller that holds the font lock.
    unsigned glyph_Locked(char32_t c) const;
    int advance_Locked(unsigned glyph) const;
    FT_Face face_ = nullptr;
    std::vector<unsigned char> memory_;  // fonts loaded from memory keep their bytes
    std::string file_;
    std::u16string family_;
    bool bold_ = false, italic_ = false, fixed_ = false;
    int units_ = 2048, ascent_ = 0, descent_ = 0, lineGap_ = 0, avgWidth_ = 0, maxWidth_ = 0;
    int ulPos_ = 0, ulSize_ = 0, stPos_ = 0, stSize_ = 0;
    cairo_font_face_t* cairo_[4] = {};
    mutable std::vector<int> advances_;
    // Glyphs of the 16-bit characters already looked up, in pages of 256 (~0u: not yet looked up).
    using GlyphPage = std::array<unsigned, 256>;
    mutable std::array<std::unique_ptr<GlyphPage>, 256> glyphPages_;
};
using FontFacePtr = std::shared_ptr<CFontFace>;

// The face fontconfig chooses for a request; the Windows core faces go to their metric-compatible
// equivalents, and a face the system lacks falls back as fontconfig decides. Never null while any font is
// installed.
TAV_EXPORT FontFacePtr match_Font(std::u16string_view face, LONG weight, bool italic, BYTE pitchAndFamily);
// Whether a face is one of the Windows core faces that match_Font draws with an equivalent.
TAV_EXPORT bool is_CoreFace(std::u16string_view face);
// The horizontal scale that a LOGFONT's lfWidth asks of a face drawn at an em of `em` logical units: lfWidth
// over the average character width of the face the LOGFONT names, as Windows measures it for its core faces
// (the substitutes' own averages differ), else the drawing face's own. 1 without a width.
TAV_EXPORT double width_Scale(const CFontFace& face, const LOGFONTW& lf, double em);
// The same for the face match_Font chooses for the LOGFONT, at the LOGFONT's height.
TAV_EXPORT double width_Scale(const LOGFONTW& lf);
// A face loaded from the bytes of a font file (private font collections).
TAV_EXPORT FontFacePtr load_MemoryFont(std::vector<unsigned char> data);
// Adds a font file to fontconfig as an application font; faces matched before are looked up again.
TAV_EXPORT bool add_ApplicationFont(const std::string& path);
// Runs `adder` (which calls add_ApplicationFont) before the layer first looks up a face or lists the
// families, so that a program that draws no text never starts fontconfig. When the window toolkit's font
// back end is already in the process, it runs at once: the toolkit's own font lists must see the font too.
TAV_EXPORT void add_ApplicationFontOnFirstUse(std::function<void()> adder);
// Runs the adders still waiting; the layer's face lookups and family lists call it first.
TAV_EXPORT void add_PendingApplicationFonts();

// UTF-16 units to the glyphs of a face: one glyph per unit; the second unit of a surrogate pair gets glyph 0
// and no advance.
struct GlyphRun {
    std::vector<unsigned> glyphs;
    std::vector<int> advances;  // font units
};
TAV_EXPORT GlyphRun shape_Text(const CFontFace& face, std::u16string_view text, bool glyphIndexes);
// The same into a run the caller keeps, so that measuring many strings reuses its buffers.
TAV_EXPORT void shape_Text(const CFontFace& face, std::u16string_view text, bool glyphIndexes, GlyphRun& run);

// Counts the changes of the installed fonts (add_ApplicationFont): a face matched under an older count may
// no longer be the one match_Font chooses.
TAV_EXPORT unsigned get_FontGeneration();

// Font options that keep outlines unhinted, so measuring and drawing agree on every surface.
TAV_EXPORT const cairo_font_options_t* get_FontOptions();

}  // namespace gdi
