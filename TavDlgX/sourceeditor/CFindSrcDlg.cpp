/*
 * Puts a search pane into a modal dialog and returns the source chosen in it. OnInitDialog hosts
 * the pane and hands it the two objects; OnOK either closes with the selection or sends the pane
 * the find command. get_Selected copies the pane's selection into chosen_ while the window exists,
 * so the choice can still be fetched after DoModal. Execute passes it on to an edit dialog,
 * run_FindSrcDlg returns it to the caller.
 */
#include "TavDlgX/sourceeditor/CFindSrcDlg.h"

#include <wx/window.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/host/CEditGenericDlg.h"
#include "model/IDialogSite.h"
#include "model/IEditDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/dialogs/Layout.h"

CFindSrcDlg::CFindSrcDlg(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent)
    : CEditDlg(kFindSrcDlgTemplate, context, parent, true),
      object_(object),
      other_(other),
      context_(context) {}

CFindSrcDlg::~CFindSrcDlg() = default;

void* CFindSrcDlg::query_Face(REFIID iid) {
    if (void* face = CEditDlg::query_Face(iid)) return face;
    if (iid == com::iid_of<ISelection>) return static_cast<ISelection*>(&selection_);
    return nullptr;
}

HRESULT CFindSrcDlg::get_Selected(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (IsWindow()) {
        ComPtr<ISelection> pane;
        ComPtr<ISource> source;
        if (SUCCEEDED(query_Control(GetDlgItem(kPane), com::iid_of<ISelection>, com::void_pp(&pane))) && pane)
            pane->get_Selected(IID_PPV_ARGS(&source));
        // Assigned even when nothing is selected, so an earlier choice does not linger. Without a
        // window this block is skipped and the last stored choice is the answer.
        chosen_ = std::move(source);
    }
    return chosen_ ? chosen_->QueryInterface(iid, out) : E_FAIL;
}

bool CFindSrcDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    host_Dialog(*this, kPane, kPaneKind, context_.Get());
    OnInit_Ids({kPane, 0});
    translate_Dialog(static_cast<int>(kFindSrcDlgTemplate));
    ui::apply_Panes(
        wx(),
        ui::vpane(5) << ui::item(kPane, ui::grow)
                     << (ui::hpane(5) << ui::item(IDOK) << ui::item(0, ui::grow_h) << ui::item(IDCANCEL)),
        5);
    OnSizeInit();
    // Never smaller than the search pane and its list want once they are measured on screen.
    refit_HostedOnShow(wx(), kPane, [self = wx()](wxWindow* host) {
        if (host->GetChildren().empty()) return;
        wxSize size = self->GetSize();
        // Dialog size minus host size is the room around the pane; adding the pane's best size
        // gives the wanted dialog, and IncTo takes the larger value per direction. A 400x300
        // dialog with a 380x250 host and a best size of 420x240 wants 440x290 and becomes 440x300.
        size.IncTo(host->GetChildren().front()->GetBestSize() + size - host->GetSize());
        if (size == self->GetSize()) return;
        self->SetSize(size);
        self->Layout();
    });
    // The base only keeps the objects here (S_FALSE before its start); nothing can fail.
    (void)CEditDlg::set_Objects(object_.Get(), other_.Get());
    ComPtr<IEditDialog> pane;
    HRESULT hr = query_Control(GetDlgItem(kPane), com::iid_of<IEditDialog>, com::void_pp(&pane));
    if (SUCCEEDED(hr) && !pane) hr = E_NOINTERFACE;
    // Possible only now that the pane is hosted. A failure is logged and the dialog still opens.
    if (SUCCEEDED(hr)) hr = pane->set_Objects(object_.Get(), other_.Get());
    if (FAILED(hr)) log_EditFailure("CEditDlgBase::internal_set_Object", hr);
    return true;
}

void CFindSrcDlg::OnOK() {
    ComPtr<ISource> source;
    // This call also fills chosen_, which is read again after the dialog has closed.
    if (SUCCEEDED(get_Selected(IID_PPV_ARGS(&source))) && source) {
        EndDialog(IDOK);
        return;
    }
    // Nothing chosen yet: OK searches with the current mask.
    ComPtr<IDialogSite> site;
    if (SUCCEEDED(query_Control(GetDlgItem(kPane), com::iid_of<IDialogSite>, com::void_pp(&site))) && site)
        site->send_Command(ui::commands::kEditFind);
}

void CFindSrcDlg::OnDestroy() {
    OnSizeDone();
    CEditDlg::OnDestroy();
}

HRESULT CFindSrcDlg::Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    CFindSrcDlg dialog(object, other, context, parent);
    if (dialog.DoModal() != IDOK) return E_FAIL;
    ComPtr<ISource> chosen;
    const HRESULT hr = dialog.get_Selected(IID_PPV_ARGS(&chosen));
    if (FAILED(hr)) return hr;
    ComPtr<IEditDialog> target;
    // The choice becomes the new object of the first of the two that is an edit dialog, and that
    // call's result is returned.
    target.Attach(static_cast<IEditDialog*>(query_ObjectOrOther(com::iid_of<IEditDialog>, object, other)));
    return target ? target->set_Objects(chosen.Get(), nullptr) : hr;
}

namespace tavdlgx {

HRESULT run_FindSrcDlg(IUnknown* search, IUnknown* other, ISource** out, IUnknown* context, HWND parent) {
    if (!out) return E_POINTER;
    *out = nullptr;
    CFindSrcDlg dialog(search, other, context, parent);
    if (dialog.DoModal() != IDOK) return E_FAIL;
    // The caller owns the reference put into out; after a cancel it stays null.
    return dialog.get_Selected(IID_PPV_ARGS(out));
}

}  // namespace tavdlgx
