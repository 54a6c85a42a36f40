// A push button with an icon that drops down a menu of the module's resources. Before the menu opens, each
// item's state is asked of the button's parent window (commands nobody handles are disabled); the chosen
// command goes to the parent as WM_COMMAND. The menu is loaded at the first drop-down and kept.
#pragma once

#include <wx/bmpbndl.h>

#include "TavControls/ControlWindow.h"
#include "platform/win/export.h"

class wxButton;

class CTavMenuButton : public CTavWnd {
    TAV_DECLARE_DYNAMIC(CTavMenuButton)
public:
    TAV_EXPORT CTavMenuButton();
    TAV_EXPORT ~CTavMenuButton() override;

    // The button window, with an optional text beside the icon.
    TAV_EXPORT bool Create(wxWindow* parent, int id, const RECT& rect, std::u16string_view text = {});

    // The menu resource (its first sub-menu drops down) and the icon, which the button takes and destroys.
    TAV_EXPORT void Init(UINT menuId, HICON icon);
    // The icon of that module at the medium icon size.
    TAV_EXPORT void Init(UINT menuId, HMODULE module, DWORD iconId);

    // A press: load the menu once, update it against the parent, drop it down, send the choice.
    TAV_EXPORT virtual void OnShowMenu();
    // The same drop-down as a press; the point is not used.
    TAV_EXPORT void TrackContextMenu(const wxPoint& point);
    // The command update of every item against the target's route, unhandled commands disabled; sub-menus
    // are walked too. A null menu walks nothing.
    TAV_EXPORT static void OnCommandUI(HMENU parentMenu, HMENU menu, HWND target);
    TAV_EXPORT static void OnCommandUI(HMENU menu, HWND target) { OnCommandUI(nullptr, menu, target); }
    // Called once after the menu is loaded; the dialog library translates the texts here.
    TAV_EXPORT virtual void TranslateMenu(HMENU menu);

    HMENU get_Menu() const { return menu_; }
    UINT get_MenuId() const { return menuId_; }

private:
    void load_Menu();

    HMENU menu_ = nullptr;
    UINT menuId_ = static_cast<UINT>(-1);
    HMENU shown_ = nullptr;  // the loaded menu's first sub-menu
    wxBitmapBundle image_;
};

// The library's menu manager: one instance, no operations of its own.
class CTavMenuManager : public CObject {
    TAV_DECLARE_DYNAMIC(CTavMenuManager)
public:
    TAV_EXPORT CTavMenuManager();
    TAV_EXPORT ~CTavMenuManager() override;
    TAV_EXPORT static CTavMenuManager* GetMenuManager();
};
