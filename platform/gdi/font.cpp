// Fonts: fontconfig chooses, FreeType reads the metrics, cairo draws.
#include "platform/gdi/font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "platform/text/text.h"
#include "platform/win/wholefile.h"

namespace gdi {
namespace {

// Guards the face caches, the FreeType library and the lookup tables inside each CFontFace. It is
// not recursive, so code that holds it must use the _Locked methods: calling glyph(), advance() or
// match_Font there would deadlock.
std::mutex& font_Mutex() {
    static std::mutex m;
    return m;
}

// Atomic, so get_FontGeneration can read the count without taking the font lock.
std::atomic<unsigned>& font_Generation() {
    static std::atomic<unsigned> generation{0};
    return generation;
}

FT_Library library() {
    // The static initializer runs once, even with several threads arriving together. If FreeType
    // fails to start, the handle stays null and loading a face then returns an error.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return lib;
}

// Faces stay loaded for the life of the process: cairo keeps its own references to them.
std::map<std::string, FontFacePtr>& face_Cache() {
    static auto* cache = new std::map<std::string, FontFacePtr>();
    return *cache;
}
std::vector<FontFacePtr>& memory_Faces() {
    // Holds a reference to each font loaded from memory, so such a face outlives the caller's own
    // pointer.
    static auto* faces = new std::vector<FontFacePtr>();
    return *faces;
}

// The Windows core faces and their metric-compatible equivalents.
const char* substitute(const std::string& lower) {
    static const std::pair<const char*, const char*> table[] = {
        {"arial", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"microsoft sans serif", "Liberation Sans"},
        {"times new roman", "Liberation Serif"},
        {"times", "Liberation Serif"},
        {"courier new", "Liberation Mono"},
        {"courier", "Liberation Mono"},
        {"tahoma", "DejaVu Sans"},
        {"verdana", "DejaVu Sans"},
        {"segoe ui", "DejaVu Sans"},
        {"lucida console", "DejaVu Sans Mono"},
        {"consolas", "DejaVu Sans Mono"},
    };
    // The comparison is exact and the table is in lower case, so the caller must lower the name
    // first.
    for (const auto& [from, to] : table)
        if (lower == from) return to;
    return nullptr;
}

}  // namespace

CFontFace::~CFontFace() {
    for (auto* f : cairo_)
        if (f) cairo_font_face_destroy(f);
    if (face_) FT_Done_Face(face_);
}

cairo_font_face_t* CFontFace::get_CairoFace(bool bold, bool italic) {
    // Synthesis applies only where the face lacks the style itself: a bold request on a face that
    // is already bold adds nothing.
    const bool synthBold = bold && !bold_;
    const bool synthItalic = italic && !italic_;
    // Slot in cairo_: 0 plain, 1 bold, 2 slanted, 3 both. A bold italic request on an upright bold
    // face gives 2.
    const int i = (synthBold ? 1 : 0) | (synthItalic ? 2 : 0);
    std::lock_guard lock(font_Mutex());
    if (!cairo_[i]) {
        // Created on first use and owned by this object, whose destructor releases it; the caller
        // gets a borrowed pointer. Hinting is off to match the unhinted design metrics used for
        // measuring.
        cairo_[i] = cairo_ft_font_face_create_for_ft_face(face_, FT_LOAD_NO_HINTING);
        unsigned flags =
            (synthBold ? CAIRO_FT_SYNTHESIZE_BOLD : 0) | (synthItalic ? CAIRO_FT_SYNTHESIZE_OBLIQUE : 0);
        if (flags) cairo_ft_font_face_set_synthesize(cairo_[i], flags);
    }
    return cairo_[i];
}

unsigned CFontFace::glyph(char32_t c) const {
    std::lock_guard lock(font_Mutex());
    return glyph_Locked(c);
}

unsigned CFontFace::glyph_Locked(char32_t c) const {
    unsigned* cached = nullptr;
    if (c < 0x10000) {
        // The high byte picks the page and the low byte the entry: U+20AC is entry 0xAC of page
        // 0x20. A page is allocated only when one of its characters is first asked for.
        auto& page = glyphPages_[c >> 8];
        if (!page) {
            page = std::make_unique<GlyphPage>();
            page->fill(~0u);
        }
        cached = &(*page)[c & 0xFF];
        // A cached 0 is a real answer, meaning the face lacks the character, so ~0u marks the
        // entries not yet looked up.
        if (*cached != ~0u) return *cached;
    }
    // Characters from 0x10000 up have no cache entry and come here on each call. For a symbol
    // font, 0x41 that finds nothing is tried again as 0xF041.
    unsigned g = FT_Get_Char_Index(face_, c);
    // Symbol fonts map their characters into the private area.
    if (!g && c < 0x100 && face_->charmap && face_->charmap->encoding == FT_ENCODING_MS_SYMBOL)
        g = FT_Get_Char_Index(face_, 0xF000 + c);
    if (cached) *cached = g;
    return g;
}

int CFontFace::advance(unsigned glyph) const {
    std::lock_guard lock(font_Mutex());
    return advance_Locked(glyph);
}

int CFontFace::advance_Locked(unsigned glyph) const {
    // Bounds the index into advances_ below; glyph indexes can come straight from a caller's text,
    // so they may be out of range.
    if (glyph >= static_cast<unsigned>(face_->num_glyphs)) return 0;
    // The table is sized once for the whole face, with -1 for an advance not read yet.
    if (advances_.empty()) advances_.assign(face_->num_glyphs, -1);
    int& a = advances_[glyph];
    if (a < 0) {
        FT_Fixed adv = 0;
        // FT_LOAD_NO_SCALE returns the advance in font units, so one table serves every size. A
        // failed read is stored as 0 and not tried again.
        a = FT_Get_Advance(face_, glyph, FT_LOAD_NO_SCALE, &adv) == 0 ? static_cast<int>(adv) : 0;
    }
    return a;
}

bool CFontFace::get_Outline(unsigned glyph, double em, std::vector<Contour>& out, double bbox[4]) const {
    // FreeType loads into the one glyph slot of the face, so the lock must last until the outline
    // and its box have been read.
    std::lock_guard lock(font_Mutex());
    out.clear();
    if (glyph >= static_cast<unsigned>(face_->num_glyphs)) return false;
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return false;
    if (face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    // Font units to the caller's units: with an em of 16 and 2048 units per em, a coordinate of
    // 1024 becomes 8.
    const double k = em / units_;
    // The FreeType callbacks are plain functions, so the lambdas capture nothing and get their
    // state through the user pointer.
    struct Ctx {
        std::vector<Contour>* out;
        double k;
    } ctx{&out, k};
    FT_Outline_Funcs funcs{};
    funcs.move_to = [](const FT_Vector* to, void* u) {
        auto* c = static_cast<Ctx*>(u);
        // Each move starts a new contour, and the callbacks below append to the last one.
        c->out->push_back({to->x * c->k, to->y * c->k, {}});
        return 0;
    };
    funcs.line_to = [](const FT_Vector* to, void* u) {
        auto* c = static_cast<Ctx*>(u);
        // A segment needs a contour to belong to; a nonzero return stops the decomposition and
        // makes get_Outline return false.
        if (c->out->empty()) return 1;
        c->out->back().segments.push_back({1, {to->x * c->k, 0, 0}, {to->y * c->k, 0, 0}});
        return 0;
    };
    funcs.conic_to = [](const FT_Vector* p, const FT_Vector* to, void* u) {
        auto* c = static_cast<Ctx*>(u);
        if (c->out->empty()) return 1;
        // Control points come first and the end point last, so the end point sits at index kind -
        // 1: 0 for a line, 1 for a conic, 2 for a cubic.
        c->out->back().segments.push_back(
            {2, {p->x * c->k, to->x * c->k, 0}, {p->y * c->k, to->y * c->k, 0}});
        return 0;
    };
    funcs.cubic_to = [](const FT_Vector* p, const FT_Vector* q, const FT_Vector* to, void* u) {
        auto* c = static_cast<Ctx*>(u);
        if (c->out->empty()) return 1;
        c->out->back().segments.push_back(
            {3, {p->x * c->k, q->x * c->k, to->x * c->k}, {p->y * c->k, q->y * c->k, to->y * c->k}});
        return 0;
    };
    // A glyph without contours, such as a space, still succeeds and leaves out empty. On failure
    // bbox is not written.
    if (FT_Outline_Decompose(&face_->glyph->outline, &funcs, &ctx) != 0) return false;
    FT_BBox box;
    // The control box covers the control points as well, so it can be larger than the curves
    // themselves.
    FT_Outline_Get_CBox(&face_->glyph->outline, &box);
    bbox[0] = box.xMin * k;
    bbox[1] = box.yMin * k;
    bbox[2] = box.xMax * k;
    bbox[3] = box.yMax * k;
    return true;
}

std::vector<unsigned char> CFontFace::read_File() const {
    // Returns a copy, because FreeType goes on reading from memory_ while the face is open.
    if (!memory_.empty()) return memory_;
    // A font file comes from whoever installed it; it is read whole only within the layer's limit.
    std::unique_ptr<std::FILE, decltype(&std::fclose)> in(std::fopen(file_.c_str(), "rbe"), std::fclose);
    std::vector<unsigned char> bytes;
    // A failed read may leave part of the file in bytes; clearing it keeps the promise that an
    // unreadable file gives an empty result.
    if (!in || !win::read_WholeFile(in.get(), bytes, win::get_WholeFileLimit())) bytes.clear();
    return bytes;
}

double CFontFace::em_FromHeight(LONG height) const {
    // A negative height is the em itself: -16 gives 16. The conversion to double comes before the
    // negation, so the smallest LONG does not overflow.
    if (height < 0) return -static_cast<double>(height);
    // A positive height is the cell, ascent plus descent. With 1854 + 434 = 2288 and 2048 units
    // per em, a height of 16 gives 16 * 2048 / 2288, about 14.3. A face without usable metrics
    // counts its em as the cell.
    const double cell = ascent_ + descent_ > 0 ? ascent_ + descent_ : units_;
    // A height of 0 asks for the default size: a 16-unit cell.
    const double h = height == 0 ? 16.0 : height;
    return h * units_ / cell;
}

// The caller must hold the font lock, since opening a face changes the shared FreeType library.
// Empty memory means the font is opened from the path; otherwise file is only recorded.
FontFacePtr load_Face(const std::string& file, int index, std::vector<unsigned char> memory) {
    FontFacePtr f(new CFontFace());
    // The bytes move into the object before FreeType opens them: FT_New_Memory_Face does not copy
    // them, so they must stay in place as long as the face.
    f->memory_ = std::move(memory);
    FT_Face face = nullptr;
    FT_Error err = f->memory_.empty()
                       ? FT_New_Face(library(), file.c_str(), index, &face)
                       : FT_New_Memory_Face(library(), f->memory_.data(),
                                            static_cast<FT_Long>(f->memory_.size()), index, &face);
    if (err || !face) return nullptr;
    // Bitmap-only fonts are refused, because the metrics and outlines here rely on scalable design
    // units. face_ is still null at this point, so the destructor does not close the face a second
    // time.
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return nullptr;
    }
    f->face_ = face;
    f->file_ = file;
    f->family_ = text::from_Utf8(face->family_name ? face->family_name : "");
    f->bold_ = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    f->italic_ = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    f->fixed_ = FT_IS_FIXED_WIDTH(face);
    f->units_ = face->units_per_EM ? face->units_per_EM : 2048;
    f->ascent_ = face->ascender;
    // FreeType gives the descender as negative below the baseline; descent_ is kept positive.
    f->descent_ = -face->descender;
    // The gap is what the line height leaves over: a height of 2355 with 1854 and -434 gives 67.
    f->lineGap_ = std::max(0, face->height - face->ascender + face->descender);
    f->maxWidth_ = face->max_advance_width;
    f->ulPos_ = face->underline_position;
    f->ulSize_ = face->underline_thickness;
    // Starting values for fonts whose OS/2 table is missing or lacks these fields. At 2048 units
    // the average width is 1024 and the strikeout position 532.
    f->avgWidth_ = f->units_ / 2;
    f->stSize_ = f->ulSize_;
    f->stPos_ = f->units_ * 26 / 100;
    // FreeType marks an absent OS/2 table with version 0xFFFF, so a non-null pointer alone is not
    // enough.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            f->ascent_ = os2->usWinAscent;
            f->descent_ = os2->usWinDescent;
            // The Windows cell may already contain part of the hhea gap, so only the rest counts.
            // A gap of 67, a Windows cell of 2320 and an hhea cell of 2288 leave 67 - 32 = 35.
            if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA)))
                f->lineGap_ = std::max(
                    0, hhea->Line_Gap - ((f->ascent_ + f->descent_) - (hhea->Ascender - hhea->Descender)));
        }
        if (os2->xAvgCharWidth > 0) f->avgWidth_ = os2->xAvgCharWidth;
        if (os2->yStrikeoutSize > 0) {
            f->stSize_ = os2->yStrikeoutSize;
            f->stPos_ = os2->yStrikeoutPosition;
        }
        // The same limit of 600 as in match_Font. A semibold face counts as bold here, so
        // get_CairoFace does not embolden it again.
        if (os2->usWeightClass >= 600) f->bold_ = true;
    }
    // Keeps the underline visible when the font gives no thickness: 2048 units give 102.
    if (f->ulSize_ <= 0) f->ulSize_ = std::max(1, f->units_ / 20);
    return f;
}

