// The one image operation of the channel-ports suite: Deriche's recursive Gaussian smoothing of an 8-bit
// picture, down every column and then along every row, in single precision.
#pragma once

#include <cstdint>

#include "Addinyard/suites/ChannelPort.h"

namespace addinyard {

// Blurs the picture (1 byte a pixel) in place over width x height pixels; `strength` is the operation's
// parameter P (alpha = sqrt(1048576 / P)). A P of 0 or below leaves the picture alone, and so do lines of
// fewer than 3 pixels.
void gaussian_Blur(PortImage& image, int width, int height, std::int32_t strength);

// The operation on ports: the input port blurred into the output port.
void apply_GaussianBlur(const ChannelPort& input, ChannelPort& output, std::int32_t strength);

}  // namespace addinyard
