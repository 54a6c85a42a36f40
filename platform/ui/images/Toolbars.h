// The images of a toolbar resource: its table (platform/resources/toolbars.h) cut out of its PNG strips.
#pragma once

#include <wx/bmpbndl.h>

#include <utility>
#include <vector>

#include "platform/win/types.h"

namespace ui {

// Each button of the toolbar with its image, in button order (separators are left out), with every strip
// size in the bundle. Empty when the module has no such toolbar; a button without a strip image (the strip is
// too short) gets an image that is not IsOk().
std::vector<std::pair<int, wxBitmapBundle>> load_ToolbarImages(HMODULE module, int toolbarId);

}  // namespace ui
