// Menu and accelerator tables of a module, declared in C++ and found by (module, id) like string tables.
//
//     constexpr res::MenuItem kFile[] = {{57600, u"&Neu\tStrg+N"}, {0, {}, MF_SEPARATOR}, {57665,
//     u"&Beenden"}}; RES_MENU(8942, {0, u"0x300e", 0, kFile}, {0, u"0x3012", 0, kHelp});
//     RES_ACCELERATORS(9043, {FCONTROL, 'D', 8041}, {0, VK_ESCAPE, 2});
//
// Texts stay as the resource holds them ("&Neu\tStrg+N", a popup named by a text id "0x300e"); what the
// screen shows is decided where menus are built. Tables are static data of their module and are not copied.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/resources/resources.h"
#include "platform/win/types.h"

// Menu item flags, with the Win32 values.
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_BITMAP = 0x0004;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_MENUBARBREAK = 0x0020;
inline constexpr UINT MF_MENUBREAK = 0x0040;
inline constexpr UINT MF_HILITE = 0x0080;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_RADIOCHECK = 0x0200;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_DEFAULT = 0x1000;

// Accelerator modifiers, with the Win32 values; keys are always virtual keys.
inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

namespace res {

// One item of a menu table. An item with sub-items is a popup (MF_POPUP may be given for an empty one).
struct MenuItem {
    UINT id = 0;  // command id; 0 for separators and popups
    std::u16string_view text;
    UINT flags = 0;  // MF_SEPARATOR, MF_GRAYED, MF_CHECKED...
    std::span<const MenuItem> sub = {};

    constexpr bool is_Popup() const { return !sub.empty() || (flags & MF_POPUP) != 0; }
};

struct MenuTable {
    UINT id;
    std::span<const MenuItem> items;
};

struct AccelEntry {
    BYTE mods;  // FCONTROL, FSHIFT, FALT
    WORD vk;
    WORD cmd;
};

struct AccelTableData {
    UINT id;
    std::span<const AccelEntry> keys;
};

// Registers a table with the module that holds this object, for as long as the object lives.
class CMenuResources {
public:
    explicit CMenuResources(const MenuTable& menu);
    explicit CMenuResources(const AccelTableData& accelerators);
    ~CMenuResources();
    CMenuResources(const CMenuResources&) = delete;
    CMenuResources& operator=(const CMenuResources&) = delete;

    HMODULE get_Module() const { return module_; }

private:
    HMODULE module_;
    MenuTable menu_{};
    AccelTableData accelerators_{};
};

// The module's table with that id (a null module is the main program); null with the last error
// ERROR_RESOURCE_DATA_NOT_FOUND (no such tables in the module) or ERROR_RESOURCE_NAME_NOT_FOUND. Among
// tables of one id the one registered first is found.
const MenuTable* find_Menu(HMODULE module, UINT id);
const AccelTableData* find_Accelerators(HMODULE module, UINT id);
// Every menu of a module, by id; and the modules that have menus (for tools that walk every text).
std::vector<const MenuTable*> list_Menus(HMODULE module);
std::vector<HMODULE> menu_Modules();

}  // namespace res

#define TAV_RES_MENU(n, menuId, ...)                                                           \
    namespace {                                                                                \
    constexpr res::MenuItem TAV_RES_CONCAT(tav_menu_, n)[] = {__VA_ARGS__};                    \
    const res::CMenuResources TAV_RES_CONCAT(tav_menu_registration_, n){                       \
        res::MenuTable{menuId, std::span<const res::MenuItem>(TAV_RES_CONCAT(tav_menu_, n))}}; \
    }
// A module's menu by id, its top-level items given here; at namespace scope.
#define RES_MENU(menuId, ...) TAV_RES_MENU(__COUNTER__, menuId, __VA_ARGS__)

#define TAV_RES_ACCELERATORS(n, tableId, ...)                                                        \
    namespace {                                                                                      \
    constexpr res::AccelEntry TAV_RES_CONCAT(tav_accelerators_, n)[] = {__VA_ARGS__};                \
    const res::CMenuResources TAV_RES_CONCAT(tav_accelerators_registration_, n){res::AccelTableData{ \
        tableId, std::span<const res::AccelEntry>(TAV_RES_CONCAT(tav_accelerators_, n))}};           \
    }
// A module's accelerator table by id: {modifiers, virtual key, command}...; at namespace scope.
#define RES_ACCELERATORS(tableId, ...) TAV_RES_ACCELERATORS(__COUNTER__, tableId, __VA_ARGS__)
