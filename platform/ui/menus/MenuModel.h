// What a menu handle stands for: its items by position, each a command, a separator or a popup that opens
// another menu by handle. Built toolkit menus hear every change through their mirrors.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/resources/menus.h"
#include "platform/win/types.h"

namespace ui {

struct MenuEntry {
    UINT id = 0;  // command id; 0 for separators and popups
    std::u16string text;
    UINT flags = 0;  // MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_RADIOCHECK...
    HMENU sub = nullptr;

    bool is_Popup() const { return (flags & MF_POPUP) != 0; }
    bool is_Separator() const { return (flags & MF_SEPARATOR) != 0; }
    bool is_Enabled() const { return (flags & (MF_GRAYED | MF_DISABLED)) == 0; }
    bool is_Checked() const { return (flags & MF_CHECKED) != 0; }
};

// A built toolkit menu that follows a model. `old` is the entry as it was before the change.
class MenuMirror {
public:
    virtual ~MenuMirror() = default;
    // False once the toolkit menu is gone; the model then drops the mirror.
    virtual bool alive() const = 0;
    virtual void inserted(int pos) = 0;
    virtual void removed(int pos, const MenuEntry& old) = 0;
    virtual void changed(int pos, const MenuEntry& old) = 0;
};

class MenuModel {
public:
    explicit MenuModel(bool bar) : bar_(bar) {}
    MenuModel(const MenuModel&) = delete;
    MenuModel& operator=(const MenuModel&) = delete;

    // A menu bar (CreateMenu, a loaded menu) or a popup (CreatePopupMenu, a loaded menu's sub-menus).
    bool is_Bar() const { return bar_; }
    int count() const { return static_cast<int>(items_.size()); }
    const MenuEntry& at(int pos) const { return items_[static_cast<std::size_t>(pos)]; }
    // The position of the command at this level, or -1.
    int find(UINT id) const;

    // pos is within 0..count() for insert and 0..count()-1 for the rest.
    void insert(int pos, MenuEntry entry);
    MenuEntry erase(int pos);
    void replace(int pos, MenuEntry entry);

    void add_Mirror(std::unique_ptr<MenuMirror> mirror) { mirrors_.push_back(std::move(mirror)); }
    // The mirrors whose toolkit menu still exists.
    int mirror_Count();

private:
    template <class F>
    void notify(F&& call);

    bool bar_;
    std::vector<MenuEntry> items_;
    std::vector<std::unique_ptr<MenuMirror>> mirrors_;
};

}  // namespace ui
