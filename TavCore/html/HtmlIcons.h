// The small icon pictures of an HTML export: an object's icon drawn on the window colour inside an etched
// frame and saved as a GIF file below the destination folder.
#pragma once

#include <string>

#include "platform/com/unknown.h"

namespace core {

// "icons/icon<id>.gif", relative to the destination folder.
std::u16string get_IconPath(LONG iconId);

// Draws the object's icon (IIconSource, else IDisplayImage) into a square of size × size pixels and saves
// it to the path, format by extension. S_OK when the file was written, else E_FAIL.
HRESULT write_IconPicture(IUnknown* object, const std::u16string& path, int size);

}  // namespace core
