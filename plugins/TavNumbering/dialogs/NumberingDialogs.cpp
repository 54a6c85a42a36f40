/*
 * Runs the numbering plug-in's two modal dialogs. The options dialog carries one flag into a check
 * box and back out on OK. The result dialog has the application context create a person list page
 * inside a container control, asks that container for the page's IEditDialog by a window message,
 * and hands it the persons and the tree. ask_Options and show_Result wrap the two for callers.
 */
#include "plugins/TavNumbering/dialogs/NumberingDialogs.h"

#include <wx/checkbox.h>

#include <memory>
#include <mutex>

#include "appcontext/CAppContext.h"
#include "appcontext/IAppContext.h"
#include "model/IEditDialog.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/ControlRequests.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"
#include "platform/win/registered_names.h"
#include "plugins/framework/PluginModule.h"

namespace numbering {

namespace {

// The plug-in's own application context, for a caller whose context is none: it finds the dialog library
// beside the plug-in.
IAppContext* module_Context() {
    static std::once_flag made;
    static std::unique_ptr<CAppContext> context;
    // Callers that arrive together wait for the one context, and set_Module has run before they
    // get it.
    std::call_once(made, [] {
        context = std::make_unique<CAppContext>();
        context->set_Module(plugin::module());
    });
    return context.get();
}

// The owner only when it is a window.
HWND owner_Window(HWND owner) {
    return owner && ui::IsWindow(owner) ? owner : nullptr;
}

}  // namespace

COptionsDlg::COptionsDlg(bool spouses) : Dialog(kTemplate, plugin::module()), spouses_(spouses) {}

bool COptionsDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    if (auto* box = ui::control_Of<wxCheckBox>(GetDlgItem(kSpouses))) box->SetValue(spouses_);
    return true;
}

void COptionsDlg::OnOK() {
    // Only OK copies the box into spouses_, so after Cancel the member still holds the value given
    // to the constructor.
    if (const auto* box = ui::control_Of<wxCheckBox>(GetDlgItem(kSpouses))) spouses_ = box->GetValue();
    Dialog::OnOK();
}

CResultDlg::CResultDlg(IPersonManager* persons, IUnknown* tree, IUnknown* context)
    : Dialog(kTemplate, plugin::module()), persons_(persons), tree_(tree), context_(context) {}

bool CResultDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    using ui::item;
    // The empty growing item between OK (1) and Cancel (2) takes up extra width, so the buttons
    // stay at the two edges when the dialog is widened.
    ui::apply_Panes(wx(), ui::vpane(7)
                              << item(kText, ui::grow_h) << item(kPersons, ui::grow)
                              << (ui::hpane(7) << item(1) << ui::PaneItem{0, ui::grow_h} << item(2)));
    // A failure is kept in shown_ and does not stop the dialog, which still opens with its text
    // and buttons.
    shown_ = SUCCEEDED(show_Persons());
    return true;
}

HRESULT CResultDlg::show_Persons() {
    // The dialog library makes the page inside the container, through the application context: the
    // caller's, else the plug-in's own.
    ComPtr<IAppContext> application;
    if (!context_ || FAILED(context_.As(&application)) || !application) application = module_Context();
    const HWND host = GetDlgItem(kPersons);
    // The page is handed the caller's context, which may be null, even when the plug-in's own
    // context creates it.
    HRESULT hr = application->init_Dialog(kPersonListPage, host, context_.Get());
    if (FAILED(hr)) return hr;
    // Windows returns the same message number to all who register this string, so the container
    // and this code agree on it without a shared constant.
    static const UINT controlQI = RegisterWindowMessageW(u"Panelnub:ControlQI");
    ComPtr<IEditDialog> page;
    hr = ui::send_ControlQI(host, controlQI, IID_IEditDialog, reinterpret_cast<void**>(page.GetAddressOf()));
    // A success without a page is turned into an error, so that the caller does not take it for a
    // filled list.
    if (FAILED(hr) || !page) return FAILED(hr) ? hr : E_NOINTERFACE;
    return page->set_Objects(persons_.Get(), tree_.Get());
}

bool ask_Options(bool spouses, HWND owner) {
    COptionsDlg dialog(spouses);
    if (dialog.DoModal(owner_Window(owner)) != IDOK) return spouses;
    return dialog.spouses();
}

HRESULT show_Result(IPersonManager* persons, IUnknown* tree, IUnknown* context, HWND owner) {
    CResultDlg dialog(persons, tree, context);
    return dialog.DoModal(owner_Window(owner)) == IDOK ? S_OK : E_FAIL;
}

}  // namespace numbering
