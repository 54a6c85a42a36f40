/*
 * Parses RTF in one forward pass and writes it into the rich-text control. A stack holds one
 * format for each open group, while the main loop sorts the input into braces, control words and
 * text bytes. Text gathers first as code-page bytes, then as UTF-16, and reaches the control only
 * on a flush, which therefore has to come before the format changes. The font and colour tables
 * fill from the same byte stream and are looked up when text is flushed.
 */
#include "TavDlgX/notes/RtfReader.h"

#include <wx/richtext/richtextbuffer.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "TavDlgX/notes/CRichTextCtrl.h"
#include "platform/text/text.h"
#include "platform/ui/WxText.h"

namespace {

// Groups nested deeper than this are read as text of the deepest one (a damaged file can open groups without
// end).
constexpr std::size_t kMaxDepth = 200;
constexpr UINT kDefaultCodePage = 1252;

// The character format of a group.
struct CharacterState {
    bool bold = false, italic = false, underline = false;
    int colour = 0;  // index into the colour table; 0 the automatic colour
    int font = -1;   // index into the font table
    // RTF counts font sizes in half points, so 24 means 12 point.
    int halfPoints = 24;
    int unicodeSkip = 1;
    bool skip = false;  // a destination whose text is not shown
    // Where the group's bytes go: into the text, a font name or the colour table.
    enum class Table { none, fonts, colours } table = Table::none;
};

// Destinations whose text is not part of the document's text.
bool is_HiddenDestination(std::string_view word) {
    // The instruction of a field is listed but its result is not, so a field shows its result. A
    // name added here needs the array size raised with it.
    static constexpr std::array<std::string_view, 34> hidden = {
        "stylesheet",   "info",      "pict",       "object",    "header",
        "footer",       "headerl",   "headerr",    "headerf",   "footerl",
        "footerr",      "footerf",   "fldinst",    "listtable", "listoverridetable",
        "revtbl",       "rsidtbl",   "xmlnstbl",   "themedata", "colorschememapping",
        "latentstyles", "datastore", "pgdsctbl",   "ftnsep",    "ftnsepc",
        "aftnsep",      "footnote",  "nonshppict", "shp",       "shpinst",
        "generator",    "filetbl",   "private",    "userprops"};
    for (std::string_view name : hidden)
        if (name == word) return true;
    return false;
}

// Serves one document only: read does not reset the stack, the tables or the pending text, so each
// entry point builds a new reader.
class RtfReader {
public:
    RtfReader(CRichTextCtrl& control, bool replace) : control_(control), replace_(replace) {}

    bool read(std::string_view rtf) {
        // Checked before the control is touched, so other bytes leave its content and selection as
        // they were.
        if (rtf.substr(0, 5) != "{\\rtf") return false;
        if (replace_) {
            control_.Clear();
            control_.BeginSuppressUndo();
        } else if (control_.HasSelection()) {
            control_.DeleteSelection();
        }
        // This bottom state is never popped, so state() has an entry even after surplus closing
        // braces.
        states_.push_back(CharacterState{});
        paragraphStart_ = control_.GetInsertionPoint();
        for (at_ = 0; at_ < rtf.size();) {
            const char c = rtf[at_];
            if (c == '{') {
                flush();
                // The new group starts as a copy, so it inherits skip and table too: a group
                // nested in a hidden destination stays hidden.
                if (states_.size() < kMaxDepth) states_.push_back(states_.back());
                ++at_;
            } else if (c == '}') {
                // Written before the pop, while the format of the closing group is still on top.
                flush();
                if (states_.size() > 1) states_.pop_back();
                ++at_;
            } else if (c == '\\') {
                control_Word(rtf);
            } else if (c == '\r' || c == '\n') {
                // Raw line ends in the file are mere layout; paragraphs come from control words.
                ++at_;
            } else {
                byte(static_cast<unsigned char>(c));
                ++at_;
            }
        }
        flush();
        // A last paragraph without \par still needs its alignment. After a closing \par the
        // newline is still pending and is simply dropped.
        if (!newlinePending_) end_Paragraph(false);
        if (replace_) {
            control_.EndSuppressUndo();
            control_.SetInsertionPoint(0);
        }
        // The paragraphs were laid out as they were written, before their alignment was known.
        control_.Invalidate();
        control_.LayoutContent();
        return true;
    }

private:
    CharacterState& state() { return states_.back(); }

