// The list of the filter host's additional plug-in folders: add with the folder dialog, delete the chosen
// one. Changes go to the host at once and stay also when the dialog is cancelled.
#pragma once

#include "model/IImageFilterHost.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/StandardCommands.h"
#include "viewers/dialogs/CViewerDlg.h"

namespace viewers {

inline constexpr UINT kPluginFoldersTemplate = 8875;

class CPluginFoldersDlg : public CViewerDlg {
public:
    static constexpr int kList = 14000, kBrowse = 8251, kDelete = int(ui::commands::kEditClear);
    explicit CPluginFoldersDlg(IImageFilterHost* host);
    bool OnInitDialog() override;
    void OnOK() override;
    void fill_List();

private:
    ComPtr<IImageFilterHost> host_;
};

}  // namespace viewers
