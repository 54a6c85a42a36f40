// Operations on 32-bit pixel rows that keep the fourth byte: inversion, smoothing, contrast stretching and
// area-averaging resampling.
#pragma once

#include "Pixelon/model/Rows.h"

namespace pixelon {

// XOR 0x00FFFFFF: the colour is inverted, the fourth byte kept.
void invert_Pixels(Rows rows, int width, int height);
// Each colour channel moves toward the mean of its 3 × 3 neighbourhood; what stays of the distance is the
// factor 1 − strength / 256 (0 keeps the image, 256 gives the mean).
void smooth_Pixels(Rows rows, int width, int height, int strength);
// Each colour channel is stretched linearly from its own range to 0..255.
void stretch_Channels(Rows rows, int width, int height);
// Every target pixel is the mean of the source area it covers.
void resample_Rows(Rows target, int width, int height, const BYTE* const* source, int sourceWidth,
                   int sourceHeight);

}  // namespace pixelon
