// The update dialog (template 8786): the controls library's update list over the available updates, above OK
// and Cancel, in a resizable dialog of 60 % of the work area's width and 30 % of its height.
#pragma once

#include "TavControls/UpdateListCtrl.h"
#include "TavOpt/dialogs/CLayoutDialog.h"
#include "model/IRemoteVersionManager.h"
#include "platform/com/ComPtr.h"

namespace opt {

inline constexpr UINT kBitsUpdateTemplate = 8786;

class CBitsUpdateDlg : public CLayoutDialog {
public:
    explicit CBitsUpdateDlg(IRemoteVersionManager* updates);
    ~CBitsUpdateDlg() override;

    CTavBitsUpdateCtrl& get_List() { return list_; }

    bool OnInitDialog() override;

private:
    ComPtr<IRemoteVersionManager> updates_;
    CTavBitsUpdateCtrl list_;
};

// Shows the dialog modally over the holder of the updates; its result does not matter to the callers.
void show_UpdateDialog(HWND parent, IRemoteVersionManager* updates);

}  // namespace opt
