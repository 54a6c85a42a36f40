/*
 * Keeps the menus in one process-wide table from handle to model and carries out the handle-based
 * calls on them. Calls that name an existing item go through locate, which finds the model and
 * position or sets the last error; changes then go through the model, which passes them on to the
 * toolkit menus. A popup entry holds only its sub-menu's handle, which may turn out dead when
 * looked up. New entries are checked so that no menu can open itself, which lets the recursive
 * walks end.
 */
#include "platform/ui/menus/Menus.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/com/hresult.h"
#include "platform/ui/menus/MenuModel.h"
#include "platform/win/error.h"

namespace ui {

namespace {

// Live menus by handle. Handles count up and are never reused, not even after the count runs out (then
// no menu can be made any more).
class MenuHandles {
public:
    static MenuHandles& instance() {
        static MenuHandles handles;
        return handles;
    }

    HMENU add(bool bar) {
        std::lock_guard lock(mutex_);
        // The count is raised before use, so the first handle is 1. Past the maximum it would wrap
        // to 0, the key of no menu, and then give out old handles again.
        if (last_ == std::numeric_limits<std::uint32_t>::max()) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        ++last_;
        live_.emplace(last_, std::make_unique<MenuModel>(bar));
        return reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(last_));
    }

    MenuModel* find(HMENU menu) {
        std::lock_guard lock(mutex_);
        auto it = live_.find(key_Of(menu));
        return it == live_.end() ? nullptr : it->second.get();
    }

    // Hands the model over instead of destroying it here, so the lock is free again when
    // DestroyMenu goes on to take the sub-menus; the mutex is not recursive.
    std::unique_ptr<MenuModel> take(HMENU menu) {
        std::lock_guard lock(mutex_);
        auto it = live_.find(key_Of(menu));
        if (it == live_.end()) return nullptr;
        std::unique_ptr<MenuModel> model = std::move(it->second);
        live_.erase(it);
        return model;
    }

private:
    // A value wider than 32 bits becomes 0, which is never live. Cutting it down instead would let
    // 0x100000001 pass for handle 1.
    static std::uint32_t key_Of(HMENU menu) {
        const auto value = reinterpret_cast<std::uintptr_t>(menu);
        return value > std::numeric_limits<std::uint32_t>::max() ? 0 : static_cast<std::uint32_t>(value);
    }

    std::mutex mutex_;
    std::unordered_map<std::uint32_t, std::unique_ptr<MenuModel>> live_;
    std::uint32_t last_ = 0;
};

// The bits an entry keeps. MF_BYPOSITION is masked off because it tells how an item was named, not
// what the item is.
constexpr UINT kItemFlags = MF_GRAYED | MF_DISABLED | MF_BITMAP | MF_CHECKED | MF_POPUP | MF_MENUBARBREAK |
                            MF_MENUBREAK | MF_HILITE | MF_OWNERDRAW | MF_RADIOCHECK | MF_SEPARATOR |
                            MF_DEFAULT;

MenuModel* live_Model(HMENU menu) {
    MenuModel* model = MenuHandles::instance().find(menu);
    if (!model) SetLastError(ERROR_INVALID_MENU_HANDLE);
    return model;
}

// An item: the menu that holds it (handle and model) and its position there.
struct Place {
    HMENU handle;
    MenuModel* menu;
    int pos;
};

// Searches in item order and enters each popup as it is met, so a match inside an earlier popup
// wins over a later one at this level. For a match in a sub-menu the place names that sub-menu,
// not the menu the search began in. A popup whose sub-menu is dead is passed over.
std::optional<Place> find_Command(HMENU handle, MenuModel& menu, UINT id) {
    for (int pos = 0; pos < menu.count(); ++pos) {
        const MenuEntry& entry = menu.at(pos);
        if (entry.is_Popup()) {
            if (MenuModel* sub = MenuHandles::instance().find(entry.sub))
                if (auto found = find_Command(entry.sub, *sub, id)) return found;
        } else if (!entry.is_Separator() && entry.id == id) {
            return Place{handle, &menu, pos};
        }
    }
    return std::nullopt;
}

std::optional<Place> locate(HMENU menu, UINT item, UINT flags) {
    MenuModel* model = live_Model(menu);
    if (!model) return std::nullopt;
    std::optional<Place> place;
    if (flags & MF_BYPOSITION) {
        if (item < static_cast<UINT>(model->count())) place = Place{menu, model, static_cast<int>(item)};
    } else {
        place = find_Command(menu, *model, item);
    }
    if (!place) SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return place;
}

// Whether `target` is `from` or a menu that `from`'s popups open, at any depth.
bool reaches(HMENU from, HMENU target) {
    if (from == target) return true;
    MenuModel* model = MenuHandles::instance().find(from);
    if (!model) return false;
    for (int pos = 0; pos < model->count(); ++pos)
        if (model->at(pos).is_Popup() && reaches(model->at(pos).sub, target)) return true;
    return false;
}

// The item the flags, id and text describe, to be placed in `parent`; nullopt (with the last error) when a
// popup's sub-menu is no menu or would open `parent` again.
std::optional<MenuEntry> make_Entry(HMENU parent, UINT flags, UINT_PTR id, LPCWSTR text) {
    MenuEntry entry;
    entry.flags = flags & kItemFlags;
    if (entry.is_Popup()) {
        entry.sub = reinterpret_cast<HMENU>(id);
        // Walks down from the new sub-menu. If A opens B, putting A into B is refused, since A
        // reaches B; such a loop would make the recursive searches run without end.
        if (!MenuHandles::instance().find(entry.sub) || reaches(entry.sub, parent)) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return std::nullopt;
        }
    } else {
        entry.id = static_cast<UINT>(id);
    }
    // Separators, bitmaps and owner-drawn items carry no text; their pointer is not one.
    if (text && (entry.flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) == 0) entry.text = text;
    return entry;
}

