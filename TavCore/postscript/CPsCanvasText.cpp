// Text of the PostScript surface: fonts by PostScript name, one-byte codes in order of first use, and the
// embedded Type 3 fonts that hold exactly the characters drawn.
#include <algorithm>
#include <memory>

#include "TavCore/postscript/CPsCanvas.h"
#include "TavCore/postscript/CPsFont.h"
#include "TavCore/postscript/Type3Font.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"

namespace TavGraph {

namespace {
// tolower is undefined for negative values other than EOF, hence the casts to unsigned char.
bool less_NoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}
// These characters get no code and no glyph, so a text may reach runs_Of with its control
// characters still in it.
bool skipped(char16_t c) {
    return c == u'\n' || c == u'\r' || c == u'\t' || c == 0;
}
// A negative count means zero-terminated text, and null gives an empty view. Any other count is
// taken as it is, without looking for a terminator.
std::u16string_view view_Of(const char16_t* text, int count) {
    if (!text) return {};
    return std::u16string_view(
        text, count < 0 ? std::char_traits<char16_t>::length(text) : static_cast<std::size_t>(count));
}
}  // namespace

// Create's result is not passed on: a font without a PostScript name still gets an index, and
// SelectFont refuses it later. Ownership goes to AddFont.
int CPsCanvas::NewFont(const char16_t* face, int height, int style, COLORREF color, int orientation) {
    auto font = std::make_unique<CPsFont>();
    font->Create(face, height, style, color, orientation);
    return AddFont(font.release());
}

const CPsFont* CPsCanvas::ps_Font() const {
    return current_ ? current_->font : nullptr;
}

// The first 256 codes use the plain name. Code 600 lies in font 2, so the name "Abc" becomes
// "Abc_2". SelectFont, write_String and write_UsedFonts must all build the names here, or findfont
// would not find the embedded font.
std::string CPsCanvas::sub_FontName(const std::string& name, int k) {
    return k == 0 ? name : name + "_" + std::to_string(k);
}

void CPsCanvas::add_DocumentFont(const std::string& name) {
    const auto at = std::lower_bound(documentFonts_.begin(), documentFonts_.end(), name, less_NoCase);
    // The list stays sorted without regard to case. lower_bound finds the first entry not less
    // than the name; if the name is not less than that entry either, the two are equal and nothing
    // is inserted.
    if (at != documentFonts_.end() && !less_NoCase(name, *at)) return;
    documentFonts_.insert(at, name);
}

void CPsCanvas::select_PsFont(const std::string& name, int height) {
    add_DocumentFont(name);
    fontLine_ = format_Text("/%s findfont %d scalefont setfont\n", name.c_str(), height);
    out_.write(fontLine_);
}

bool CPsCanvas::SelectFont(int index) {
    if (!CWinCanvas::SelectFont(index)) return false;
    auto* font = dynamic_cast<CPsFont*>(current_Font());
    if (!font || font->ps_Name().empty()) return false;
    // Records are keyed by PostScript name, so selecting the same name in another size goes on
    // with the same characters and codes. current_ points into fonts_, whose elements must
    // therefore keep their addresses when others are added.
    FontRecord& record = fonts_[font->ps_Name()];
    record.name = font->ps_Name();
    record.font = font;
    record.index = index;
    record.height = font->height;
    current_ = &record;
    SetTextColor(font->color);
    select_PsFont(record.name, font->height);
    // The further fonts of the name are listed as the first one is.
    for (std::size_t k = 1; k * kCodesPerFont < record.characters.size(); ++k)
        add_DocumentFont(sub_FontName(record.name, static_cast<int>(k)));
    return true;
}

