/*
 * Shows the phonetic code of a name and refreshes it on text changes. The name field's text event
 * and set_Objects both lead to update_Code, which reads the name field, asks the code object and
 * writes the code field. The two fields hold the current state, so the text face works on them
 * directly: putting a text fills the name, getting one returns the code.
 */
#include "TavDlgX/panes/CSoundExDlg.h"

#include <wx/font.h>
#include <wx/settings.h>
#include <wx/window.h>

#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dialogs/DialogHelpers.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/InfoColours.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"

CSoundExDlg::CSoundExDlg(IUnknown* context) : CEditDlg(kSoundExTemplate, context, nullptr) {}

CSoundExDlg::~CSoundExDlg() = default;

void* CSoundExDlg::query_Face(REFIID iid) {
    // The pane's text after the dialog's own faces.
    if (void* face = CEditDlg::query_Face(iid)) return face;
    return iid == com::iid_of<IText> ? static_cast<IText*>(&text_) : nullptr;
}

HRESULT CSoundExDlg::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    soundEx_ = nullptr;
    // Attach takes over the reference the query returns; a plain assignment would add a second one
    // and leak it.
    soundEx_.Attach(static_cast<ISoundEx*>(query_ObjectOrOther(com::iid_of<ISoundEx>, object, other)));
    update_Code();
    return hr;
}

HRESULT CSoundExDlg::update_Code() {
    // set_Objects and put_Text can arrive before the window exists; S_FALSE then tells the caller
    // that no code was computed.
    if (!IsWindow()) return S_FALSE;
    return show_CodeOf(ui::get_WindowText(GetDlgItem(kNameField)));
}

HRESULT CSoundExDlg::show_CodeOf(const std::u16string& name) {
    if (!soundEx_) return E_FAIL;
    const char16_t* code = nullptr;
    if (SUCCEEDED(soundEx_->get_Code(&code, name.c_str())) && code && IsWindow())
        ui::SetWindowText(GetDlgItem(kCodeField), code);
    return S_OK;
}

HRESULT CSoundExDlg::CTextFace::get_Text(const char16_t** text) {
    if (!text) return E_POINTER;
    // The member code_ owns the characters, so the pointer handed out holds until the next
    // get_Text or the end of the pane. Without a window the caller gets an empty string, not null.
    code_ = owner_->IsWindow() ? ui::get_WindowText(owner_->GetDlgItem(kCodeField)) : std::u16string();
    *text = code_.c_str();
    return S_OK;
}

HRESULT CSoundExDlg::CTextFace::put_Text(const char16_t* text) {
    if (owner_->IsWindow()) ui::SetWindowText(owner_->GetDlgItem(kNameField), text ? text : u"");
    // The field's change runs update_Code; a name put while the window is being built still gets its code.
    owner_->update_Code();
    return S_OK;
}

void CSoundExDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    builder.custom(kMenuButton, [](wxWindow* parent, int id, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, id, ui::to_Wx(item.text));
    });
}

bool CSoundExDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (wxWindow* code = ui::window_Of(GetDlgItem(kCodeField))) {
        wxFont bold;
        if (create_DerivedFont(bold, hwnd(), true, false, false, 1, 1)) code->SetFont(bold);
        ui::show_AsInfo(code);
    }
    Bind(
        wxEVT_TEXT, [this](wxCommandEvent&) { update_Code(); }, kNameField);
    OnInit({});
    return true;
}
