// The decoder of Photo CD image packs: the YCC planes of the three stored resolutions, the Huffman-coded
// luma and chroma detail of 4Base and 16Base over planes interpolated from Base, and the PhotoYCC to RGB
// conversion. The first condition it meets ends the decoding.
#pragma once

#include <string>
#include <vector>

#include "Pixelon/pixels/Rows.h"

namespace pixelon::photocd {

// Resolutions 1 (Base/16) to 5 (16Base); 3 is Base.
inline constexpr int BASE = 3;
struct Size {
    int width;
    int height;
};
inline constexpr Size SIZES[5] = {{192, 128}, {384, 256}, {768, 512}, {1536, 1024}, {3072, 2048}};

// The resolution (1 to 5) of exactly that size, 0 for none.
int resolution_Of(int width, int height);

// One byte a sample; rows are `stride` apart, stride and capacity being the size the plane grows to.
struct Plane {
    std::vector<BYTE> data;
    int stride = 0;
    int capacity = 0;  // rows
    int width = 0;
    int height = 0;

    BYTE* row(int y) { return data.data() + std::size_t(y) * stride; }
};

// Doubles both sides in place; false when the plane's capacity is too small.
bool interpolate(Plane& plane);

// Decodes resolution n of an image pack into 32-bit rows of its size (red low, fourth byte 255). False
// with the condition's text in *error when the pack cannot be decoded.
bool decode(const std::vector<BYTE>& pack, int resolution, Rows rows, std::string* error);

}  // namespace pixelon::photocd
