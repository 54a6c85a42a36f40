/*
 * Puts a placeholder on an existing wxTextCtrl, which is held as a window handle and looked up
 * again for each use, so a failed lookup skips the work on the field. After subclass, a text
 * change recomputes show_ from the field's content and a change of the system colours recomputes
 * the stored hint colour. What the field displays goes through draw_Hint, which hands the result
 * of shown_Hint to the toolkit.
 */
#include "TavDlgX/controls/CHintEdit.h"

#include <wx/textctrl.h>

#include "platform/gdi/syscolor.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"

namespace {

// The sum is narrowed to a byte and wraps: 0xFF with offset -64 gives 0xBF, but 0x20 with -64
// gives 0xE0.
BYTE shifted(DWORD colour, int shift, signed char offset) {
    return static_cast<BYTE>(((colour >> shift) & 0xFF) + offset);
}

}  // namespace

DWORD hint_Colour(DWORD windowColour, signed char red, signed char green, signed char blue) {
    return DWORD(shifted(windowColour, 0, red)) | DWORD(shifted(windowColour, 8, green)) << 8 |
           DWORD(shifted(windowColour, 16, blue)) << 16;
}

CHintEdit::CHintEdit() : colour_(hint_Colour(GetSysColor(COLOR_WINDOW), -64, -64, -64)) {}

wxTextCtrl* CHintEdit::edit() const {
    return ui::control_Of<wxTextCtrl>(edit_);
}

bool CHintEdit::subclass(HWND edit) {
    auto* field = ui::control_Of<wxTextCtrl>(edit);
    if (!field) return false;
    edit_ = edit;
    // Both handlers capture this and are not unbound here, so the object has to live as long as
    // the field sends events.
    field->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        on_Change();
        event.Skip();
    });
    field->Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        on_SettingChange();
        event.Skip();
    });
    show_ = true;
    on_Change();
    return true;
}

void CHintEdit::set_HintOffsets(signed char red, signed char green, signed char blue) {
    red_ = red;
    green_ = green;
    blue_ = blue;
    followWindow_ = true;
    colour_ = hint_Colour(GetSysColor(COLOR_WINDOW), red_, green_, blue_);
}

void CHintEdit::set_HintColour(DWORD colour) {
    colour_ = colour;
    // With this off, on_SettingChange leaves the fixed colour alone.
    followWindow_ = false;
    red_ = green_ = blue_ = 0;
}

void CHintEdit::set_HintText(const char16_t* text) {
    hint_ = text ? std::u16string(text).substr(0, kMaxHint) : std::u16string();
    if (show_) draw_Hint();
}

void CHintEdit::show_Hint(bool show) {
    show_ = show;
    draw_Hint();
}

std::u16string CHintEdit::shown_Hint() const {
    wxTextCtrl* field = edit();
    if (!field || !show_ || !field->IsEnabled()) return {};
    return hint_;
}

void CHintEdit::on_Change() {
    wxTextCtrl* field = edit();
    show_ = field && field->IsEmpty();
    draw_Hint();
}

void CHintEdit::on_SettingChange() {
    if (followWindow_) colour_ = hint_Colour(GetSysColor(COLOR_WINDOW), red_, green_, blue_);
}

void CHintEdit::draw_Hint() {
    // The toolkit shows the placeholder only while the field is empty; a disabled field shows none.
    if (wxTextCtrl* field = edit()) field->SetHint(ui::to_Wx(shown_Hint()));
}
