/*
 * Runs the event pane in a modal frame and turns the way the frame was closed into an HRESULT.
 */
#include "TavDlgX/events/CEditEventDlg.h"

#include "TavDlgX/embedded/DialogKinds.h"
#include "model/DialogKind.h"
#include "platform/ui/MessageBox.h"

CEditEventDlg::CEditEventDlg(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent)
    : CPaneFrameDlg(kEditEventTemplate, kPane, dialogkind::kEventPane, object, other, context, parent) {}

CEditEventDlg::~CEditEventDlg() = default;

void CEditEventDlg::OnOK() {
    if (FAILED(apply_Self())) return;
    EndDialog(IDOK);
}

HRESULT CEditEventDlg::Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    CEditEventDlg dialog(object, other, context, parent);
    // Every result other than IDOK, cancelling included, becomes E_FAIL, so a caller cannot tell
    // them apart.
    return dialog.DoModal() == IDOK ? S_OK : E_FAIL;
}
