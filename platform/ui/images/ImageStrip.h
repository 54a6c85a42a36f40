// The images of a bitmap resource cut into equal widths, as an image list takes them: a strip of small
// pictures side by side, one colour of it drawn as transparent.
#pragma once

#include <vector>

#include <wx/bitmap.h>

#include "platform/gdi/gdi_types.h"

namespace ui {

// The bitmap resource's smallest variant with `transparent` as its mask; !IsOk() when the module has no such
// bitmap or it cannot be decoded.
wxBitmap load_MaskedBitmap(HMODULE module, int bitmapId, COLORREF transparent);

// The strip's images `width` pixels wide, left to right, from its smallest variant; `transparent` becomes the
// mask. Empty when the module has no such bitmap, it cannot be decoded or `width` is not positive; a rest
// narrower than `width` at the right is left out.
std::vector<wxBitmap> load_ImageStrip(HMODULE module, int bitmapId, int width, COLORREF transparent);

}  // namespace ui
