// Whole-image pixel loops over top-down rows of 32-bit pixels with four 8-bit channels: the mirrors and the
// histogram equalisation. Source and target have the same size and are distinct; rows need not lie in one
// block.
#pragma once

#include "Pixelon/pixels/Rows.h"

namespace pixelon {

enum class MirrorAxis {
    Horizontal,  // top and bottom exchanged
    Vertical,    // left and right exchanged
};

void mirror_Pixels(Rows target, const Rows source, int width, int height, MirrorAxis axis);

// Each channel on its own: its values are spread so that their cumulative count grows evenly from 0 to 255;
// the lowest value present becomes 0 and the highest 255. A channel of a single value stays as it is.
void equalize_Pixels(Rows target, const Rows source, int width, int height);

}  // namespace pixelon
