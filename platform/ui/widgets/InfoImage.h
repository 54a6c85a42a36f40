// The picture of an object's information for tips: its kind text in bold above its display text, on the
// info-tip colours, at a fixed width.
#pragma once

#include "platform/com/IObjectInfo.h"
#include "platform/gdi/IDisplayImage.h"

namespace ui {

// A picture of the information `width` pixels wide; E_INVALIDARG without information or width.
HRESULT create_DisplayImage(IDisplayImage** out, IObjectInfo* info, int width, int flags = 0);

}  // namespace ui
