/*
 * Reads, sets and enables a page's controls by their ids, and reaches the dialog that a hosting
 * control contains. The control is looked up anew on each call, and one that is missing or of
 * another class is passed over or answered with false or null. For hosted dialogs, host_Dialog
 * comes first, and hosted_Interface then asks the hosting window for an interface by a registered
 * message.
 */
#include "TavOpt/pages/PageControls.h"

#include <wx/checkbox.h>
#include <wx/ctrlsub.h>
#include <wx/radiobut.h>

#include "TavOpt/pages/OptModule.h"
#include "appcontext/CAppContext.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/ControlRequests.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/win/registered_names.h"

namespace opt {

// A control that is neither a check box nor a radio button reads as not checked.
bool is_Checked(const ui::Window& page, int id) {
    wxWindow* control = ui::window_Of(page.GetDlgItem(id));
    if (auto* box = dynamic_cast<wxCheckBox*>(control)) return box->GetValue();
    auto* radio = dynamic_cast<wxRadioButton*>(control);
    return radio && radio->GetValue();
}

void set_Checked(const ui::Window& page, int id, bool checked) {
    wxWindow* control = ui::window_Of(page.GetDlgItem(id));
    if (auto* box = dynamic_cast<wxCheckBox*>(control)) box->SetValue(checked);
    if (auto* radio = dynamic_cast<wxRadioButton*>(control)) radio->SetValue(checked);
}

void enable_Controls(const ui::Window& page, std::initializer_list<int> ids, bool enabled) {
    for (int id : ids)
        if (wxWindow* control = ui::window_Of(page.GetDlgItem(id))) control->Enable(enabled);
}

wxControlWithItems* items_Of(const ui::Window& page, int id) {
    return ui::control_Of<wxControlWithItems>(page.GetDlgItem(id));
}

// E_FAIL stands for a missing application context as well as a missing host window; otherwise the
// caller gets init_Dialog's own result.
HRESULT host_Dialog(const ui::Window& page, int control, int kind, IUnknown* context) {
    CAppContext* app = get_AppContext();
    const HWND host = page.GetDlgItem(control);
    if (!app || !ui::IsWindow(host)) return E_FAIL;
    return app->init_Dialog(kind, host, context);
}

ComPtr<IUnknown> hosted_Interface(const ui::Window& page, int control, REFIID iid) {
    // Windows messages registered under the same text share one number, so this text must match
    // the one the hosting control uses. The static keeps the number after the first call.
    static const UINT message = RegisterWindowMessageW(u"Panelnub:ControlQI");
    ComPtr<IUnknown> out;
    const HWND host = page.GetDlgItem(control);
    if (!ui::IsWindow(host)) return out;
    void* found = nullptr;
    // Attach adds no reference: the one that came with the answer passes to the smart pointer,
    // which releases it.
    if (SUCCEEDED(ui::send_ControlQI(host, message, iid, &found)) && found)
        out.Attach(static_cast<IUnknown*>(found));
    return out;
}

}  // namespace opt
