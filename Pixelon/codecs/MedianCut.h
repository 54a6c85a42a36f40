// Reduces 32-bit top-down RGBA rows to at most count colours: the palette by median cut over a
// 5-bit-per-channel histogram, the pixels mapped to it with Floyd-Steinberg error diffusion.
#pragma once

#include "Pixelon/pixels/Rows.h"

namespace pixelon {

// dst receives width indices per row; palette receives count entries (red low, fourth byte 255), those beyond
// the colours found opaque black. count lies in 1..256. False for null arguments, a count out of range or
// memory that cannot be had. An empty image only writes the palette.
bool quantize_Rows(Rows dst, Rows src, int width, int height, DWORD* palette, int count);

}  // namespace pixelon
