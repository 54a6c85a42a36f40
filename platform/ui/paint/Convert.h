// gdi objects as wx objects, for controls that take wx images and fonts.
#pragma once

#include <wx/bitmap.h>
#include <wx/font.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/icon.h"

namespace ui {

// The icon's pixels with their transparency; an invalid bitmap for a null or unknown icon.
wxBitmap to_Bitmap(HICON icon);
// The bitmap's pixels, opaque; an invalid bitmap for a null or unknown bitmap.
wxBitmap to_Bitmap(HBITMAP bitmap);
// The font of the same face, size (as gdi measures it, at the display's resolution), weight and style; an
// invalid font for a null or unknown font.
wxFont to_Font(HFONT font);

}  // namespace ui
