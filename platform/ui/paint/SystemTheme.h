// gdi's metrics, system colours and GUI font from wx. ui::App installs the theme once the toolkit runs and
// removes it before wx shuts down; a program with a wxApp of its own calls these itself.
#pragma once

namespace ui {

void install_SystemTheme();
void remove_SystemTheme();

}  // namespace ui