// Turns text into hex strings, one run for each stretch of characters in the same font. Codes are
// handed out here, so write_UsedFonts must come after all text has been drawn.
std::vector<CPsCanvas::Run> CPsCanvas::runs_Of(std::u16string_view text) {
    std::vector<Run> runs;
    if (!current_) return runs;
    for (const char16_t c : text) {
        if (skipped(c)) continue;
        // A new character takes the next free number, and a known one keeps its own. A code is
        // thus also the character's index in characters, which lets write_UsedFonts cut that list
        // into blocks of 256.
        auto [it, added] = current_->codes.emplace(c, static_cast<int>(current_->characters.size()));
        if (added) {
            current_->characters.push_back(c);
            // The first code of each further font, such as 256 or 512, also enters that font's
            // name in the document's list.
            if (it->second % kCodesPerFont == 0 && it->second > 0)
                add_DocumentFont(sub_FontName(current_->name, it->second / kCodesPerFont));
        }
        const int font = it->second / kCodesPerFont;
        // Codes 255, 256 and 3 give three runs: "ff" in font 0, "00" in font 1 and "03" in font 0
        // again.
        if (runs.empty() || runs.back().font != font) runs.push_back(Run{font, {}});
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", it->second % kCodesPerFont);
        runs.back().hex += digits;
    }
    // Even a blank line yields one empty run, so write_String still writes an operator that takes
    // the operands put out before it.
    if (runs.empty()) runs.push_back(Run{0, {}});
    return runs;
}

// The caller has already written the point and the two scale fractions, which the operator chosen
// here takes from the stack. The list of runs must not be empty, as runs_Of ensures.
void CPsCanvas::write_String(const std::vector<Run>& runs, Paint paint) {
    const CPsFont* font = ps_Font();
    // A single run in font 0 relies on the font that SelectFont made current, so it needs no
    // findfont of its own.
    if (runs.size() == 1 && runs[0].font == 0) {
        out_.printf("<%s> ", runs[0].hex.c_str());
        if (paint == Paint::outline)
            out_.write("otext\n");
        else if (font && font->underlined())
            out_.printf("%d %d 7 2 roll utext\n", -font->underline_Position(), -font->underline_Thickness());
        else
            out_.write("ctext\n");
        return;
    }
    // Characters past the first font's 256 codes: each run in its own font of the name.
    out_.write("[ ");
    for (const Run& run : runs)
        out_.printf("/%s findfont %d scalefont <%s> ", sub_FontName(current_->name, run.font).c_str(),
                    current_->height, run.hex.c_str());
    out_.write(paint == Paint::outline ? "] {false charpath currentpoint stroke moveto} mtext\n"
                                       : "] {show} mtext\n");
    // The underline bar under the whole line, from the width and position that mtext left behind.
    if (paint == Paint::filled && font && font->underlined())
        out_.printf(
            "mx mw 2 div msx mul sub my %d sub moveto mw msx mul 0 rlineto 0 %d rlineto mw msx mul neg 0 "
            "rlineto closepath fill\n",
            -font->underline_Position(), -font->underline_Thickness());
}

void CPsCanvas::write_Text(std::u16string_view text, const CanvasRect& r) {
    if (r.width == 0 || r.height == 0 || text.empty() || text[0] == 0 || !current_) return;
    int tw = 0, th = 0;
    GetTextExtent(&tw, &th, text.data(), static_cast<int>(text.size()));
    const CPsFont* font = ps_Font();
    const int o = font ? font->ascent() : 0;
    const int rotation = font ? font->orientation : 0;
    // A text without measured extent takes the rectangle's size: the divisor is then not zero and
    // the factor is 1.
    if (tw == 0) tw = r.width;
    if (th == 0) th = r.height;
    const std::vector<Run> runs = runs_Of(text);
    if (rotation == 0) {
        // The point is the middle of the line on its baseline. A rectangle at x 100 and 80 wide
        // gives x 140; if the text measures 160, the factor 80 / 160 squeezes it to half its
        // width.
        write_Point(r.x + (r.width >> 1), r.y + o);
        out_.printf("%d %d div %d %d div ", static_cast<int>(r.width), tw, static_cast<int>(r.height), th);
        write_String(runs, Paint::filled);
    } else if (rotation == 900) {
        // The rectangle's top-left corner is where the text starts, as on the screen surfaces: upward text
        // reads from there, so its middle lies half its length above.
        const LONG y = flip(r.y - (r.height >> 1));
        // After a turn by 90 degrees the page point (x, y) has the coordinates (y, -x), hence the
        // swapped and negated operands. The text now runs along the rectangle's height, so height
        // is divided by the text's width.
        out_.printf("90 rotate %d %d %d %d div %d %d div ", static_cast<int>(y), static_cast<int>(-(r.x + o)),
                    static_cast<int>(r.height), tw, static_cast<int>(r.width), th);
        write_String(runs, Paint::filled);
        // The opposite turn restores the axes, since no gsave surrounds the text.
        out_.write(" -90 rotate\n");
    } else if (rotation == -900) {
        const LONG y = flip(r.y + (r.height >> 1));
        // Turned the other way, the page point (x, y) becomes (-y, x), with the baseline lying the
        // ascent to the left of r.x.
        out_.printf("-90 rotate %d %d %d %d div %d %d div ", static_cast<int>(-y), static_cast<int>(r.x - o),
                    static_cast<int>(r.height), tw, static_cast<int>(-r.width), th);
        write_String(runs, Paint::filled);
        out_.write(" +90 rotate\n");
    }
}

