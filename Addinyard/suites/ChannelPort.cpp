/*
 * Builds pictures that own their pixels, with negative sizes taken as zero, and copies one byte
 * per pixel between ports whose pixel sizes may differ.
 */
#include "Addinyard/suites/ChannelPort.h"

#include <algorithm>

namespace addinyard {

OwnedImage::OwnedImage(std::int32_t w, std::int32_t h, std::int32_t bits)
    : pixels(std::size_t(std::max(w, 0)) * std::max(h, 0) * ((std::max(bits, 0) + 7) / 8)),
      rowTable(std::size_t(std::max(h, 0))) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    bitsPerPixel = std::max(bits, 0);
    const std::size_t rowLength = std::size_t(width) * bytes_PerPixel();
    // The table points into pixels and rows points into the table, so neither vector may be
    // resized afterwards.
    for (std::size_t y = 0; y < rowTable.size(); ++y)
        rowTable[y] = pixels.data() + y * rowLength;
    rows = rowTable.data();
}

void copy_Port(const ChannelPort& input, ChannelPort& output) {
    const PortImage& in = *input.image;
    const PortImage& out = *output.image;
    // Each side moves by its own pixel size: from a 32-bit to an 8-bit picture the steps are 4 and
    // 1.
    const int inStep = in.bytes_PerPixel(), outStep = out.bytes_PerPixel();
    const int height = std::min(in.height, out.height), width = std::min(in.width, out.width);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = in.rows[y] + input.offset;
        std::uint8_t* to = out.rows[y] + output.offset;
        for (int x = 0; x < width; ++x, from += inStep, to += outStep)
            *to = *from;
    }
}

}  // namespace addinyard
