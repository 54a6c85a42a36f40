// The pixels of a bitmap for the chart's bitmap export, plain or anti-aliased (each result pixel the
// (1, 4, 6, 4, 1)² weighted 5 × 5 block of the source at twice its position).
#pragma once

#include <vector>

#include "platform/gdi/gdi_types.h"

namespace TavGraph {

// The result size of an anti-aliased copy of n source pixels: (n - 3) >> 1, never below 0.
int antialiased_Size(int source);
// The source that an anti-aliased result of n pixels needs: 2n + 3.
int antialias_Source(int result);

// Copies the bitmap's pixels (32 bits) into `out`, rows bottom-up as stored, or top-down with `flip`;
// `width` and `height` receive the result's size. False when the bitmap cannot be read.
bool copy_Pixels(HBITMAP bitmap, std::vector<DWORD>& out, int& width, int& height, bool antialias, bool flip);

// The anti-aliased copy of rows of 32-bit pixels (row 0 first, in the order given).
std::vector<DWORD> antialias_Pixels(const DWORD* pixels, int width, int height, int& outWidth,
                                    int& outHeight);

}  // namespace TavGraph
