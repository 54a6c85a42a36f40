#include "viewers/dialogs/CViewerDlg.h"

#include <wx/toplevel.h>

#include "platform/ui/WxText.h"
#include "platform/win/module.h"
#include "viewers/module/ViewerModule.h"

namespace viewers {

CViewerDlg::CViewerDlg(UINT id) : ui::Dialog(id, win::this_Module()) {}

bool CViewerDlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wx())) {
        const std::u16string caption = load_String(template_Id());
        if (!caption.empty()) top->SetTitle(ui::to_Wx(caption));
    }
    translate_Window(hwnd());
    wx()->Layout();
    wx()->Fit();
    return true;
}

}  // namespace viewers
