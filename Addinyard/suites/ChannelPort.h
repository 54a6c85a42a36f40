// The host's channel ports: one byte of every pixel of a picture. The document's ports point at the
// caller's pictures; ports that a plug-in makes own a picture of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Addinyard/interface/PluginInterface.h"

namespace addinyard {

// Row y is entry y of the row table (for the caller's pictures entry 0 is the bottom row).
struct PortImage {
    std::uint8_t** rows = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;

    int bytes_PerPixel() const { return (bitsPerPixel + 7) / 8; }
};

// A picture of its own: the pixels in one block, the top row first, and a row table over them.
struct OwnedImage : PortImage {
    OwnedImage(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel);
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t*> rowTable;
};

}  // namespace addinyard

// Outside the namespace: plug-ins know the type by this name only.
struct ChannelPort {
    addinyard::PortImage* image = nullptr;
    int offset = 0;                                // the byte inside each pixel
    std::unique_ptr<addinyard::OwnedImage> owned;  // ports made by the suite's new routine
};

namespace addinyard {

// Copies the input port's bytes into the output port's, over the input picture (and no further than the
// output picture).
void copy_Port(const ChannelPort& input, ChannelPort& output);

}  // namespace addinyard
