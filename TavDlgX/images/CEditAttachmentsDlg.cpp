/*
 * Shows an object's attachments in a modal dialog around one hosted pane. Execute looks for the
 * attachments and runs the dialog; the constructor keeps the objects, and OnInitDialog passes them
 * on once the pane exists. Both ways of closing record the size before the dialog ends, and only
 * OK turns into S_OK.
 */
#include "TavDlgX/images/CEditAttachmentsDlg.h"

#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "model/IAttachments.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/dialogs/Layout.h"

namespace {

constexpr int kAttachmentsKind = 47;

}  // namespace

CEditAttachmentsDlg::CEditAttachmentsDlg(IUnknown* attachments, IUnknown* other, IUnknown* context,
                                         HWND parent)
    : CEditDlg(kEditAttachmentsTemplate, context, parent, true), context_(context) {
    // Kept before the window exists; initialisation hands them to the pane.
    // The base only keeps the objects here (S_FALSE before its start); nothing can fail.
    (void)CEditDlg::set_Objects(attachments, other);
}

CEditAttachmentsDlg::~CEditAttachmentsDlg() = default;

HRESULT CEditAttachmentsDlg::get_Attachments(IUnknown** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

bool CEditAttachmentsDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    host_Dialog(*this, kPane, kAttachmentsKind, context_.Get());
    OnInit_Ids({kPane, 0});
    translate_Dialog(static_cast<int>(kEditAttachmentsTemplate));
    ui::apply_Panes(wx(), ui::vpane(7) << ui::item(kPane, ui::grow)
                                       << (ui::hpane(7) << ui::item(IDOK) << ui::item(0, ui::grow_h)
                                                        << ui::item(IDCANCEL)));
    OnSizeInit();
    ComPtr<IEditDialog> pane;
    // A control without IEditDialog, or one that refuses the objects, is only logged. The dialog
    // still opens and can be closed normally.
    if (FAILED(query_Control(GetDlgItem(kPane), com::iid_of<IEditDialog>, com::void_pp(&pane))) || !pane ||
        FAILED(pane->set_Objects(get_ObjectPtr(), get_OtherPtr())))
        log_EditFailure("CEditAttachmentsDlg::OnInitDialog", E_FAIL);
    return true;
}

void CEditAttachmentsDlg::OnOK() {
    OnSizeDone();
    EndDialog(IDOK);
}

void CEditAttachmentsDlg::OnCancel() {
    OnSizeDone();
    EndDialog(IDCANCEL);
}

HRESULT CEditAttachmentsDlg::Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    ComPtr<IAttachments> attachments;
    // The query returns a raw pointer whose reference Attach takes over, so the reference ends
    // with this function, after the modal run.
    attachments.Attach(
        static_cast<IAttachments*>(query_ObjectOrOther(com::iid_of<IAttachments>, object, other)));
    if (!attachments) return E_INVALIDARG;
    CEditAttachmentsDlg dialog(attachments.Get(), other, context, parent);
    return dialog.DoModal() == IDOK ? S_OK : E_FAIL;
}