namespace {

std::u16string_view face_Name(const LOGFONTW& lf) {
    // The name may fill the whole array without a terminator; the minimum then keeps all of it.
    // The result points into lf and is valid only as long as lf is.
    const std::u16string_view name(lf.lfFaceName, LF_FACESIZE);
    return name.substr(0, std::min(name.find(u'\0'), name.size()));
}

// Windows' average character width of its core faces, in units of a 2048-unit em.
double windows_AverageWidth(std::u16string_view face) {
    static const struct {
        std::u16string_view face;
        int width;
    } kFaces[] = {{u"arial", 904}, {u"times new roman", 821}, {u"courier new", 1229}};
    const std::u16string lower = text::to_Lower(face);
    for (const auto& f : kFaces)
        if (lower == f.face) return f.width / 2048.0;
    // 0 means the face is not in the table, and width_Scale then turns to the average of the
    // drawing face.
    return 0;
}

}  // namespace

double width_Scale(const CFontFace& face, const LOGFONTW& lf, double em) {
    if (lf.lfWidth <= 0) return 1;
    // For Arial at an em of 16 the average is 904 / 2048 * 16 = 7.06, so an lfWidth of 14 gives a
    // scale of about 1.98.
    double average = windows_AverageWidth(face_Name(lf)) * em;
    if (average <= 0 && face.avgWidth() > 0) average = face.avgWidth() * em / face.units();
    return average > 0 ? std::clamp(lf.lfWidth / average, 0.01, 100.0) : 1;
}

