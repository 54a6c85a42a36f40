// The small menu button of the chooser and the configuration window: a push button showing the library's
// menu icons (the toolkit's drop-down arrow where the library has none), and the point at which its menu
// opens.
#pragma once

#include "platform/win/types.h"

namespace node {

inline constexpr UINT kMenuIcon = 8999, kMenuIconHovered = 9000;

// Gives the dialog's button the menu button's images.
void setup_MenuButton(HWND dialog, int id);
// The lower left corner of the dialog's control in screen coordinates.
POINT menu_Point(HWND dialog, int id);

}  // namespace node
