/*
 * Supplies the library's push-button class, puts icon pairs on buttons, and brings a popup menu's
 * items in line with the state a window reports for their commands. The three parts share no
 * state.
 */
#include "TavDlgX/style/SmallControls.h"

#include <wx/button.h>

#include "platform/text/text.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/Window.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/dialogs/ControlClasses.h"
#include "platform/ui/images/Icons.h"
#include "platform/win/module.h"

namespace {

// Constructed during static initialization, before any dialog code runs. The parent window owns
// the new button and deletes it.
const ui::ControlClassRegistration kTavButton(kTavButtonClass, [](wxWindow* parent, int id,
                                                                  const ui::Item& item) {
    return static_cast<wxWindow*>(new wxButton(parent, id, wxString::FromUTF8(text::to_Utf8(item.text))));
});

}  // namespace

bool set_ButtonIcons(HWND button, UINT hot, UINT normal) {
    return set_ButtonIcons(button, hot, normal, win::this_Module());
}

// Both icons are loaded before the button is touched, so a missing one returns false and leaves it
// unchanged.
bool set_ButtonIcons(HWND button, UINT hot, UINT normal, HMODULE module) {
    auto* control = ui::control_Of<wxAnyButton>(button);
    if (!control) return false;
    const wxBitmapBundle hotIcon = ui::LoadIcon(module, static_cast<int>(hot));
    const wxBitmapBundle normalIcon = ui::LoadIcon(module, static_cast<int>(normal));
    if (!hotIcon.IsOk() || !normalIcon.IsOk()) return false;
    control->SetBitmap(normalIcon);
    // This image replaces the normal one while the pointer is over the button.
    control->SetBitmapCurrent(hotIcon);
    // The images show beside the text.
    control->SetBitmapPosition(wxLEFT);
    control->UnsetToolTip();
    return true;
}

// Each item's state is asked from the window and then applied. A handler may alter the menu while
// being asked, so the item count is read again after every query.
void update_PopupMenu(HMENU menu, ui::Window& window) {
    if (!ui::IsMenu(menu)) return;
    int count = ui::GetMenuItemCount(menu);
    for (int index = 0; index < count; ++index) {
        UINT id = ui::GetMenuItemID(menu, index);
        if (id == 0) continue;  // a separator
        bool autoDisable = true;
        if (id == static_cast<UINT>(-1)) {
            // A popup: updated by its first item, never disabled for lack of a handler.
            HMENU popup = ui::GetSubMenu(menu, index);
            if (!popup) continue;
            id = ui::GetMenuItemID(popup, 0);
            if (id == 0 || id == static_cast<UINT>(-1)) continue;
            autoDisable = false;
        } else if (id >= 0xF000) {
            autoDisable = false;
        }
        const ui::CmdUI state = window.query_Command(id, autoDisable);
        const int now = ui::GetMenuItemCount(menu);
        // If the handler at index 2 of 5 removes its own item, 4 remain and index drops to 1; the
        // loop's increment then lands on the item that moved up into place 2. No state is applied,
        // since the asked item may be gone.
        if (now < count) {
            // The handler removed items: step back by the loss, then past the items of the same id.
            index -= count - now;
            while (index + 1 < now && ui::GetMenuItemID(menu, index + 1) == id)
                ++index;
            count = now;
            continue;
        }
        const UINT at = static_cast<UINT>(index);
        // By position, because a popup's id was borrowed from its first item and would address
        // that item instead.
        ui::EnableMenuItem(menu, at, MF_BYPOSITION | (state.enabled ? MF_ENABLED : MF_GRAYED));
        // The check state also belongs to that first item, so a popup takes none. Without checkSet
        // the existing mark stays.
        if (state.checkSet && !ui::GetSubMenu(menu, index))
            ui::CheckMenuItem(menu, at, MF_BYPOSITION | (state.check ? MF_CHECKED : MF_UNCHECKED));
    }
}
