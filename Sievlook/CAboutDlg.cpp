/*
 * Fills the about box as it opens: its texts are translated, then the icon control, if the dialog
 * has one, gets the main dialog's icon at 32 pixels.
 */
#include "Sievlook/CAboutDlg.h"

#include <wx/statbmp.h>

#include "Sievlook/CSievlookDlg.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/images/Icons.h"
#include "platform/win/module.h"
#include "plugins/TavPlugins/dialogs/DialogModule.h"

namespace sievlook {

CAboutDlg::CAboutDlg() : ui::Dialog(kTemplate, win::this_Module()) {}

bool CAboutDlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    plugins::translate_Dialog(hwnd());
    if (auto* icon = ui::control_Of<wxStaticBitmap>(GetDlgItem(kIcon)))
        icon->SetBitmap(ui::LoadIcon(win::this_Module(), static_cast<int>(CSievlookDlg::kIcon), 32));
    return true;
}

}  // namespace sievlook
