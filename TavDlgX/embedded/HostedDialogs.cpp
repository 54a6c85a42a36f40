#include "TavDlgX/embedded/HostedDialogs.h"

#include <wx/sizer.h>

#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "platform/ui/Hwnd.h"

HRESULT host_Dialog(CEditDlg& dialog, int control, int kind, IUnknown* context) {
    HWND host = dialog.GetDlgItem(control);
    wxWindow* window = ui::window_Of(host);
    if (!window) return E_FAIL;
    const HRESULT hr = InitPanelnubW(kind, host, context);
    if (SUCCEEDED(hr) && !window->GetChildren().empty()) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(window->GetChildren().front(), 1, wxEXPAND);
        window->SetSizer(sizer, true);
        // The dialog around it keeps room for the hosted dialog's controls, also when they grow later (a
        // longer text): the control's least size is its sizer's, not the template's nor a snapshot.
        window->SetMinSize(wxDefaultSize);
        window->InvalidateBestSize();
    }
    return hr;
}
