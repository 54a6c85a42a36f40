// Reduces 32-bit top-down RGBA rows to at most 256 colours: 8-bit index rows and the palette they index.
// Images of 256 colours or fewer keep their colours exactly; a drawing whose 256 most frequent colours fill
// nearly all of it keeps those exactly and maps the blends of its edges to the nearest of them; others are
// mapped to a uniform 3-3-2 colour cube.
#pragma once

#include "Pixelon/pixels/Rows.h"

namespace pixelon {

// Fills indices (height rows of width bytes) and all 256 palette entries (red low, fourth byte 255).
void quantize_Colours(Rows rows, int width, int height, Rows indices, DWORD* palette);

}  // namespace pixelon
