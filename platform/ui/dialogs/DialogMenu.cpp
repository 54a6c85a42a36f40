/*
 * Gives each popup of a menu a button in a horizontal strip, then stacks the strip and a separator
 * line above the sizer the window already has. A click opens the popup under its button with the
 * dialog's handle as owner. The window takes over the menu and destroys it when it goes.
 */
#include "platform/ui/dialogs/DialogMenu.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include "platform/ui/Hwnd.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/menus/PopupMenu.h"

namespace ui {

bool attach_DialogMenu(Dialog& dialog, HMENU menu) {
    wxWindow* window = dialog.wx();
    if (!window || !IsMenu(menu)) return false;
    auto* strip = new wxBoxSizer(wxHORIZONTAL);
    const int count = GetMenuItemCount(menu);
    for (int pos = 0; pos < count; ++pos) {
        HMENU popup = GetSubMenu(menu, pos);
        // An item without a popup gets no button, but the position still counts: popups at 0 and 2
        // get the ids 0xE800 and 0xE802.
        if (!popup) continue;
        const std::u16string label =
            get_MenuString(menu, static_cast<UINT>(pos), MF_BYPOSITION).value_or(u"");
        const int id = kDialogMenuFirstId + pos;
        auto* button = new wxButton(window, WxIds::to_Wx(id), to_Wx(label), wxDefaultPosition, wxDefaultSize,
                                    wxBU_EXACTFIT | wxBORDER_NONE);
        WindowInfo info;
        info.id = id;
        info.className = u"Button";
        register_Window(button, info);
        const HWND owner = dialog.hwnd();
        // Handled here: the dialog's own button handling must not see the strip.
        button->Bind(wxEVT_BUTTON, [button, popup, owner](wxCommandEvent&) {
            const wxPoint at = button->ClientToScreen(wxPoint(0, button->GetSize().y));
            TrackPopupMenu(popup, TPM_LEFTALIGN, at.x, at.y, 0, owner, nullptr);
        });
        strip->Add(button, 0, wxALL, 2);
    }
    // The menu lives as long as the window.
    window->Bind(wxEVT_DESTROY, [window, menu](wxWindowDestroyEvent& event) {
        // Destroy events of child windows travel up to here as well; without this test the first
        // child to go would take the menu with it.
        if (event.GetEventObject() == window) DestroyMenu(menu);
        event.Skip();
    });
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(strip, 0, wxEXPAND);
    column->Add(new wxStaticLine(window), 0, wxEXPAND | wxBOTTOM, 4);
    if (wxSizer* body = window->GetSizer()) {
        // Detached without being deleted: otherwise SetSizer(column) below would delete body while
        // column holds it.
        window->SetSizer(nullptr, false);
        column->Add(body, 1, wxEXPAND);
    }
    window->SetSizer(column);
    window->Layout();
    window->Fit();
    return true;
}

}  // namespace ui
