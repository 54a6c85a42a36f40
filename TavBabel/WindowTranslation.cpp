/*
 * Publishes the window and menu functions as one constant table, so a caller needs to look up a
 * single exported name.
 */
#include "TavBabel/WindowTranslation.h"

#include "platform/ui/menus/Menus.h"

namespace {

bool is_Menu(HMENU menu) {
    return ui::IsMenu(menu);
}

constexpr babel::WindowTranslation kTable{&babel::translate_Controls, &is_Menu, &babel::translate_MenuItems};

}  // namespace

extern "C" TAV_EXPORT const babel::WindowTranslation* TavBabelWindowTranslation() {
    return &kTable;
}
