// A push button with an icon that drops down a menu of the module's resources. Before the menu opens, each
// item's state is asked of the button's parent window (commands nobody handles are disabled); the chosen
// command goes to the parent as WM_COMMAND. The menu is loaded at the first drop-down and kept.
#pragma once

#include <wx/bmpbndl.h>

#include "TavControls/ControlWindow.h"
#include "platform/win/export.h"

class wxButton;

class TAV_EXPORT CTavMenuButton : public CTavWnd {
    TAV_DECLARE_DYNAMIC(CTavMenuButton)
public:
    CTavMenuButton();
    ~CTavMenuButton() override;

    // The button window, with an optional text beside the icon.
    bool Create(wxWindow* parent, int id, const RECT& rect, std::u16string_view text = {});

    // The menu resource (its first sub-menu drops down) and the icon, which the button takes and destroys.
    void Init(UINT menuId, HICON icon);
    // The icon of that module at the medium icon size.
    void Init(UINT menuId, HMODULE module, DWORD iconId);

    // A press: load the menu once, update it against the parent, drop it down, send the choice.
    virtual void OnShowMenu();
    // The same drop-down as a press; the point is not used.
    void TrackContextMenu(const wxPoint& point);
    // The command update of every item against the target's route, unhandled commands disabled; sub-menus
    // are walked too. A null menu walks nothing.
    static void OnCommandUI(HMENU parentMenu, HMENU menu, HWND target);
    static void OnCommandUI(HMENU menu, HWND target) { OnCommandUI(nullptr, menu, target); }
    // Called once after the menu is loaded; the dialog library translates the texts here.
    virtual void TranslateMenu(HMENU menu);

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
class TAV_EXPORT CTavMenuManager : public CObject {
    TAV_DECLARE_DYNAMIC(CTavMenuManager)
public:
    CTavMenuManager();
    ~CTavMenuManager() override;
    static CTavMenuManager* GetMenuManager();
};
