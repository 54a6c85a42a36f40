/*
 * Runs a button that drops down a menu from the resources. Init sets the menu number and image,
 * before or after Create; a press, which arrives as the button's own command, goes to OnShowMenu.
 * That loads the menu if there is none yet, refreshes the item states from the parent, shows the
 * first sub-menu and sends the chosen command to the parent. The whole loaded menu belongs to the
 * button until its destructor.
 */
#include "TavControls/MenuButton.h"

#include <wx/button.h>

#include <sstream>

#include "TavControls/ControlMetrics.h"
#include "TavControls/ControlsLog.h"
#include "platform/resources/dialogs.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/WxText.h"
#include "platform/ui/images/Icons.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/menus/PopupMenu.h"
#include "platform/ui/messages.h"
#include "platform/win/error.h"
#include "platform/win/module.h"

TAV_IMPLEMENT_DYNAMIC(CTavMenuButton, CTavWnd)
TAV_IMPLEMENT_DYNAMIC(CTavMenuManager, CObject)

namespace {

void log_Scope(const char* method) {
    const auto& logger = controls::controls_Logger();
    // The level is tested first, so no context text is built while debug logging is off.
    if (logger->isDebugEnabled()) {
        TAV_LOG_DEBUG(logger, CLogContext(method, __FILE__, __LINE__).get_Text());
    }
}

}  // namespace

CTavMenuButton::CTavMenuButton() {
    log_Scope("CTavMenuButton::CTavMenuButton");
}

CTavMenuButton::~CTavMenuButton() {
    log_Scope("CTavMenuButton::~CTavMenuButton");
    if (menu_) ui::DestroyMenu(menu_);
}

bool CTavMenuButton::Create(wxWindow* parent, int id, const RECT& rect, std::u16string_view text) {
    auto* button = new wxButton();
    const wxSize size(rect.right - rect.left, rect.bottom - rect.top);
    const bool made = button->Create(parent, ui::WxIds::to_Wx(id), ui::to_Wx(text), wxDefaultPosition, size,
                                     text.empty() ? wxBU_EXACTFIT : 0);
    ui::WindowInfo info;
    info.id = id;
    info.className = u"Button";
    info.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    if (!take(button, made, info)) return false;
    // Covers an Init that came before Create; the image is set before the sizing below so that the
    // best size can count it.
    if (image_.IsOk()) button->SetBitmap(image_);
    controls::set_DefaultSize(button, rect);
    commands().on(static_cast<UINT>(id), [this] { OnShowMenu(); });
    return true;
}

void CTavMenuButton::Init(UINT menuId, HICON icon) {
    menuId_ = menuId;
    // A null icon leaves an earlier image in place.
    if (wxBitmap bitmap = controls::take_Icon(icon); bitmap.IsOk()) image_ = wxBitmapBundle(bitmap);
    if (auto* button = static_cast<wxButton*>(wx()); button && image_.IsOk()) button->SetBitmap(image_);
}

void CTavMenuButton::Init(UINT menuId, HMODULE module, DWORD iconId) {
    menuId_ = menuId;
    const SIZE& medium = controls::get_ControlMetrics().mediumIcon;
    // Only the low word of iconId is the resource number.
    image_ = ui::LoadIcon(module, static_cast<int>(LOWORD(iconId)), medium.cx);
    if (auto* button = static_cast<wxButton*>(wx()); button && image_.IsOk()) button->SetBitmap(image_);
}

void CTavMenuButton::load_Menu() {
    const auto& logger = controls::controls_Logger();
    const CLogContext scope("CTavMenuButton::OnShowMenu", __FILE__, __LINE__);
    if (logger->isDebugEnabled()) {
        std::ostringstream text;
        text << scope.get_Text() << " Displaying menu " << menuId_;
        TAV_LOG_DEBUG(logger, text.str());
    }
    // The menu lies in the resources of the module that defines the button's class, else in the main
    // program's or this library's.
    const HMODULE modules[] = {win::get_ModuleOf(*reinterpret_cast<void* const*>(this)), nullptr,
                               win::this_Module()};
    // The first module that has the menu wins. The first candidate is found through the object's
    // virtual table pointer, so a derived class in another module is searched for in that module.
    for (HMODULE module : modules) {
        if ((menu_ = ui::LoadMenu(module, menuId_))) break;
    }
    // menu_ stays null here, so the next press tries to load again.
    if (!menu_) {
        tavlog::log_Failure(logger, scope, HRESULT_FROM_WIN32(GetLastError()), CLogLastError().get_Text());
        return;
    }
    TranslateMenu(menu_);
    // shown_ is a part of menu_ and is destroyed with it; it is null when the first item opens no
    // sub-menu, and then nothing drops down.
    shown_ = ui::GetSubMenu(menu_, 0);
}

void CTavMenuButton::OnShowMenu() {
    wxWindow* button = wx();
    wxWindow* parent = button ? button->GetParent() : nullptr;
    if (!parent) return;
    const HWND target = ui::hwnd_Of(parent);
    if (!menu_) load_Menu();
    // Done at every press, since the states may have changed since the last one; a menu that
    // failed to load is null and is passed over.
    OnCommandUI(menu_, target);
    if (!shown_) return;
    // The button's lower left corner in screen coordinates, so the menu opens right below it.
    const wxPoint at = button->ClientToScreen(wxPoint(0, button->GetSize().y));
    const UINT chosen = static_cast<UINT>(
        ui::TrackPopupMenu(shown_, TPM_LEFTALIGN | TPM_RETURNCMD, at.x, at.y, 0, hwnd(), nullptr));
    // With TPM_RETURNCMD the call returns the chosen id, or 0 when the menu was closed without a
    // choice.
    if (chosen != 0) ui::SendMessage(target, WM_COMMAND, chosen, 0);
}

void CTavMenuButton::TrackContextMenu(const wxPoint&) {
    OnShowMenu();
}

void CTavMenuButton::OnCommandUI(HMENU parentMenu, HMENU menu, HWND target) {
    (void)parentMenu;
    if (!menu) return;
    ui::Window* window = ui::object_Of(target);
    const int count = ui::GetMenuItemCount(menu);
    for (int pos = 0; pos < count; ++pos) {
        // A sub-menu has no command of its own: its items are updated, its own entry stays as it
        // is.
        if (HMENU sub = ui::GetSubMenu(menu, pos)) {
            OnCommandUI(menu, sub, target);
            continue;
        }
        const UINT id = ui::GetMenuItemID(menu, pos);
        // Separators have id 0, and -1 means there is no command at this position.
        if (id == 0 || id == static_cast<UINT>(-1)) continue;
        const ui::CmdUI state = window ? window->query_Command(id, true) : ui::CmdUI{id, false};
        ui::EnableMenuItem(menu, static_cast<UINT>(pos),
                           MF_BYPOSITION | (state.enabled ? MF_ENABLED : MF_GRAYED));
        // The check mark changes only if the handler set one; otherwise the mark from the resource
        // stays.
        if (state.checkSet) {
            ui::CheckMenuItem(menu, static_cast<UINT>(pos),
                              MF_BYPOSITION | (state.check ? MF_CHECKED : MF_UNCHECKED));
        }
    }
}

void CTavMenuButton::TranslateMenu(HMENU) {}

CTavMenuManager::CTavMenuManager() = default;
CTavMenuManager::~CTavMenuManager() = default;

CTavMenuManager* CTavMenuManager::GetMenuManager() {
    static CTavMenuManager manager;
    return &manager;
}
