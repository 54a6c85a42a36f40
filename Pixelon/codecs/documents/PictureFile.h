// A picture file read whole, for the document handlers' thumbnails and icons.
#pragma once

#include <string>

#include "Pixelon/pixels/Rows.h"

namespace pixelon {

// The file's pixels as 32-bit rows (red, green, blue, alpha) and its size; false when no codec reads it.
bool read_PictureFile(const std::u16string& path, RowsHolder& rows, int* width, int* height);
// The same for a PNG icon, keeping its transparency (the PNG codec reads pictures opaque).
bool read_IconFile(const std::u16string& path, RowsHolder& rows, int* width, int* height);

}  // namespace pixelon
