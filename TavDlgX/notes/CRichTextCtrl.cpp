/*
 * Carries out formatting and text search on top of wxRichTextCtrl. The colour, face and size
 * setters build a style with one attribute and hand it to apply_Character; their getters read the
 * style at the caret. Paragraph queries go through paragraph_Style, and the numbering toggles read
 * that state before set_Numbering writes the new one. find_Text only computes a position and
 * leaves the selection to its caller.
 */
#include "TavDlgX/notes/CRichTextCtrl.h"

#include <wx/colordlg.h>
#include <wx/fontenum.h>

#include <algorithm>
#include <cctype>

#include "platform/gdi/gdi.h"
#include "platform/ui/WxText.h"

namespace {

// The indent of a bulleted paragraph's text, in tenths of a millimetre.
constexpr int kBulletOffset = 40;

bool is_WordCharacter(wchar_t c) {
    return std::iswalnum(static_cast<wint_t>(c)) || c == L'_';
}

}  // namespace

CRichTextCtrl::CRichTextCtrl(wxWindow* parent, int id)
    : wxRichTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                     wxRE_MULTILINE | wxVSCROLL | wxWANTS_CHARS) {}

// Compares the effect as a whole value, not bit by bit: kBold | kItalic is 3, equals none of the
// three and changes nothing.
void CRichTextCtrl::toggle_Effect(DWORD effect) {
    if (effect == kBold) ApplyBoldToSelection();
    if (effect == kItalic) ApplyItalicToSelection();
    if (effect == kUnderline) ApplyUnderlineToSelection();
}

// A selection is restyled as an undoable step limited to character attributes. Without one, the
// style becomes the default for text typed next, and existing text stays as it is.
void CRichTextCtrl::apply_Character(const wxRichTextAttr& style) {
    if (HasSelection())
        SetStyleEx(GetSelectionRange(), style,
                   wxRICHTEXT_SETSTYLE_WITH_UNDO | wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY);
    else
        SetAndShowDefaultStyle(style);
}