HMENU build(std::span<const res::MenuItem> items, bool bar) {
    HMENU menu = MenuHandles::instance().add(bar);
    if (!menu) return nullptr;
    // The reference stays good while the recursion below adds more menus: the table may move its
    // pointers, but not the models they own.
    MenuModel& model = *MenuHandles::instance().find(menu);
    for (const res::MenuItem& item : items) {
        MenuEntry entry{item.id, std::u16string(item.text), item.flags & kItemFlags, nullptr};
        if (item.is_Popup()) {
            entry.id = 0;
            entry.flags |= MF_POPUP;
            entry.sub = build(item.sub, false);
            if (!entry.sub) {
                // Takes the sub-menus built so far with it, since their popups are already in the
                // model.
                DestroyMenu(menu);
                return nullptr;
            }
        }
        model.insert(model.count(), std::move(entry));
    }
    return menu;
}

BOOL remove_Item(HMENU menu, UINT item, UINT flags, bool destroySub) {
    auto place = locate(menu, item, flags);
    if (!place) return FALSE;
    MenuEntry old = place->menu->erase(place->pos);
    if (destroySub && old.is_Popup()) DestroyMenu(old.sub);
    return TRUE;
}

// Sets the bits of `mask` in the item's flags to those of `value`; the previous bits, or (DWORD)-1.
DWORD change_Flags(HMENU menu, UINT item, UINT flags, UINT mask, UINT value) {
    auto place = locate(menu, item, flags);
    if (!place) return static_cast<DWORD>(-1);
    MenuEntry entry = place->menu->at(place->pos);
    const DWORD previous = entry.flags & mask;
    // An unchanged state is not written back, which spares the mirrors a call. Graying an enabled
    // item compares previous 0 with MF_GRAYED, so the entry is replaced and 0 returned.
    if (previous != (value & mask)) {
        entry.flags = (entry.flags & ~mask) | (value & mask);
        place->menu->replace(place->pos, std::move(entry));
    }
    return previous;
}

}  // namespace

MenuModel* model_Of(HMENU menu) {
    return MenuHandles::instance().find(menu);
}

HMENU LoadMenu(HMODULE module, UINT id) {
    const res::MenuTable* table = res::find_Menu(module, id);
    return table ? build(table->items, true) : nullptr;
}

HMENU CreateMenu() {
    return MenuHandles::instance().add(true);
}

HMENU CreatePopupMenu() {
    return MenuHandles::instance().add(false);
}

// The menu leaves the table before its sub-menus are visited. A sub-menu opened by two popups is
// destroyed at the first; the second call finds no such handle and its FALSE is ignored.
BOOL DestroyMenu(HMENU menu) {
    std::unique_ptr<MenuModel> model = MenuHandles::instance().take(menu);
    if (!model) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    for (int pos = 0; pos < model->count(); ++pos)
        if (model->at(pos).is_Popup()) DestroyMenu(model->at(pos).sub);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return MenuHandles::instance().find(menu) ? TRUE : FALSE;
}

