/*
 * Leaves the navigation page's control as it is, ignoring both arguments.
 */
#include "Quivet/frame/NavigationPage.h"

namespace quivet {

void fill_NavigationPage(CMainFrame&, HWND) {}

}  // namespace quivet