void CPsCanvas::write_TextLines(std::u16string_view text, const CanvasRect& r, Paint paint) {
    if (text.empty() || !current_) return;
    int wt = 0, ht = 0;
    // The whole block is measured once, so its lines share one pair of scale factors.
    CalcTextSize(&wt, &ht, text.data(), static_cast<int>(text.size()));
    if (wt == 0) wt = r.width;
    if (ht == 0) ht = r.height;
    const CPsFont* font = ps_Font();
    const int o = font ? font->ascent() : 0;
    const int step = font ? font->line_Height() : 0;
    std::size_t start = 0;
    // The comparison includes the end of the text, so a closing line break yields one more, blank
    // line: "ab\n" has size 3 and gives starts 0 and 3, then stops at 4.
    for (int k = 0; start <= text.size(); ++k) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos) end = text.size();
        write_Point(r.x + (r.width >> 1), r.y + k * step + o);
        out_.printf("%d %d div %d %d div ", static_cast<int>(r.width), wt, static_cast<int>(r.height), ht);
        write_String(runs_Of(text.substr(start, end - start)), paint);
        start = end + 1;
    }
}

bool CPsCanvas::TextOut(const char16_t* text, int count, const CanvasRect* rect) {
    const std::u16string_view t = view_Of(text, count);
    if (!rect || t.empty()) return false;
    write_Color(GetTextColor());
    write_Text(t, *rect);
    return out_.ok();
}

bool CPsCanvas::DrawText(const char16_t* text, int count, const CanvasRect* rect) {
    const std::u16string_view t = view_Of(text, count);
    if (!rect || t.empty()) return false;
    write_Color(GetTextColor());
    write_TextLines(t, *rect, Paint::filled);
    return out_.ok();
}

void CPsCanvas::DrawOutlinedText(const char16_t* text, int count, const CanvasRect* rect) {
    const std::u16string_view t = view_Of(text, count);
    // Unlike DrawText, this writes no colour of its own.
    if (rect && !t.empty()) write_TextLines(t, *rect, Paint::outline);
}

// One Type 3 font per 256 characters of each name, in the order of the names, into the final output.
void CPsCanvas::write_UsedFonts() {
    HDC screen = ::GetDC(nullptr);
    for (const auto& [name, record] : fonts_) {
        if (!record.font || !record.font->handle()) continue;
        HGDIOBJ old = SelectObject(screen, record.font->handle());
        const int total = static_cast<int>(record.characters.size());
        // The pass for k = 0 runs even without characters, so a name that was selected but never
        // drawn with is still defined. With 300 characters the passes hold 256 and 44.
        for (int k = 0; k == 0 || k * kCodesPerFont < total; ++k) {
            const int first = k * kCodesPerFont;
            const int count = std::min(kCodesPerFont, total - first);
            write_Type3Font(&out_, screen, record.characters.data() + first, std::max(0, count),
                            kType3Divisor, sub_FontName(name, k));
        }
        // The old font goes back before the next one is selected, so none of the record fonts is
        // left in the context when it is released.
        SelectObject(screen, old);
    }
    ::ReleaseDC(nullptr, screen);
}

}  // namespace TavGraph
