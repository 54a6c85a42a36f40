/*
 * Wraps toolkit widgets as small dialog controls that are still described by their Win32 class
 * name and style bits. Each widget is made in two steps, a bare object and then its Create, and
 * the result is passed to take together with that description. Only when take accepts it are
 * margins, tooltips, fonts and default sizes applied, so a false return leaves those steps undone.
 * The control accessors cast the held window back to its widget type, which holds because each
 * class takes only its own kind.
 */
#include "TavControls/SmallControls.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "TavCommon/pictures/CSharedIcons.h"
#include "TavControls/ControlMetrics.h"
#include "TavControls/MeasureUnits.h"
#include "platform/resources/dialogs.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/ControlStyles.h"

// These records carry no creation function, so CRuntimeClass::CreateObject returns null for them;
// the controls are constructed directly and then given a window by Create.
TAV_IMPLEMENT_DYNAMIC(CTavCheckBox, CTavWnd)
TAV_IMPLEMENT_DYNAMIC(CTavComboBoxCtrl, CTavWnd)
TAV_IMPLEMENT_DYNAMIC(CTavEditCtrl, CTavWnd)
TAV_IMPLEMENT_DYNAMIC(CTavSliderCtrl, CTavWnd)
TAV_IMPLEMENT_DYNAMIC(CTavSpinCtrl, CTavWnd)
TAV_IMPLEMENT_DYNAMIC(CTavTextLine, CTavWnd)
TAV_IMPLEMENT_DYNAMIC(CTavContextButton, CTavWnd)
TAV_IMPLEMENT_DYNAMIC(CTavImageButton, CTavWnd)

namespace {

using controls::get_ControlMetrics;

// Only the extent counts, not the position: {5, 5, 25, 15} gives 20 by 10.
wxSize size_Of(const RECT& rect) {
    return wxSize(rect.right - rect.left, rect.bottom - rect.top);
}

// Translates Win32 style bits into toolkit ones by way of a throwaway dialog item without text or
// position.
long wx_Style(int id, ui::Ctl kind, DWORD style) {
    return ui::wx_Style(ui::Item{id, kind, u"", {}, style});
}

ui::WindowInfo info(int id, const char16_t* className, DWORD style, DWORD exStyle = 0) {
    ui::WindowInfo out;
    out.id = id;
    out.className = className;
    out.style = style;
    out.exStyle = exStyle;
    return out;
}

// The final steps every plain control shares: its default rectangle and the dialog font.
void finish(wxWindow* window, const RECT& rect, bool font) {
    if (font) controls::set_DialogFont(window);
    controls::set_DefaultSize(window, rect);
}

}  // namespace

bool CTavCheckBox::Create(UINT textId, wxWindow* parent, int id) {
    constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
    auto* box = new wxCheckBox();
    const bool made = box->Create(parent, ui::WxIds::to_Wx(id), ui::to_Wx(controls::translate(textId)));
    if (!take(box, made, info(id, u"Button", kStyle))) return false;
    finish(box, get_ControlMetrics().smallControlRect, true);
    return true;
}

wxCheckBox* CTavCheckBox::control() const {
    return static_cast<wxCheckBox*>(wx());
}

bool CTavComboBoxCtrl::Create(wxWindow* parent, int id, DWORD style) {
    auto* combo = new wxComboBox();
    const bool made = combo->Create(parent, ui::WxIds::to_Wx(id), wxString(), wxDefaultPosition,
                                    wxDefaultSize, 0, nullptr, wx_Style(id, ui::Ctl::Combo, style));
    if (!take(combo, made, info(id, u"ComboBox", style))) return false;
    // The list rectangle's height is the drop-down's; the field keeps its own height.
    const RECT& list = get_ControlMetrics().listRect;
    finish(combo, RECT{0, 0, list.right, 0}, true);
    return true;
}

wxComboBox* CTavComboBoxCtrl::control() const {
    return static_cast<wxComboBox*>(wx());
}

