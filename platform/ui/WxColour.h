#pragma once

#include <wx/colour.h>

#include "platform/win/types.h"

namespace ui {

// A Windows colour (0x00BBGGRR) as the toolkit's colour; the high byte is not part of the colour.
inline wxColour wx_Colour(COLORREF colour) {
    return wxColour(static_cast<unsigned long>(colour & 0xFFFFFF));
}

}  // namespace ui
