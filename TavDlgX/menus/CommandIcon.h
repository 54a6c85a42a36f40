// The image of a command, as the menus show it beside the command, made into an icon.
#pragma once

#include "platform/gdi/icon.h"
#include "platform/win/types.h"

namespace tavdlgx {

// The side of the images the menus show.
inline constexpr int kMenuImageSize = 16;

// The icon of the command's image at the menus' image size, made on first use and shared like a loaded icon
// (DestroyIcon leaves it); null when the command has no image.
HICON command_Icon(UINT command);

}  // namespace tavdlgx
