/*
 * Keeps a menu's items in a vector and tells the mirrors after each change. The vector is changed
 * first, so a mirror reads the new state from the model and gets the replaced or removed entry
 * only as an argument.
 */
#include "platform/ui/menus/MenuModel.h"

#include <algorithm>
#include <utility>

namespace ui {

int MenuModel::find(UINT id) const {
    for (int pos = 0; pos < count(); ++pos)
        if (!at(pos).is_Popup() && !at(pos).is_Separator() && at(pos).id == id) return pos;
    return -1;
}

template <class F>
void MenuModel::notify(F&& call) {
    // Mirrors whose toolkit menu is gone are dropped before the calls, since the callbacks use
    // that menu without testing it.
    std::erase_if(mirrors_, [](const auto& mirror) { return !mirror->alive(); });
    // A mirror may build sub-menus, which adds mirrors to other models only.
    for (auto& mirror : mirrors_)
        call(*mirror);
}

void MenuModel::insert(int pos, MenuEntry entry) {
    items_.insert(items_.begin() + pos, std::move(entry));
    notify([pos](MenuMirror& mirror) { mirror.inserted(pos); });
}

MenuEntry MenuModel::erase(int pos) {
    MenuEntry old = std::move(items_[static_cast<std::size_t>(pos)]);
    items_.erase(items_.begin() + pos);
    notify([pos, &old](MenuMirror& mirror) { mirror.removed(pos, old); });
    return old;
}

void MenuModel::replace(int pos, MenuEntry entry) {
    MenuEntry old = std::exchange(items_[static_cast<std::size_t>(pos)], std::move(entry));
    notify([pos, &old](MenuMirror& mirror) { mirror.changed(pos, old); });
}

int MenuModel::mirror_Count() {
    std::erase_if(mirrors_, [](const auto& mirror) { return !mirror->alive(); });
    return static_cast<int>(mirrors_.size());
}

}  // namespace ui
