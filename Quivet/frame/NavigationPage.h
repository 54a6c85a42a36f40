// The navigation bar's dialog page: where its content is made. The page's control (a Panelnub, id 8538)
// is empty until the views fill it.
#pragma once

#include "platform/win/types.h"

namespace quivet {

class CMainFrame;

// Creates the page's dialog inside the control; nothing yet.
void fill_NavigationPage(CMainFrame& frame, HWND control);

}  // namespace quivet