void CRichTextCtrl::set_TextColor(COLORREF colour) {
    wxRichTextAttr style;
    style.SetTextColour(wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    apply_Character(style);
}

void CRichTextCtrl::choose_TextColor() {
    const wxColour chosen = wxGetColourFromUser(this, wxColour());
    if (chosen.IsOk()) set_TextColor(RGB(chosen.Red(), chosen.Green(), chosen.Blue()));
}

// Takes the colour at the caret, even when a selection spans several colours; 0, which is black,
// when the style there has no valid colour.
COLORREF CRichTextCtrl::get_TextColor() {
    wxRichTextAttr style;
    GetStyle(GetInsertionPoint(), style);
    const wxColour colour = style.GetTextColour();
    return colour.IsOk() ? RGB(colour.Red(), colour.Green(), colour.Blue()) : 0;
}

void CRichTextCtrl::set_FaceName(const std::u16string& name) {
    wxRichTextAttr style;
    style.SetFontFaceName(ui::to_Wx(name));
    apply_Character(style);
}

std::u16string CRichTextCtrl::get_FaceName() {
    wxRichTextAttr style;
    GetStyle(GetInsertionPoint(), style);
    return ui::from_Wx(style.GetFontFaceName());
}

void CRichTextCtrl::set_PointSize(int points) {
    wxRichTextAttr style;
    style.SetFontPointSize(points);
    apply_Character(style);
}

int CRichTextCtrl::get_PointSize() {
    wxRichTextAttr style;
    GetStyle(GetInsertionPoint(), style);
    return style.GetFontSize();
}

void CRichTextCtrl::enum_Fonts(std::vector<std::u16string>& names) {
    names.clear();
    for (const wxString& name : wxFontEnumerator::GetFacenames())
        names.push_back(ui::from_Wx(name));
    std::sort(names.begin(), names.end());
}

void CRichTextCtrl::align(int alignment) {
    static constexpr wxTextAttrAlignment kAlignments[] = {
        wxTEXT_ALIGNMENT_LEFT, wxTEXT_ALIGNMENT_RIGHT, wxTEXT_ALIGNMENT_CENTRE, wxTEXT_ALIGNMENT_JUSTIFIED};
    // Guards the table index: the constants start at 1, so kRight (2) reads entry 1.
    if (alignment < kLeft || alignment > kJustify) return;
    ApplyAlignmentToSelection(kAlignments[alignment - 1]);
}

// The first position of a selection speaks for all of it, so a mixed selection reports its first
// paragraph's alignment and numbering.
wxRichTextAttr CRichTextCtrl::paragraph_Style() {
    wxRichTextAttr style;
    const long at = HasSelection() ? GetSelectionRange().GetStart() : GetInsertionPoint();
    GetStyle(at, style);
    return style;
}

int CRichTextCtrl::get_Alignment() {
    switch (paragraph_Style().GetAlignment()) {
        case wxTEXT_ALIGNMENT_RIGHT:
            return kRight;
        case wxTEXT_ALIGNMENT_CENTRE:
            return kCentre;
        case wxTEXT_ALIGNMENT_JUSTIFIED:
            return kJustify;
        default:
            return kLeft;
    }
}

int CRichTextCtrl::get_Numbering() {
    const wxRichTextAttr style = paragraph_Style();
    if (!style.HasBulletStyle()) return kNoNumbering;
    const int bullets = style.GetBulletStyle();
    // Bullet styles are bit flags: set_Numbering combines arabic with a period, so each is tested
    // by mask. Other styles count as no numbering.
    if (bullets & wxTEXT_ATTR_BULLET_STYLE_ARABIC) return kNumbers;
    return bullets & wxTEXT_ATTR_BULLET_STYLE_STANDARD ? kBullets : kNoNumbering;
}

void CRichTextCtrl::set_Numbering(int numbering) {
    wxRichTextAttr style;
    // The flags name the attributes that SetStyleEx writes, so alignment and other paragraph
    // formats stay untouched.
    style.SetFlags(wxTEXT_ATTR_BULLET_STYLE | wxTEXT_ATTR_LEFT_INDENT | wxTEXT_ATTR_BULLET_NUMBER);
    if (numbering == kNoNumbering) {
        style.SetBulletStyle(wxTEXT_ATTR_BULLET_STYLE_NONE);
        style.SetLeftIndent(0, 0);
    } else {
        style.SetBulletStyle(numbering == kBullets
                                 ? wxTEXT_ATTR_BULLET_STYLE_STANDARD
                                 : wxTEXT_ATTR_BULLET_STYLE_ARABIC | wxTEXT_ATTR_BULLET_STYLE_PERIOD);
        style.SetLeftIndent(0, kBulletOffset);
        style.SetBulletNumber(1);
    }
    const long at = GetInsertionPoint();
    const wxRichTextRange range = HasSelection() ? GetSelectionRange() : wxRichTextRange(at, at);
    SetStyleEx(range, style, wxRICHTEXT_SETSTYLE_WITH_UNDO | wxRICHTEXT_SETSTYLE_PARAGRAPHS_ONLY);
}

// A numbered paragraph turns straight into a bulleted one, as only kBullets counts as on.
void CRichTextCtrl::toggle_Bullets() {
    set_Numbering(get_Numbering() == kBullets ? kNoNumbering : kBullets);
}

void CRichTextCtrl::toggle_Numbering() {
    set_Numbering(get_Numbering() == kNumbers ? kNoNumbering : kNumbers);
}

void CRichTextCtrl::replace_Selection(const std::u16string& text) {
    if (HasSelection()) DeleteSelection();
    WriteText(ui::to_Wx(text));
}

// Copies the range into content, searches there and adds from to turn an index back into a text
// position. For the whole word "cat" from 10, with content "concat cat", index 3 fails because "n"
// precedes it, index 7 passes, and the result is 17.
long CRichTextCtrl::find_Text(const std::u16string& text, long from, long to, bool matchCase,
                              bool wholeWord) {
    if (text.empty()) return -1;
    const long end = to < 0 ? GetLastPosition() : std::min(to, GetLastPosition());
    if (from < 0 || from >= end) return -1;
    std::wstring content = GetRange(from, end).ToStdWstring();
    std::wstring wanted = ui::to_Wx(text).ToStdWstring();
    if (!matchCase) {
        // Lowercasing goes character by character and keeps the length, so indexes stay valid.
        for (auto* s : {&content, &wanted})
            std::transform(s->begin(), s->end(), s->begin(), [](wchar_t c) {
                return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
            });
    }
    for (std::size_t at = content.find(wanted); at != std::wstring::npos; at = content.find(wanted, at + 1)) {
        const std::size_t after = at + wanted.size();
        // The edges of the searched range count as word boundaries; these tests also keep the
        // index inside content.
        const bool wordStart = at == 0 || !is_WordCharacter(content[at - 1]);
        const bool wordEnd = after >= content.size() || !is_WordCharacter(content[after]);
        if (!wholeWord || (wordStart && wordEnd)) return from + static_cast<long>(at);
    }
    return -1;
}