double width_Scale(const LOGFONTW& lf) {
    // Checked before match_Font, so a LOGFONT without a width costs no font lookup.
    if (lf.lfWidth <= 0) return 1;
    const FontFacePtr face = match_Font(face_Name(lf), lf.lfWeight, lf.lfItalic != 0, lf.lfPitchAndFamily);
    return face ? width_Scale(*face, lf, std::clamp(face->em_FromHeight(lf.lfHeight), 0.01, 1e6)) : 1;
}

bool is_CoreFace(std::u16string_view face) {
    std::string lower = text::to_Utf8(face);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return substitute(lower) != nullptr;
}

FontFacePtr match_Font(std::u16string_view faceName, LONG weight, bool italic, BYTE pitchAndFamily) {
    // Comes before the cache lookup, because an added font empties the cache, and outside the font
    // lock, because add_ApplicationFont takes that lock.
    add_PendingApplicationFonts();
    // Callers may pass a whole lfFaceName array, so the name is cut at its size and then at the
    // first NUL.
    std::string name = text::to_Utf8(faceName.substr(0, std::min<size_t>(faceName.size(), LF_FACESIZE)));
    if (auto nul = name.find('\0'); nul != std::string::npos) name.resize(nul);
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // The substitute replaces the name before the key is built, so Arial and Helvetica share one
    // cached face.
    if (const char* sub = substitute(lower)) name = sub;
    if (name.empty()) {
        // The high four bits hold the font family and the low two the pitch. Without a name, these
        // choose a generic fontconfig family.
        switch (pitchAndFamily & 0xF0) {
            case FF_ROMAN:
                name = "serif";
                break;
            case FF_MODERN:
                name = "monospace";
                break;
            default:
                name = (pitchAndFamily & 3) == FIXED_PITCH ? "monospace" : "sans-serif";
        }
    }
    const bool bold = weight >= 600;
    // For example "Liberation Sans|bi" for bold italic and "Liberation Sans|" for the regular
    // face.
    const std::string key = name + (bold ? "|b" : "|") + (italic ? "i" : "");
    {
        // Held for the lookup only: the loading below and the recursive call take the same lock
        // again.
        std::lock_guard lock(font_Mutex());
        if (auto it = face_Cache().find(key); it != face_Cache().end()) return it->second;
    }
    FcInit();
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions first: the configuration's rules, then the defaults
    // for whatever is still unset.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FontFacePtr face;
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            // Selects the face within a collection file; index stays 0 when the pattern has none.
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            std::lock_guard lock(font_Mutex());
            // The path belongs to match, so the face must be loaded before the pattern is
            // destroyed; load_Face receives its own string.
            face = load_Face(reinterpret_cast<const char*>(file), index, {});
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    // An empty name with FF_SWISS resolves to "sans-serif", so this recurses at most once. The
    // fallback is cached under its own key, not under the name that failed.
    if (!face && name != "sans-serif") return match_Font(u"", weight, italic, FF_SWISS);
    std::lock_guard lock(font_Mutex());
    // A null result is stored too, and stays until add_ApplicationFont empties the cache.
    face_Cache()[key] = face;
    return face;
}

