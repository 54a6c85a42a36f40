// The pixels of a device-independent bitmap block (header, colour table, rows bottom row first) as a
// true-colour image in top-down order, four bytes a pixel: red, green, blue and a fourth byte.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

namespace pixelon {

class CRgbImg;

// A new image (NewRgbImg) from the block, or null when the block is short, malformed or the image cannot be
// made. Bit counts other than 1, 8, 24 and 32 give an image whose rows are not filled.
CRgbImg* image_FromDib(const BYTE* block, std::size_t size);

}  // namespace pixelon