int GetMenuItemCount(HMENU menu) {
    MenuModel* model = live_Model(menu);
    return model ? model->count() : -1;
}

UINT GetMenuItemID(HMENU menu, int pos) {
    // A negative position turns into a huge unsigned one and is refused by locate, so at(pos)
    // below is reached only with a valid index.
    auto place = locate(menu, static_cast<UINT>(pos), MF_BYPOSITION);
    if (!place || place->menu->at(pos).is_Popup()) return static_cast<UINT>(-1);
    return place->menu->at(pos).is_Separator() ? 0 : place->menu->at(pos).id;
}

HMENU GetSubMenu(HMENU menu, int pos) {
    auto place = locate(menu, static_cast<UINT>(pos), MF_BYPOSITION);
    return place && place->menu->at(pos).is_Popup() ? place->menu->at(pos).sub : nullptr;
}

std::optional<std::u16string> get_MenuString(HMENU menu, UINT item, UINT flags) {
    auto place = locate(menu, item, flags);
    if (!place) return std::nullopt;
    return place->menu->at(place->pos).text;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int max, UINT flags) {
    auto text = get_MenuString(menu, item, flags);
    if (!text) return 0;
    if (!buffer) return static_cast<int>(text->size());
    if (max <= 0) return 0;
    // max is at least 1 here, so max - 1 cannot wrap. With max 5 the text "Open all" gives "Open",
    // the terminator at index 4 and a return of 4.
    const std::size_t count = std::min(text->size(), static_cast<std::size_t>(max - 1));
    text->copy(buffer, count);
    buffer[count] = u'\0';
    return static_cast<int>(count);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    auto place = locate(menu, item, flags);
    if (!place) return static_cast<UINT>(-1);
    const MenuEntry& entry = place->menu->at(place->pos);
    if (!entry.is_Popup()) return entry.flags;
    // A dead sub-menu reports -1 items, taken as 0. The count is capped at 255 to fit its byte:
    // three items and plain MF_POPUP (0x10) give 0x310.
    const int count = std::max(GetMenuItemCount(entry.sub), 0);
    return (entry.flags & 0xFFu) | (static_cast<UINT>(std::min(count, 0xFF)) << 8);
}

BOOL InsertMenuW(HMENU menu, UINT item, UINT flags, UINT_PTR id, LPCWSTR text) {
    MenuModel* model = live_Model(menu);
    if (!model) return FALSE;
    // By command the item goes beside that command, into the menu that holds it.
    Place place{menu, model, model->count()};
    if (flags & MF_BYPOSITION) {
        if (item < static_cast<UINT>(model->count())) place.pos = static_cast<int>(item);
    } else {
        auto found = locate(menu, item, flags);
        if (!found) return FALSE;
        place = *found;
    }
    auto entry = make_Entry(place.handle, flags, id, text);
    if (!entry) return FALSE;
    place.menu->insert(place.pos, std::move(*entry));
    return TRUE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
    // As an unsigned position -1 is past any end, so the insert keeps its default place after the
    // last item.
    return InsertMenuW(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, id, text);
}

BOOL ModifyMenuW(HMENU menu, UINT item, UINT flags, UINT_PTR id, LPCWSTR text) {
    auto place = locate(menu, item, flags);
    if (!place) return FALSE;
    auto entry = make_Entry(place->handle, flags, id, text);
    if (!entry) return FALSE;
    const MenuEntry& old = place->menu->at(place->pos);
    // Worked out before the replace, since `old` refers to the very entry that it overwrites. A
    // new item that is no popup has a null sub, so the old sub-menu goes.
    HMENU oldSub = old.is_Popup() && old.sub != entry->sub ? old.sub : nullptr;
    place->menu->replace(place->pos, std::move(*entry));
    if (oldSub) DestroyMenu(oldSub);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
    return remove_Item(menu, item, flags, true);
}

BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) {
    return remove_Item(menu, item, flags, false);
}

DWORD EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    // The one argument serves twice: its MF_BYPOSITION bit says how the item is named, its state
    // bits are the new value. MF_ENABLED is 0 and so clears both bits.
    return change_Flags(menu, item, enable, MF_GRAYED | MF_DISABLED, enable);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    return change_Flags(menu, item, check, MF_CHECKED, check);
}

}  // namespace ui
