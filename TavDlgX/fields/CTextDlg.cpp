/*
 * Shows the text of a text object in an edit and lends the edit's content to hosts through an
 * IText of its own. set_Objects picks the text object, clears the dirty flag, enables the controls
 * and fills the edit, while put_Text of the inner face changes the edit and sets the flag. The
 * text object is only read here. Steps that need the edit get it from edit(), which gives null
 * before the window exists, and then leave the screen alone.
 */
#include "TavDlgX/fields/CTextDlg.h"

#include <wx/textctrl.h>

#include "TavDlgX/controls/CHoverButton.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"

namespace {

constexpr int kTextIcon = 9007, kTextIconAway = 9008;

// Copies the text, so the result does not depend on the object's buffer; a null object and a null
// text both end as the empty text.
std::u16string text_Of(IText* text) {
    const char16_t* value = nullptr;
    if (text) text->get_Text(&value);
    return value ? value : u"";
}

}  // namespace

CTextDlg::CTextDlg(IUnknown* context) : CEditDlg(kTextFieldTemplate, context, nullptr) {}

void* CTextDlg::query_Face(REFIID iid) {
    if (iid == com::iid_of<IText>) return static_cast<IText*>(&text_);
    return CEditDlg::query_Face(iid);
}

HRESULT CTextDlg::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kMenu);
    return S_OK;
}

HRESULT CTextDlg::set_Objects(IUnknown* object, IUnknown* other) {
    // The base keeps the pair so that objects given before the window existed are shown with it.
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    if (FAILED(hr)) return hr;
    otherObject_ = other;
    textObject_.Attach(static_cast<IText*>(query_ObjectOrOther(com::iid_of<IText>, object, other)));
    if (!textObject_) {
        enable_Controls();
        return E_FAIL;
    }
    // A flag left from an earlier put_Text would report the new object's untouched text as
    // modified.
    set_Dirty(false);
    enable_Controls();
    return show_Text(textObject_.Get());
}

HRESULT CTextDlg::get_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return textObject_ ? textObject_->QueryInterface(iid, out) : E_POINTER;
}

HRESULT CTextDlg::is_Modified() {
    // The flag decides first, so a text put from outside counts as modified even when it equals
    // the object's. Typing is found by comparison alone: a change typed and taken back reads as
    // unmodified.
    const bool modified = dirty_ || (textObject_ && field_Text() != text_Of(textObject_.Get()));
    return show_Modified(modified);
}

HRESULT CTextDlg::reset() {
    if (wxTextCtrl* field = edit()) field->ChangeValue(wxString());
    return S_OK;
}

HRESULT CTextDlg::show_Text(IText* text) {
    textObject_ = text;
    // ChangeValue, unlike SetValue, sends no text event, so filling the edit does not look like
    // typing.
    if (wxTextCtrl* field = edit()) field->ChangeValue(ui::to_Wx(text_Of(text)));
    return S_OK;
}

HRESULT CTextDlg::set_Dirty(bool dirty) {
    dirty_ = dirty;
    show_Modified(dirty);
    return S_OK;
}

HRESULT CTextDlg::show_Modified(bool modified) {
    if (wxTextCtrl* field = edit()) {
        // The old border bits are cleared first, since is_Framed compares the whole border mask
        // with one style.
        const long style = field->GetWindowStyleFlag() & ~wxBORDER_MASK;
        field->SetWindowStyleFlag(style | (modified ? wxBORDER_STATIC : wxBORDER_DEFAULT));
        field->Refresh();
    }
    // S_FALSE is a success code too, so callers must compare with S_OK instead of using SUCCEEDED.
    return modified ? S_OK : S_FALSE;
}

HRESULT CTextDlg::enable_Controls() {
    for (int id : {kEdit, kMenuButton})
        if (wxWindow* control = ui::window_Of(GetDlgItem(id))) control->Enable(textObject_ != nullptr);
    return S_OK;
}

std::u16string CTextDlg::field_Text() const {
    wxTextCtrl* field = edit();
    return field ? ui::from_Wx(field->GetValue()) : std::u16string();
}

bool CTextDlg::is_Framed() const {
    wxTextCtrl* field = edit();
    return field && (field->GetWindowStyleFlag() & wxBORDER_MASK) == wxBORDER_STATIC;
}

wxTextCtrl* CTextDlg::edit() const {
    return IsWindow() ? ui::control_Of<wxTextCtrl>(GetDlgItem(kEdit)) : nullptr;
}

void CTextDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // Without this the dynamic_cast in OnInitDialog would find no CHoverButton, and the button
    // would get neither icon nor menu.
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
}

bool CTextDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kTextIcon, kTextIconAway);
        button->set_Menu(win::this_Module(), kMenu, hwnd());
    }
    OnInit({});
    ui::apply_Panes(wx(), ui::hpane(2) << ui::item(kEdit, ui::grow_h) << ui::item(kMenuButton), 0);
    enable_Controls();
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A menu asked for by keyboard carries no position; it then opens at the mouse.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kMenu, &point);
    });
    return true;
}

HRESULT CTextDlg::CTextFace::get_Text(const char16_t** text) {
    if (!text) return E_POINTER;
    // The field owns the text it hands out: the pointer holds until the next get_Text, so callers
    // copy what they keep.
    owner_->textBuffer_ = owner_->field_Text();
    *text = owner_->textBuffer_.c_str();
    return S_OK;
}

HRESULT CTextDlg::CTextFace::put_Text(const char16_t* text) {
    if (wxTextCtrl* field = owner_->edit()) field->ChangeValue(ui::to_Wx(text ? text : u""));
    return owner_->set_Dirty(true);
}