bool CTavEditCtrl::Create(wxWindow* parent, int id, DWORD style) {
    auto* edit = new wxTextCtrl();
    const bool made = edit->Create(parent, ui::WxIds::to_Wx(id), wxString(), wxDefaultPosition, wxDefaultSize,
                                   wx_Style(id, ui::Ctl::Edit, style));
    if (!take(edit, made, info(id, u"Edit", style, WS_EX_CLIENTEDGE))) return false;
    edit->SetMargins(1, 1);
    finish(edit, get_ControlMetrics().editRect, true);
    return true;
}

wxTextCtrl* CTavEditCtrl::control() const {
    return static_cast<wxTextCtrl*>(wx());
}

void CTavEditCtrl::SetValue(int value, int decimals, int unit) {
    // ChangeValue, unlike the toolkit's SetValue, sends no text event, so a value written by the
    // program does not come back to edit handlers as if the user had typed it.
    if (auto* edit = control()) edit->ChangeValue(ui::to_Wx(controls::format_Measure(value, decimals, unit)));
}

// Without a window the result is 0, which a caller cannot tell from a field that parses to 0. The
// default unit is handed to the parser along with the text.
int CTavEditCtrl::GetValue(int defaultUnit) const {
    auto* edit = control();
    return edit ? controls::parse_Measure(ui::from_Wx(edit->GetValue()), defaultUnit) : 0;
}

bool CTavSliderCtrl::Create(wxWindow* parent, int id, DWORD style) {
    auto* slider = new wxSlider();
    // The orientation is the only style bit given to the toolkit; the full style goes into the
    // window description alone. The range starts as 0 to 100 with the thumb at 0.
    const long orientation = (style & TBS_VERT) ? wxSL_VERTICAL : wxSL_HORIZONTAL;
    const bool made = slider->Create(parent, ui::WxIds::to_Wx(id), 0, 0, 100, wxDefaultPosition,
                                     wxDefaultSize, orientation);
    if (!take(slider, made, info(id, u"msctls_trackbar32", style))) return false;
    finish(slider, get_ControlMetrics().sliderRect, false);
    return true;
}

wxSlider* CTavSliderCtrl::control() const {
    return static_cast<wxSlider*>(wx());
}

bool CTavSpinCtrl::Create(wxWindow* parent, wxWindow* buddy, int id, DWORD style) {
    auto* spin = new wxSpinButton();
    const long orientation = (style & UDS_HORZ) ? wxSP_HORIZONTAL : wxSP_VERTICAL;
    const bool made =
        spin->Create(parent, ui::WxIds::to_Wx(id), wxDefaultPosition, wxDefaultSize, orientation | wxSP_WRAP);
    if (!take(spin, made, info(id, u"msctls_updown32", style))) return false;
    // Kept only after the window was accepted; nothing here moves the buddy or writes to it, so
    // changing its text is up to the step handler.
    buddy_ = buddy;
    // The button only reports steps; it holds no value of its own that could reach an end.
    spin->SetRange(-1, 1);
    spin->SetValue(0);
    const auto step = [this, spin](int delta) {
        // Back to the middle of -1 to 1 before the handler runs, which leaves room for the next
        // step in either direction. A step without a handler set is dropped.
        spin->SetValue(0);
        if (handler_) handler_(delta);
    };
    // Up reports -1 and down 1, so a handler that raises its value on up subtracts the delta: a
    // count of 3 becomes 3 - (-1) = 4.
    Bind(wxEVT_SPIN_UP, [step](wxSpinEvent&) { step(-1); });
    Bind(wxEVT_SPIN_DOWN, [step](wxSpinEvent&) { step(1); });
    finish(spin, get_ControlMetrics().smallControlRect, false);
    return true;
}

wxSpinButton* CTavSpinCtrl::control() const {
    return static_cast<wxSpinButton*>(wx());
}

