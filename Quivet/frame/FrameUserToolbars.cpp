// The main frame's user toolbars, their customisation (command 16662) and the window list (command 16791):
// the toolbars are made before the stored layout places them, the menus name them and offer both dialogs.
#include <wx/aui/auibook.h>

#include "Quivet/app/QuivetModule.h"
#include "Quivet/frame/CMainFrame.h"
#include "Quivet/frame/CWindowListDlg.h"
#include "Quivet/frame/ToolbarButtons.h"
#include "Quivet/toolbars/CToolbarCustomizeDlg.h"
#include "Quivet/toolbars/CUserToolbars.h"
#include "platform/text/text.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/menus/Menus.h"

namespace quivet {

namespace {

constexpr UINT kCustomizeCommand = 16662;
constexpr UINT kWindowListCommand = 16791;
constexpr UINT kWindowMenuFirst = ui::commands::kWindowNew;

// The popup of the menu (depth first) that holds the command, and the command's position in it.
HMENU user_MenuHolder(HMENU menu, UINT command, int* position) {
    for (int pos = 0; pos < ui::GetMenuItemCount(menu); ++pos) {
        if (ui::GetMenuItemID(menu, pos) == command) {
            *position = pos;
            return menu;
        }
        if (HMENU sub = ui::GetSubMenu(menu, pos))
            if (HMENU found = user_MenuHolder(sub, command, position)) return found;
    }
    return nullptr;
}

// "Einstellen der Symbolleisten und Extras.\nEinstellen" as a menu item: "Einstellen...".
std::u16string customize_ItemText() {
    const wxString label = button_Tip(kCustomizeCommand);
    return text::from_Utf8((label.empty() ? wxString("...") : label + "...").utf8_string());
}

std::u16string window_List_ItemText() {
    const char16_t* text = load_String(kWindowListCommand);
    return text ? text : u"";
}

}  // namespace

void CMainFrame::create_UserToolbars() {
    userBars_ = std::make_unique<CUserToolbars>(
        this, aui_, [this](const wxPoint& screen) { show_ToolbarContextMenu(screen); });
    userBars_->set_MenuTexts(offered_Commands({menus_[1], menus_[0]}));
    userBars_->create();
    userBars_->add_Commands(commands());
    userBars_->on_Changed([this] {
        for (HMENU menu : menus_)
            if (menu) userBars_->name_Items(menu);
    });
    commands().on(kCustomizeCommand, [this] { show_Customize(); });
    commands().on_update(kCustomizeCommand, [](ui::CmdUI& item) { item.Enable(true); });
    commands().on(kWindowListCommand, [this] { show_WindowList(); });
    commands().on_update(kWindowListCommand, [](ui::CmdUI& item) { item.Enable(true); });
}

void CMainFrame::prepare_UserMenus() {
    for (HMENU menu : menus_) {
        if (!menu) continue;
        // The toolbar list ends with the customisation.
        int position = 0;
        if (HMENU list = user_MenuHolder(menu, kLastUserToolbarToggle, &position)) {
            ui::InsertMenuW(list, static_cast<UINT>(position + 1), MF_BYPOSITION | MF_SEPARATOR, 0, u"");
            ui::InsertMenuW(list, static_cast<UINT>(position + 2), MF_BYPOSITION | MF_STRING,
                            kCustomizeCommand, customize_ItemText().c_str());
        }
        // The window menu ends with the window list.
        if (HMENU windows = user_MenuHolder(menu, kWindowMenuFirst, &position)) {
            ui::AppendMenuW(windows, MF_SEPARATOR, 0, u"");
            ui::AppendMenuW(windows, MF_STRING, kWindowListCommand, window_List_ItemText().c_str());
        }
        if (userBars_) userBars_->name_Items(menu);
    }
}

void CMainFrame::prepare_ToolbarMenu(HMENU popup) {
    if (userBars_) userBars_->name_Items(popup);
    ui::AppendMenuW(popup, MF_SEPARATOR, 0, u"");
    ui::AppendMenuW(popup, MF_STRING, kCustomizeCommand, customize_ItemText().c_str());
}

void CMainFrame::show_Customize() {
    if (!userBars_) return;
    CToolbarCustomizeDlg dialog(this, *userBars_, offered_Commands({menus_[1], menus_[0]}));
    dialog.ShowModal();
}

void CMainFrame::show_WindowList() {
    CWindowListDlg dialog(this, tabs_, [this](wxWindow* page) { return close_Page(page); });
    dialog.ShowModal();
}

bool CMainFrame::close_Page(wxWindow* page) {
    if (busy_ != 0 || !m_docManager) return false;
    for (wxDocument* document : m_docManager->GetDocumentsVector())
        for (wxView* view : document->GetViewsVector()) {
            if (view->GetFrame() != page) continue;
            // The document's last window closes the document, which offers to save it first.
            if (document->GetViewsVector().size() == 1) return m_docManager->CloseDocument(document);
            delete view;
            return true;
        }
    return false;
}

}  // namespace quivet
