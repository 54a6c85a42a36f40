// Layout checks for tests: what a person would see as broken in a laid-out window.
#pragma once

#include <gtest/gtest.h>

class wxWindow;

namespace ui::testing {

// Checks the shown children of the window, and of the panels among them: no two siblings overlap (a group
// box may hold its siblings), none is smaller than its best size (but for controls whose content scrolls),
// none reaches outside its parent's client area. The failure lists every problem with the control ids.
::testing::AssertionResult check_Layout(wxWindow* window);

}  // namespace ui::testing