// The other two overloads end here. A text line has no id of its own: the toolkit picks one and
// the description says -1, so it cannot be looked up by a fixed id.
bool CTavTextLine::Create(std::u16string_view text, wxWindow* parent, DWORD style) {
    auto* line = new wxStaticText();
    const bool made = line->Create(parent, wxID_ANY, ui::to_Wx(text), wxDefaultPosition, wxDefaultSize,
                                   wx_Style(-1, ui::Ctl::Static, style));
    if (!take(line, made, info(-1, u"Static", style))) return false;
    finish(line, get_ControlMetrics().smallControlRect, true);
    return true;
}

bool CTavTextLine::Create(wxWindow* parent, DWORD style) {
    return Create(std::u16string_view(), parent, style);
}

bool CTavTextLine::Create(UINT textId, wxWindow* parent, DWORD style) {
    return Create(controls::translate(textId), parent, style);
}

wxStaticText* CTavTextLine::control() const {
    return static_cast<wxStaticText*>(wx());
}

bool CTavContextButton::Create(HICON icon, const RECT& rect, wxWindow* parent, int id) {
    wxBitmap bitmap = controls::take_Icon(icon);
    auto* button = new wxBitmapButton();
    // An icon that gives no valid bitmap is replaced by a blank 1 by 1 one, so the button is still
    // made, at the size of `rect`.
    const bool made = button->Create(parent, ui::WxIds::to_Wx(id), bitmap.IsOk() ? bitmap : wxBitmap(1, 1),
                                     wxDefaultPosition, size_Of(rect), wxBU_EXACTFIT | wxBORDER_NONE);
    if (!take(button, made, info(id, u"Button", WS_VISIBLE | WS_CHILD))) return false;
    // The command id doubles as the id of the tooltip text, so giving the button another id also
    // changes its tooltip.
    button->SetToolTip(ui::to_Wx(controls::translate(static_cast<unsigned>(id))));
    controls::set_DefaultSize(button, rect);
    return true;
}

bool CTavContextButton::Create(UINT iconId, int sizeType, wxWindow* parent, int id) {
    HICON icon = CSharedIcons::LoadIconW(iconId, static_cast<CSharedIcons::TYPES>(sizeType));
    // The same size type chooses the icon and the rectangle, which keeps the two matched.
    return Create(icon, get_ControlMetrics().icon_Rect(sizeType), parent, id);
}

wxBitmapButton* CTavContextButton::control() const {
    return static_cast<wxBitmapButton*>(wx());
}

// Adds one small control unit to the icon in each direction as room around it: a 16 by 16 icon
// with a unit of 10 by 12 gives {0, 0, 26, 28}.
RECT CTavImageButton::rect_For(const SIZE& icon) {
    const SIZE& unit = get_ControlMetrics().smallControl;
    return RECT{0, 0, icon.cx + unit.cx, icon.cy + unit.cy};
}

bool CTavImageButton::Create(UINT textId, HICON icon, const RECT& rect, wxWindow* parent, int id) {
    wxBitmap bitmap = controls::take_Icon(icon);
    const wxString text = ui::to_Wx(controls::translate(textId));
    auto* button = new wxButton();
    const bool made = button->Create(parent, ui::WxIds::to_Wx(id), text, wxDefaultPosition, size_Of(rect));
    if (!take(button, made, info(id, u"Button", WS_VISIBLE | WS_CHILD))) return false;
    // Without a valid bitmap the button keeps its text alone. Unlike the context button, it takes
    // label and tooltip from `textId`, so its id is free of any text.
    if (bitmap.IsOk()) button->SetBitmap(bitmap);
    button->SetToolTip(text);
    controls::set_DefaultSize(button, rect);
    return true;
}

bool CTavImageButton::Create(UINT textId, UINT iconId, int sizeType, wxWindow* parent, int id) {
    const auto type = static_cast<CSharedIcons::TYPES>(sizeType);
    HICON icon = CSharedIcons::LoadIconW(iconId, type);
    // The rectangle comes from the nominal size of the icon type, not from the loaded icon, so a
    // failed load does not change the layout.
    return Create(textId, icon, rect_For(CSharedIcons::GetIconSize(type)), parent, id);
}

wxButton* CTavImageButton::control() const {
    return static_cast<wxButton*>(wx());
}
