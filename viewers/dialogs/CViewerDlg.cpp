#include "viewers/dialogs/CViewerDlg.h"

#include "platform/win/module.h"
#include "viewers/module/ViewerModule.h"

namespace viewers {

CViewerDlg::CViewerDlg(UINT id) : ui::Dialog(id, win::this_Module()) {}

bool CViewerDlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // The caption stays the template's: the text library's texts of these numbers are other texts here.
    translate_Window(hwnd());
    wx()->Layout();
    wx()->Fit();
    return true;
}

}  // namespace viewers
