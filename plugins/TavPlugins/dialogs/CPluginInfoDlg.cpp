/*
 * Shows where one filter comes from and passes two buttons on to the filter itself. The texts are
 * read once, in OnInitDialog, so set_Filter has to be called before the dialog runs. Without a
 * filter the fields are left unfilled and the buttons do nothing.
 */
#include "plugins/TavPlugins/dialogs/CPluginInfoDlg.h"

#include <wx/textctrl.h>

#include "model/IConfigurable.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/InfoColours.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Layout.h"
#include "plugins/TavPlugins/dialogs/DialogModule.h"

namespace plugins {

CPluginInfoDlg::CPluginInfoDlg(IUnknown* context, HWND parent)
    : CTemplateDialog(kTemplate, context, parent) {}

CPluginInfoDlg::~CPluginInfoDlg() = default;

bool CPluginInfoDlg::set_Filter(IPluginFilter* filter) {
    filter_ = filter;
    return filter_ != nullptr;
}

bool CPluginInfoDlg::OnInitDialog() {
    CTemplateDialog::OnInitDialog();
    if (filter_) {
        const char16_t* path = nullptr;
        HMODULE module = nullptr;
        // The result is not checked: both values start as null, and a missing path becomes an
        // empty text. ChangeValue sets the text without sending a text event.
        filter_->get_Path(&path, &module);
        for (auto [id, text] : {std::pair{kName, std::u16string(path ? path : u"")},
                                std::pair{kModule, module_FileName(module)}})
            if (auto* field = ui::control_Of<wxTextCtrl>(GetDlgItem(id))) field->ChangeValue(ui::to_Wx(text));
    }
    // The fields read like a tip: the information colours, no frame colour of their own.
    for (int id : {kModule, kName})
        ui::show_AsInfo(ui::window_Of(GetDlgItem(id)));
    commands().on(kInfo, [this] { show_Info(); });
    commands().on(kSettings, [this] { configure(); });
    using ui::item;
    ui::apply_Panes(wx(), ui::vpane(5)
                              << (ui::hpane(5) << item(kModuleLabel, ui::centre) << item(kModule, ui::grow_h))
                              << (ui::hpane(5) << item(kNameLabel, ui::centre) << item(kName, ui::grow_h))
                              << (ui::hpane(5) << item(1) << ui::PaneItem{0, ui::grow_h} << item(kInfo)
                                               << item(kSettings)));
    return true;
}

void CPluginInfoDlg::show_Info() {
    if (filter_) filter_->show_Info(context(), hwnd());
}

// Settings are optional for a filter. One that does not answer IConfigurable is passed over
// without a message, and what Configure returns is not used.
void CPluginInfoDlg::configure() {
    ComPtr<IConfigurable> settings;
    if (filter_ && SUCCEEDED(filter_.As(&settings)) && settings) settings->Configure(hwnd(), context(), 0);
}

}  // namespace plugins
