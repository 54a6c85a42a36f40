#include "TavDlgX/info/CImageInfoDlg.h"

#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "model/IEditDialog.h"
#include "model/IImageManager.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/dialogs/Layout.h"

CImageInfoDlg::CImageInfoDlg(IUnknown* images, IUnknown* other, IUnknown* context, HWND parent)
    : CEditDlg(kImageInfoTemplate, context, parent, true), context_(context) {
    // Kept before the window exists; initialisation hands them to the pane.
    // The base only keeps the objects here (S_FALSE before its start); nothing can fail.
    (void)CEditDlg::set_Objects(images, other);
}

CImageInfoDlg::~CImageInfoDlg() = default;

bool CImageInfoDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    host_Dialog(*this, kPane, kImageKind, context_.Get());
    OnInit({});
    translate_Dialog(static_cast<int>(kImageInfoTemplate));
    ui::apply_Panes(wx(), ui::vpane(7) << ui::item(kPane, ui::grow)
                                       << (ui::hpane(7) << ui::item(0, ui::grow_h) << ui::item(IDOK)
                                                        << ui::item(IDCANCEL)));
    OnSizeInit();
    // The pane joins as the frame's sub-dialog and shows the image manager; a control whose pane could not
    // be made, or a pane that refuses the manager, stays empty.
    ComPtr<IEditDialog> pane;
    if (SUCCEEDED(query_Control(GetDlgItem(kPane), com::iid_of<IEditDialog>, com::void_pp(&pane))) && pane) {
        OnInitSubItem(pane.Get());
        (void)pane->set_Objects(get_ObjectPtr(), get_OtherPtr());
    }
    return true;
}

bool CImageInfoDlg::PreTranslateMessage(ui::KeyMsg& key) {
    return translate_Keys(key) || CEditDlg::PreTranslateMessage(key);
}

HRESULT CImageInfoDlg::Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    ComPtr<IImageManager> images;
    images.Attach(
        static_cast<IImageManager*>(query_ObjectOrOther(com::iid_of<IImageManager>, object, other)));
    if (!images) return E_FAIL;
    CImageInfoDlg dialog(images.Get(), other, context, parent);
    return dialog.DoModal() == IDOK ? S_OK : E_FAIL;
}
