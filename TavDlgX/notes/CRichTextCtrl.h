// The rich-text control of the rich-text pane: the toolkit's rich text control with the formatting operations
// the pane's commands use. Character effects apply to the selection (or to the typing style at the caret);
// paragraph formats to the paragraphs the selection touches.
#pragma once

#include <wx/richtext/richtextctrl.h>

#include <string>
#include <vector>

#include "platform/gdi/gdi_types.h"

class CRichTextCtrl : public wxRichTextCtrl {
public:
    // The effects toggle_Effect takes.
    static constexpr DWORD kBold = 1, kItalic = 2, kUnderline = 4;
    // Paragraph alignments (left, right, centre, justified) and numberings (none, bullets, arabic numbers).
    static constexpr int kLeft = 1, kRight = 2, kCentre = 3, kJustify = 4;
    static constexpr int kNoNumbering = 0, kBullets = 1, kNumbers = 2;

    CRichTextCtrl(wxWindow* parent, int id);

    // Sets the effect when the selection is not uniformly in it, else removes it.
    void toggle_Effect(DWORD effect);
    bool is_Bold() { return IsSelectionBold(); }
    bool is_Italic() { return IsSelectionItalics(); }
    bool is_Underline() { return IsSelectionUnderlined(); }
    void set_TextColor(COLORREF colour);
    // The colour dialog's choice; nothing changes when it is cancelled.
    void choose_TextColor();
    COLORREF get_TextColor();
    void set_FaceName(const std::u16string& name);
    std::u16string get_FaceName();
    void set_PointSize(int points);
    int get_PointSize();
    // The names of the fonts that scale to any size.
    static void enum_Fonts(std::vector<std::u16string>& names);
    void align(int alignment);
    int get_Alignment();
    int get_Numbering();
    // Bullets off on a bulleted paragraph (with its indents), else on; numbers likewise, starting at 1.
    void toggle_Bullets();
    void toggle_Numbering();
    // Replaces the selection (or inserts at the caret).
    void replace_Selection(const std::u16string& text);
    // The first occurrence in [from, to) (to -1: the end), -1 when there is none.
    long find_Text(const std::u16string& text, long from, long to, bool matchCase, bool wholeWord);

private:
    wxRichTextAttr paragraph_Style();
    void set_Numbering(int numbering);
    void apply_Character(const wxRichTextAttr& style);
};
