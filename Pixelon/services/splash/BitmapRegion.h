// The shape of a picture: a region of every pixel whose colour lies outside a transparent colour's range.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"

namespace pixelon {

// Per channel a pixel is transparent from the colour's value up to that value plus the tolerance's (capped
// at 255); it must be so in red, green and blue.
struct TransparentRange {
    TransparentRange(COLORREF colour, COLORREF tolerance);
    bool contains(BYTE red, BYTE green, BYTE blue) const;

    BYTE low[3];
    BYTE high[3];  // red, green, blue
};

// Pixels as top-down rows of 0x00RRGGBB.
struct PicturePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The bitmap's pixels through a 32-bit copy; empty for a missing or empty bitmap.
PicturePixels read_BitmapPixels(HBITMAP bitmap);

// One rectangle per maximal run of pixels outside the range, one row high, rows from the top.
std::vector<RECT> opaque_Runs(const PicturePixels& picture, const TransparentRange& range);

// The union of the rectangles, built in batches of `batch` rectangles that are combined (null when there
// are none). The caller deletes the region.
HRGN region_FromRects(const std::vector<RECT>& rects, std::size_t batch = 2000);

// The region of the bitmap's pixels outside the range; null when the picture is wholly transparent.
HRGN make_BitmapRegion(HBITMAP bitmap, COLORREF transparent, COLORREF tolerance);

// The rectangles of a region (empty for null).
std::vector<RECT> region_Rects(HRGN region);

}  // namespace pixelon
