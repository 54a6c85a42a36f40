// Resource ids of the menu tests' fixtures (fixture_resources.cpp): the main program's frame menu, its keys
// and its toolbar, and the dialog library's keys.
#pragma once

namespace uitest {

inline constexpr unsigned kFrameMenu = 8942;
inline constexpr unsigned kDialogKeys = 9043;

}  // namespace uitest
