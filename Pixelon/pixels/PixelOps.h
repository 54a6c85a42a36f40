// Operations on pixel rows: resampling of 32-bit and 8-bit rows (box averaging when shrinking, bilinear
// when enlarging), inversion, per-channel contrast stretching and smoothing. The operations on 32-bit rows
// keep the fourth byte, except the resampling, which treats all four bytes alike.
#pragma once

#include "Pixelon/pixels/Rows.h"
#include "platform/win/export.h"

namespace pixelon {

// Resamples src into dst in 16.16 fixed-point steps of (srcSide − 1) / dstSide: when the source is at least
// as large in both directions every target pixel is the mean of its window of source pixels (neighbouring
// windows share their border), otherwise bilinear interpolation with weights that add up to 65536. False
// for null rows or a side below 1.
bool resample_Rows32(Rows dst, int dstWidth, int dstHeight, const BYTE* const* src, int srcWidth,
                     int srcHeight);
bool resample_Rows8(Rows dst, int dstWidth, int dstHeight, const BYTE* const* src, int srcWidth,
                    int srcHeight);
// The image model's resampling (the same as resample_Rows32).
void resample_Rows(Rows target, int width, int height, const BYTE* const* source, int sourceWidth,
                   int sourceHeight);

// XOR 0x00FFFFFF: the colour is inverted, the fourth byte kept. False for null rows.
bool invert_Pixels(Rows rows, int width, int height);
// Each colour channel is stretched linearly from its own range to 0..255; a flat channel stays as it is.
bool stretch_Channels(Rows rows, int width, int height);
// Each colour channel is smoothed by a recursive Gaussian filter along the columns, then the rows; a larger
// alpha smooths less. Lines shorter than 2 pixels are left as they are, and so is everything for alpha ≤ 0.
bool smooth_Gaussian(Rows rows, int width, int height, float alpha);
// Each colour channel moves toward the mean of its 3 × 3 neighbourhood; what stays of the distance is the
// factor 1 − strength / 256 (0 keeps the image, 256 gives the mean).
void smooth_Pixels(Rows rows, int width, int height, int strength);

}  // namespace pixelon

// The exported resampler of 32-bit rows under its two names (resample_Rows32).
extern "C" {
TAV_EXPORT bool IplResample(BYTE** dst, int dstWidth, int dstHeight, BYTE** src, int srcWidth, int srcHeight);
TAV_EXPORT bool IplThumbnail(BYTE** dst, int dstWidth, int dstHeight, BYTE** src, int srcWidth,
                             int srcHeight);
}
