/*
 * Edits one text in a modal dialog that lives on the stack of Execute. The constructor looks up
 * the text object, OnInitDialog fills the edit from it, and OnOK puts the edit's content back
 * before it closes the dialog with IDOK, which Execute turns into S_OK.
 */
#include "TavDlgX/fields/CTextInDlg.h"

#include <wx/textctrl.h>

#include "TavDlgX/dialogs/DialogHelpers.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Layout.h"

CTextInDlg::CTextInDlg(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent)
    : CEditDlg(kTextInTemplate, context, parent, true) {
    // Attach takes over the reference from the query without counting it again.
    textObject_.Attach(static_cast<IText*>(query_ObjectOrOther(com::iid_of<IText>, object, other)));
}

HRESULT CTextInDlg::Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    CTextInDlg dialog(object, other, context, parent);
    return dialog.DoModal() == IDOK ? S_OK : E_FAIL;
}

bool CTextInDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    OnInit({});
    translate_Dialog(static_cast<int>(kTextInTemplate));
    if (wxWindow* label = ui::window_Of(GetDlgItem(kLabel));
        label && create_DerivedFont(labelFont_, hwnd(), true, false, false, 1, 1))
        label->SetFont(labelFont_);
    // The item with id 0 is a stretching gap that keeps the two buttons apart when the dialog is
    // widened.
    ui::apply_Panes(wx(), ui::vpane(5) << ui::item(kLabel, ui::grow_h) << ui::item(kEdit, ui::grow)
                                       << (ui::hpane(7) << ui::item(IDOK) << ui::item(0, ui::grow_h)
                                                        << ui::item(IDCANCEL)));
    OnSizeInit();
    // Stays null without a text object, and the edit then starts empty.
    const char16_t* text = nullptr;
    if (textObject_) textObject_->get_Text(&text);
    if (auto* field = ui::control_Of<wxTextCtrl>(GetDlgItem(kEdit)))
        field->ChangeValue(ui::to_Wx(text ? text : u""));
    return true;
}

void CTextInDlg::OnOK() {
    // A text the object refuses keeps the dialog open.
    if (auto* field = ui::control_Of<wxTextCtrl>(GetDlgItem(kEdit));
        field && textObject_ && FAILED(textObject_->put_Text(ui::from_Wx(field->GetValue()).c_str())))
        return;
    // Reached after an accepted put, and also when there is no edit or no text object to write to.
    EndDialog(IDOK);
}