    // A byte of text in the document's code page (or of a table's entry).
    void byte(unsigned char c) {
        if (skipCount_ > 0) {
            --skipCount_;
            return;
        }
        if (state().skip) return;
        if (state().table == CharacterState::Table::fonts) {
            if (c == ';') {
                // In {\f1 Arial;} the semicolon stores Arial under index 1. A name that cannot be
                // decoded is stored empty, and flush then sets no face.
                fonts_[fontIndex_] = text::from_CodePage(fontName_, codePage_).value_or(u"");
                fontName_.clear();
            } else {
                fontName_.push_back(static_cast<char>(c));
            }
            return;
        }
        if (state().table == CharacterState::Table::colours) {
            // The semicolon closes an entry with the parts read so far: \red255\green0\blue0; adds
            // RGB(255, 0, 0). A lone semicolon adds 0, which keeps the later indexes in step.
            if (c == ';') {
                colours_.push_back(RGB(red_, green_, blue_));
                red_ = green_ = blue_ = 0;
            }
            return;
        }
        // Kept undecoded, because a character in a multi-byte code page may need the next byte as
        // well.
        pendingBytes_.push_back(static_cast<char>(c));
    }
    void character(char16_t c) {
        if (state().skip || state().table != CharacterState::Table::none) return;
        // Earlier bytes precede this character in the text, so they are decoded first.
        decode_Bytes();
        pending_.push_back(c);
    }
    void decode_Bytes() {
        if (pendingBytes_.empty()) return;
        // If decoding fails, the whole run of bytes becomes a single question mark.
        pending_ += text::from_CodePage(pendingBytes_, codePage_).value_or(u"?");
        pendingBytes_.clear();
    }

