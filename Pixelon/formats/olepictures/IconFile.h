// Icon files (.ico): a directory of images of several sizes, each a device-independent bitmap with its
// transparency mask or a complete PNG file. Only the largest image is decoded.
#pragma once

#include <cstddef>

#include "Pixelon/pixels/Rows.h"

namespace pixelon {

struct IconImage {
    int width = 0;
    int height = 0;
    // Top-down rows, red in the first byte, straight alpha in the fourth.
    RowsHolder rows;
};

// True when the bytes start like an icon file's directory.
bool is_IconFile(const BYTE* data, std::size_t size);
// The largest image of the file (by area, then colour depth); false when the file is damaged or holds an
// image format this reader does not know.
bool decode_Icon(const BYTE* data, std::size_t size, IconImage& out);

}  // namespace pixelon
