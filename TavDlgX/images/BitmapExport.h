// Writing a window bitmap to an image file, optionally smoothed: the caller renders its window into a bitmap
// twice as large plus 3 pixels each way (oversize), and the bitmap is reduced by 2 with a 5 × 5 binomial
// filter, which gives an anti-aliased picture of the window's size.
#pragma once

#include "platform/gdi/gdi_types.h"
#include "platform/win/types.h"

namespace bitmapexport {

// 2 n + 3 when smoothing, else n.
int oversize(int n, bool smooth);
// (n - 3) / 2 when smoothing, else n.
unsigned undersize(int n, bool smooth);
// One output pixel from the 5 × 5 block at the column of five consecutive rows: each colour byte weighted
// 1 4 6 4 1 along both axes (256 in all); the top byte is 0.
DWORD smooth_Pixel(int column, const DWORD* const* rows);
// The bitmap's pixels as 32-bit values (blue in the low byte), reduced when smoothing; the rows top first
// when flip is set, else bottom first as the bitmap's bits stand. The destination holds undersize(width) ×
// undersize(height) pixels. False when the bitmap cannot be read.
bool read_Bitmap(DWORD* destination, HBITMAP bitmap, bool smooth, bool flip);
// Writes the bitmap (smoothed when asked) to the file, its format chosen by the extension; the write's
// success.
bool save_Bitmap(const char16_t* path, HBITMAP bitmap, bool smooth);

}  // namespace bitmapexport