    // The text gathered since the last change of format goes into the control in that format.
    void flush() {
        decode_Bytes();
        if (pending_.empty()) return;
        // Writes the newline owed by an earlier \par now that text follows; a flush without text
        // returns above and leaves it owed.
        start_Paragraph();
        const CharacterState& s = state();
        wxRichTextAttr style;
        style.SetFontWeight(s.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
        style.SetFontStyle(s.italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
        style.SetFontUnderlined(s.underline);
        // Whole points only: 25 half points give 12, and 1 would give 0, so it is raised to 1.
        style.SetFontSize(std::max(1, s.halfPoints / 2));
        // Index 0, a negative index and one past the table's end all give black.
        const COLORREF colour =
            s.colour > 0 && std::size_t(s.colour) < colours_.size() ? colours_[s.colour] : 0;
        style.SetTextColour(wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
        if (const auto face = fonts_.find(s.font); face != fonts_.end() && !face->second.empty())
            style.SetFontFaceName(ui::to_Wx(face->second));
        control_.BeginStyle(style);
        control_.WriteText(ui::to_Wx(pending_));
        control_.EndStyle();
        pending_.clear();
    }

    // Ends the paragraph: the text since its start takes the paragraph's alignment. The next one begins with
    // its first text, so that the document's last \\par leaves no empty paragraph behind.
    void end_Paragraph(bool another) {
        flush();
        // Gives an empty paragraph its place: on the second of two \par words this writes the
        // newline owed by the first, before a new one is marked as owed.
        start_Paragraph();
        const long end = control_.GetInsertionPoint();
        wxRichTextAttr style;
        style.SetAlignment(alignment_);
        // Limited to paragraphs, so the character formats already written to the text stay.
        control_.SetStyleEx(wxRichTextRange(paragraphStart_, std::max(paragraphStart_, end)), style,
                            wxRICHTEXT_SETSTYLE_PARAGRAPHS_ONLY);
        newlinePending_ = another;
    }
    void start_Paragraph() {
        if (!newlinePending_) return;
        newlinePending_ = false;
        control_.Newline();
        paragraphStart_ = control_.GetInsertionPoint();
    }

    // Reads one control word or symbol and leaves at_ behind it. For \fs28 and a space, the word
    // is fs, the value 28, and the space is consumed.
    void control_Word(std::string_view rtf) {
        ++at_;  // the backslash
        if (at_ >= rtf.size()) return;
        const char c = rtf[at_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++at_;
            switch (c) {
                case '\'': {
                    // \'e4 passes on byte 228, which code page 1252 decodes as ä. Two characters
                    // that are not hex digits are consumed without giving a byte.
                    if (at_ + 2 <= rtf.size()) {
                        const std::string hex(rtf.substr(at_, 2));
                        char* stop = nullptr;
                        const long value = std::strtol(hex.c_str(), &stop, 16);
                        if (stop == hex.c_str() + 2) byte(static_cast<unsigned char>(value));
                        at_ += 2;
                    }
                    break;
                }
                case '*':
                    // An optional destination: shown only when known, and none that this reader shows is.
                    state().skip = true;
                    break;
                case '~':
                    character(u'\u00A0');
                    break;
                case '_':
                    character(u'\u2011');
                    break;
                case '\r':
                case '\n':
                    // A backslash before a line end means the same as \par.
                    if (!state().skip && state().table == CharacterState::Table::none) end_Paragraph(true);
                    break;
                case '-':
                    // An optional hyphen is dropped, so the word stays whole.
                    break;
                default:
                    byte(static_cast<unsigned char>(c));  // \\, \{ and \}
            }
            return;
        }
        const std::size_t start = at_;
        // A word is cut after 32 letters; what follows is then read as text.
        while (at_ < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[at_])) && at_ - start < 32)
            ++at_;
        const std::string word(rtf.substr(start, at_ - start));
        bool hasValue = false;
        long value = 0;
        const std::size_t digits = at_;
        if (at_ < rtf.size() && (rtf[at_] == '-' || std::isdigit(static_cast<unsigned char>(rtf[at_])))) {
            ++at_;
            // At most ten characters count as the number, the sign included.
            while (at_ < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[at_])) &&
                   at_ - digits < 10)
                ++at_;
            const std::string number(rtf.substr(digits, at_ - digits));
            value = std::strtol(number.c_str(), nullptr, 10);
            hasValue = number != "-";
        }
        // One space only ends the word; a second one is text.
        if (at_ < rtf.size() && rtf[at_] == ' ') ++at_;
        apply(word, hasValue, value);
    }

