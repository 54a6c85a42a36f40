/*
 * Shows the host's plug-in folders and passes additions and deletions on to it. The host holds the
 * data: after each change it accepts, fill_List rebuilds the list from it, so the dialog keeps no
 * copy of its own.
 */
#include "viewers/dialogs/PluginFoldersDlg.h"

#include <wx/listbox.h>

#include "general/IGeneral.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "viewers/frame/CommandIds.h"
#include "viewers/module/ViewerModule.h"

namespace viewers {

CPluginFoldersDlg::CPluginFoldersDlg(IImageFilterHost* host)
    : CViewerDlg(kPluginFoldersTemplate), host_(host) {
    commands().on(kBrowse, [this] {
        const std::u16string title = string_Or(kFolderTitle, u"Plugin-Verzeichnis wählen");
        LPCWSTR folder = general().get_FolderName(title.c_str(), general().get_CurrentFolder(), hwnd());
        // A null or empty folder means there is nothing to add, and a refused one leaves the list
        // as it is.
        if (folder && *folder && host_->add_Folder(folder)) fill_List();
    });
    commands().on(kDelete, [this] {
        auto* list = control<wxListBox>(kList);
        const int chosen = list ? list->GetSelection() : wxNOT_FOUND;
        // The list position is passed as the host's index, so fill_List appends the folders in the
        // host's order.
        if (chosen != wxNOT_FOUND && host_->remove_Folder(chosen)) fill_List();
    });
}

bool CPluginFoldersDlg::OnInitDialog() {
    CViewerDlg::OnInitDialog();
    fill_List();
    return true;
}

void CPluginFoldersDlg::fill_List() {
    auto* list = control<wxListBox>(kList);
    if (!list) return;
    list->Clear();
    for (int i = 0; i < host_->get_FolderCount(); ++i)
        if (const char16_t* folder = host_->get_Folder(i)) list->Append(ui::to_Wx(folder));
}

void CPluginFoldersDlg::OnOK() {
    ui::MessageBoxW(hwnd(), string_Or(kFoldersSaved, u"Die Plugin-Verzeichnisse wurden gespeichert."),
                    u"Lumisk", MB_OK | MB_ICONINFORMATION);
    EndDialog(1);
}

}  // namespace viewers
