// The information dialog of one filter (template 8847, "Plug-In Informationen"): the plug-in file and the
// filter's path, the filter's own information and its settings.
#pragma once

#include "model/IPluginManager.h"
#include "plugins/TavPlugins/dialogs/CTemplateDialog.h"

namespace plugins {

class CPluginInfoDlg : public CTemplateDialog {
public:
    static constexpr UINT kTemplate = 8847;
    static constexpr int kModuleLabel = 4367, kNameLabel = 4515, kModule = 1006, kName = 1007, kInfo = 8777,
                         kSettings = 8658;

    CPluginInfoDlg(IUnknown* context, HWND parent);
    ~CPluginInfoDlg() override;

    // Keeps the filter (a reference of its own, the old one let go); whether a filter is set now.
    bool set_Filter(IPluginFilter* filter);
    IPluginFilter* filter() const { return filter_.Get(); }

    bool OnInitDialog() override;

private:
    void show_Info();
    void configure();

    ComPtr<IPluginFilter> filter_;
};

}  // namespace plugins
