// What the menu tests compare: a menu as lines ("57600 &Neu\tStrg+N", "-", "popup 0x3013 (1)", with
// " grayed" and " checked"), and a built wx menu against its menu, item by item and into sub-menus.
#pragma once

#include <string>
#include <vector>

#include "platform/win/types.h"

class wxMenu;

namespace uitest {

std::vector<std::string> lines_Of(HMENU menu);
// Adds a test failure for each difference; the label of a command is its text before the tab, and no
// label holds "Strg".
void expect_Built(HMENU menu, wxMenu* built);

}  // namespace uitest
