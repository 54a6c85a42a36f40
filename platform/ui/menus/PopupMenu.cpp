/*
 * Builds a short-lived toolkit menu from a menu handle, shows it and reports which command was
 * chosen. Both ways of choosing, the toolkit's own popup and an installed handler, end in the same
 * menu events, which record_Choice has bound before anything is shown. Item states are set on the
 * handle's menu by a separate call, which TrackPopupMenu does not make.
 */
#include "platform/ui/menus/PopupMenu.h"

#include <wx/menu.h>
#include <wx/window.h>

#include <memory>
#include <utility>

#include "platform/com/hresult.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/menus/WxMenus.h"
#include "platform/ui/messages.h"
#include "platform/win/error.h"

namespace ui {

namespace {

PopupHandler& popup_Handler() {
    static PopupHandler handler;
    return handler;
}

// Every menu of the tree records the choice: the toolkit sends an item's event to the menu that holds it.
void record_Choice(wxMenu& menu, UINT& chosen) {
    // The event is not skipped, so it ends here and does not travel on to the owner as a toolkit
    // event. `chosen` is held by reference and must outlive the showing of the menu.
    menu.Bind(wxEVT_MENU, [&chosen](wxCommandEvent& event) {
        chosen = static_cast<UINT>(WxIds::to_Control(event.GetId()));
    });
    for (wxMenuItem* item : menu.GetMenuItems())
        if (wxMenu* sub = item->GetSubMenu()) record_Choice(*sub, chosen);
}

void send_Choice(wxMenu& menu, UINT chosen) {
    wxMenu* holder = nullptr;
    wxMenuItem* item = menu.FindItem(WxIds::to_Wx(static_cast<int>(chosen)), &holder);
    // Choices a user could not make by clicking send nothing, so the recorded choice stays 0.
    if (!item || !holder || !item->IsEnabled() || item->IsSubMenu() || item->IsSeparator()) return;
    // A click flips a check item, so the event carries the new state: 0 for one that is checked
    // now.
    holder->SendEvent(item->GetId(), item->IsCheckable() ? !item->IsChecked() : -1);
}

}  // namespace

PopupHandler set_PopupHandler(PopupHandler handler) {
    return std::exchange(popup_Handler(), std::move(handler));
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    wxWindow* window = window_Of(owner);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::unique_ptr<wxMenu> popup(build_Menu(menu));
    if (!popup) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    UINT chosen = 0;
    record_Choice(*popup, chosen);
    const wxPoint at = window->ScreenToClient(wxPoint(x, y));
    // A copy: the handler may install another while it runs.
    if (PopupHandler handler = popup_Handler()) {
        if (UINT choice = handler(*popup, *window, at)) send_Choice(*popup, choice);
    } else {
        window->PopupMenu(popup.get(), at);
    }
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    // Posted rather than sent, so the owner does not act on the command while the built menu still
    // exists.
    if (chosen) PostMessage(owner, WM_COMMAND, MAKELONG(static_cast<WORD>(chosen), 0), 0);
    return TRUE;
}

void update_MenuCommands(HMENU menu, HWND window) {
    Window* target = object_Of(window);
    const int count = GetMenuItemCount(menu);
    for (int pos = 0; pos < count; ++pos) {
        if (HMENU sub = GetSubMenu(menu, pos)) {
            update_MenuCommands(sub, window);
            continue;
        }
        const UINT id = GetMenuItemID(menu, pos);
        if (!target || id == 0 || id == static_cast<UINT>(-1)) continue;
        const CmdUI state = target->query_Command(id, false);
        // Named by position, because a command id would find the first item with it even when a
        // later one is meant.
        EnableMenuItem(menu, static_cast<UINT>(pos),
                       MF_BYPOSITION | (state.enabled ? MF_ENABLED : MF_GRAYED));
        CheckMenuItem(menu, static_cast<UINT>(pos),
                      MF_BYPOSITION | (state.check ? MF_CHECKED : MF_UNCHECKED));
    }
}

}  // namespace ui
