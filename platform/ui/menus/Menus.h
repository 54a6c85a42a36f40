// Menus by handle, as Win32 code uses them: load, create, read and change items by position or by
// command, destroy. A handle stands for a MenuModel; built toolkit menus (WxMenus.h) follow its changes.
//
// A handle is never given out twice in a process: once a menu is destroyed its handle is refused for
// good, so records kept by handle (a translation record, say) never mistake a later menu for it. Handles
// fit in 32 bits for records that keep them as 32-bit values. UI thread only, except IsMenu.
//
// Items are named by position (MF_BYPOSITION) or by command (MF_BYCOMMAND, the first item with that id in
// the menu or, depth first, its sub-menus). A popup item's id argument (MF_POPUP) is its sub-menu's handle.
#pragma once

#include <optional>
#include <string>

#include "platform/resources/menus.h"
#include "platform/win/types.h"

namespace ui {

class MenuModel;

// The model of a live handle, or null. Models of destroyed menus are gone.
MenuModel* model_Of(HMENU menu);

// The module's menu table as a new menu (a menu bar; its popups are popup menus); null with the last error
// of res::find_Menu.
HMENU LoadMenu(HMODULE module, UINT id);
HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and, depth first, the sub-menus its popups open.
BOOL DestroyMenu(HMENU menu);
// Any thread.
BOOL IsMenu(HMENU menu);

// -1 for a handle that is no menu.
int GetMenuItemCount(HMENU menu);
// The command at the position; 0 for a separator, (UINT)-1 for a popup or no item.
UINT GetMenuItemID(HMENU menu, int pos);
// The sub-menu of the popup at the position, or null.
HMENU GetSubMenu(HMENU menu, int pos);
// The item's whole text, any length ("&Neu\tStrg+N"); nullopt when there is no such item.
std::optional<std::u16string> get_MenuString(HMENU menu, UINT item, UINT flags);
// Copies at most max - 1 units and a terminator; with a null buffer, the text's length. 0 when there is no
// such item.
int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int max, UINT flags);
// The item's flags (MF_CHECKED, MF_GRAYED, MF_SEPARATOR...); for a popup the low byte holds the flags with
// MF_POPUP and the high byte the sub-menu's item count. (UINT)-1 when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

// Adds an item before `item` (by position, -1 or past the end appends; by command, before that command,
// in the menu that holds it). `flags`: MF_STRING, MF_SEPARATOR or MF_POPUP (id = the sub-menu's handle),
// with MF_GRAYED, MF_CHECKED... FALSE for a sub-menu that is no menu or would open one of its own parents.
BOOL InsertMenuW(HMENU menu, UINT item, UINT flags, UINT_PTR id, LPCWSTR text);
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text);
// Replaces the item; a popup's old sub-menu is destroyed unless the new item opens it too.
BOOL ModifyMenuW(HMENU menu, UINT item, UINT flags, UINT_PTR id, LPCWSTR text);
// Removes the item; DeleteMenu destroys a popup's sub-menu, RemoveMenu leaves it to the caller.
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
// MF_ENABLED, MF_GRAYED or MF_DISABLED; the previous state (MF_GRAYED | MF_DISABLED bits), or (DWORD)-1.
DWORD EnableMenuItem(HMENU menu, UINT item, UINT enable);
// MF_CHECKED or MF_UNCHECKED; the previous state, or (DWORD)-1.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);

}  // namespace ui