    void apply(const std::string& word, bool hasValue, long value) {
        CharacterState& s = state();
        // \b and \b1 switch bold on, \b0 switches it off.
        const bool on = !hasValue || value != 0;
        if (s.table == CharacterState::Table::colours) {
            if (word == "red") red_ = static_cast<BYTE>(value);
            if (word == "green") green_ = static_cast<BYTE>(value);
            if (word == "blue") blue_ = static_cast<BYTE>(value);
            return;
        }
        if (s.table == CharacterState::Table::fonts) {
            if (word == "f") fontIndex_ = static_cast<int>(value);
            // Without this, the bytes of such a group would join the font's name.
            if (is_HiddenDestination(word) || word == "panose" || word == "falt") s.skip = true;
            return;
        }
        if (word == "fonttbl") {
            flush();
            s.table = CharacterState::Table::fonts;
        } else if (word == "colortbl") {
            flush();
            s.table = CharacterState::Table::colours;
            colours_.clear();  // the first entry, empty before the first ";", is the automatic colour
            red_ = green_ = blue_ = 0;
        } else if (is_HiddenDestination(word)) {
            flush();
            s.skip = true;
        } else if (word == "ansicpg" && hasValue && value > 0) {
            codePage_ = static_cast<UINT>(value);
        } else if (word == "par") {
            if (!s.skip) end_Paragraph(true);
        } else if (word == "line") {
            if (!s.skip) {
                // Text and an owed newline go first, so that a break after \par falls into the new
                // paragraph.
                flush();
                start_Paragraph();
                control_.LineBreak();
            }
        } else if (word == "tab") {
            character(u'\t');
        } else if (word == "u" && hasValue) {
            character(static_cast<char16_t>(value < 0 ? value + 65536 : value));
            skipCount_ = s.unicodeSkip;
        } else if (word == "uc" && hasValue) {
            s.unicodeSkip = static_cast<int>(std::clamp(value, 0L, 8L));
        } else if (word == "emdash" || word == "endash" || word == "bullet" || word == "lquote" ||
                   word == "rquote" || word == "ldblquote" || word == "rdblquote") {
            static const std::map<std::string, char16_t> marks = {
                {"emdash", u'\u2014'},   {"endash", u'\u2013'}, {"bullet", u'\u2022'},
                {"lquote", u'\u2018'},   {"rquote", u'\u2019'}, {"ldblquote", u'\u201C'},
                {"rdblquote", u'\u201D'}};
            // Throws for a missing entry, so every word in the condition above needs one in the
            // map.
            character(marks.at(word));
        } else if (word == "pard") {
            flush();
            alignment_ = wxTEXT_ALIGNMENT_LEFT;
        } else if (word == "ql" || word == "qc" || word == "qr" || word == "qj") {
            flush();
            alignment_ = word == "qc"   ? wxTEXT_ALIGNMENT_CENTRE
                         : word == "qr" ? wxTEXT_ALIGNMENT_RIGHT
                         : word == "qj" ? wxTEXT_ALIGNMENT_JUSTIFIED
                                        : wxTEXT_ALIGNMENT_LEFT;
        } else if (word == "b" || word == "i" || word == "ul" || word == "ulnone" || word == "plain" ||
                   word == "fs" || word == "cf" || word == "f") {
            // The text so far belongs to the old format and has to be written before any of these
            // words changes it.
            flush();
            if (word == "b") s.bold = on;
            if (word == "i") s.italic = on;
            if (word == "ul") s.underline = on;
            if (word == "ulnone") s.underline = false;
            // A size outside 1 to 3199 half points is ignored and the former one stays.
            if (word == "fs" && hasValue && value > 0 && value < 3200) s.halfPoints = static_cast<int>(value);
            if (word == "cf" && hasValue) s.colour = static_cast<int>(value);
            if (word == "f" && hasValue) s.font = static_cast<int>(value);
            if (word == "plain") {
                s.bold = s.italic = s.underline = false;
                s.colour = 0;
                s.halfPoints = 24;
            }
        }
    }

    CRichTextCtrl& control_;
    const bool replace_;
    std::vector<CharacterState> states_;
    std::size_t at_ = 0;
    UINT codePage_ = kDefaultCodePage;
    std::string pendingBytes_;
    std::u16string pending_;
    int skipCount_ = 0;
    std::map<int, std::u16string> fonts_;
    int fontIndex_ = 0;
    std::string fontName_;
    std::vector<COLORREF> colours_{0};
    BYTE red_ = 0, green_ = 0, blue_ = 0;
    // Held for the document and not per group, so a closing brace does not restore it. It is
    // applied when a paragraph ends, so the last alignment word before \par decides.
    wxTextAttrAlignment alignment_ = wxTEXT_ALIGNMENT_LEFT;
    long paragraphStart_ = 0;
    bool newlinePending_ = false;
};

}  // namespace

bool read_Rtf(CRichTextCtrl& control, std::string_view rtf) {
    return RtfReader(control, true).read(rtf);
}

bool insert_Rtf(CRichTextCtrl& control, std::string_view rtf) {
    return RtfReader(control, false).read(rtf);
}