namespace {

// Separate from the font lock, which the adders themselves need through add_ApplicationFont.
std::mutex& pending_FontMutex() {
    static std::mutex m;
    return m;
}

std::vector<std::function<void()>>& pending_FontAdders() {
    static auto* adders = new std::vector<std::function<void()>>();
    return *adders;
}

// Lets add_PendingApplicationFonts, which runs on each match_Font call, return without a lock when
// nothing waits.
std::atomic<bool>& has_PendingFonts() {
    static std::atomic<bool> pending{false};
    return pending;
}

// Pango's fontconfig back end keeps font lists of its own, which see only the fonts added before it asks.
bool toolkit_FontsLoaded() {
    // RTLD_NOLOAD gives a handle only if the library is already in the process. That handle still
    // counts as a reference, so it is closed again.
    void* pango = ::dlopen("libpangoft2-1.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (pango) ::dlclose(pango);
    return pango != nullptr;
}

}  // namespace

void add_ApplicationFontOnFirstUse(std::function<void()> adder) {
    if (!adder) return;
    if (toolkit_FontsLoaded()) {
        adder();
        return;
    }
    std::lock_guard lock(pending_FontMutex());
    pending_FontAdders().push_back(std::move(adder));
    // Set after the push and under the lock, so a thread that sees the flag finds the adder in the
    // list.
    has_PendingFonts() = true;
}

void add_PendingApplicationFonts() {
    if (!has_PendingFonts().load(std::memory_order_acquire)) return;
    std::vector<std::function<void()>> adders;
    {
        std::lock_guard lock(pending_FontMutex());
        // Swapping empties the shared list, so each adder runs once. The flag is down before they
        // run, so an adder that looks up a face does not start over here.
        adders.swap(pending_FontAdders());
        has_PendingFonts() = false;
    }
    // Outside the lock: an adder may add fonts of its own.
    for (const auto& adder : adders)
        adder();
}

bool add_ApplicationFont(const std::string& path) {
    FcInit();
    const bool added =
        FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path.c_str()));
    std::lock_guard lock(font_Mutex());
    // Faces already handed out stay valid through their shared pointers; the next match_Font asks
    // fontconfig again. This happens even when the file was not added.
    face_Cache().clear();
    ++font_Generation();
    return added;
}

