// A toolbar of this library inside a dialog, put on the place of a hidden placeholder control: flat, its
// buttons from the toolbar resource (the toolkit's stock images where the library has none), each button's
// click the dialog's command of the button's id.
#pragma once

#include "platform/win/types.h"

class wxToolBar;

namespace node {

// The toolbar `toolbarId` with control id `controlId`, vertical or horizontal, on the placeholder's place
// (the placeholder stays hidden); null when the dialog has no window or the library no such toolbar.
wxToolBar* create_DialogToolbar(HWND dialog, int toolbarId, int controlId, int placeholderId, bool vertical);

}  // namespace node
