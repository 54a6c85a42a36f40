// The menu of a source pane: its menu button (a hover button with a normal and a hot icon) drops the menu
// below its lower left corner, and a right click shows the same menu at the mouse; the chosen command
// reaches the pane.
#pragma once

#include "platform/win/types.h"

class CEditDlg;

namespace ui {
class CommandMap;
class DialogBuilder;
}  // namespace ui

namespace tavdlgx {

// The template's push button becomes a hover button.
void make_MenuButton(ui::DialogBuilder& builder, int buttonId);
// Sets the button's icons and menu and shows the menu on a right click.
void attach_PaneMenu(CEditDlg& pane, int buttonId, UINT menuId, int icon, int hotIcon);
// "&Kompakt" (16709) and "Erweitert" (16749) switch the compact sources mode on and off; the item of the
// current mode shows a check mark.
void add_ModeCommands(ui::CommandMap& map);

}  // namespace tavdlgx