FontFacePtr load_MemoryFont(std::vector<unsigned char> data) {
    // load_Face would take empty data as a request to open a path.
    if (data.empty()) return nullptr;
    std::lock_guard lock(font_Mutex());
    auto face = load_Face("", 0, std::move(data));
    // The face is kept here and not in face_Cache, so match_Font does not find it by name.
    if (face) memory_Faces().push_back(face);
    return face;
}

// Holds the font lock for the lookups of a whole string.
struct FaceLock {
    // The lock lasts as long as this object, and the face is held by reference, so it must outlive
    // it.
    explicit FaceLock(const CFontFace& face) : face(face), lock(font_Mutex()) {}
    unsigned glyph(char32_t c) const { return face.glyph_Locked(c); }
    int advance(unsigned glyph) const { return face.advance_Locked(glyph); }
    const CFontFace& face;
    std::lock_guard<std::mutex> lock;
};

void shape_Text(const CFontFace& face, std::u16string_view text, bool glyphIndexes, GlyphRun& run) {
    run.glyphs.resize(text.size());
    run.advances.resize(text.size());
    const FaceLock locked(face);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        unsigned g;
        if (glyphIndexes) {
            // The units already are glyph indexes; advance_Locked gives 0 for one beyond the
            // face's last glyph.
            g = c;
        } else if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] < 0xE000) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. A surrogate without its
            // partner is looked up as an ordinary unit instead.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            g = locked.glyph(c);
            run.glyphs[i] = g;
            run.advances[i] = locked.advance(g);
            // Steps to the second unit, which gets zeros, so the arrays stay in line with the
            // text; the loop then moves past it.
            ++i;
            run.glyphs[i] = 0;
            run.advances[i] = 0;
            continue;
        } else {
            g = locked.glyph(c);
        }
        run.glyphs[i] = g;
        run.advances[i] = locked.advance(g);
    }
}

GlyphRun shape_Text(const CFontFace& face, std::u16string_view text, bool glyphIndexes) {
    GlyphRun run;
    shape_Text(face, text, glyphIndexes, run);
    return run;
}

unsigned get_FontGeneration() {
    return font_Generation().load(std::memory_order_acquire);
}

const cairo_font_options_t* get_FontOptions() {
    // One shared object for the whole process; callers must not destroy it.
    static cairo_font_options_t* options = [] {
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
        // Without this cairo may round advances to whole pixels, and drawn text would drift from
        // the measured widths.
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        return o;
    }();
    return options;
}

}  // namespace gdi
