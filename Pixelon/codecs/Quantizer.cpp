#include "Pixelon/codecs/Quantizer.h"

#include <unordered_map>

namespace pixelon {

namespace {

bool exact_Palette(Rows rows, int width, int height, Rows indices, DWORD* palette) {
    std::unordered_map<DWORD, BYTE> seen;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const DWORD colour = pixel_At(rows[y], x) & 0xFFFFFF;
            auto found = seen.find(colour);
            if (found == seen.end()) {
                if (seen.size() == 256) return false;
                found = seen.emplace(colour, BYTE(seen.size())).first;
                palette[found->second] = colour | 0xFF000000;
            }
            indices[y][x] = found->second;
        }
    }
    return true;
}

}  // namespace

void quantize_Colours(Rows rows, int width, int height, Rows indices, DWORD* palette) {
    for (int i = 0; i < 256; ++i)
        palette[i] = 0xFF000000;
    if (exact_Palette(rows, width, height, indices, palette)) return;
    for (DWORD i = 0; i < 256; ++i) {
        const DWORD r = (i >> 5) * 255 / 7, g = ((i >> 2) & 7) * 255 / 7, b = (i & 3) * 255 / 3;
        palette[i] = r | g << 8 | b << 16 | 0xFF000000;
    }
    for (int y = 0; y < height; ++y) {
        const BYTE* in = rows[y];
        for (int x = 0; x < width; ++x) {
            const int r = (in[4 * x] * 7 + 127) / 255, g = (in[4 * x + 1] * 7 + 127) / 255,
                      b = (in[4 * x + 2] * 3 + 127) / 255;
            indices[y][x] = BYTE(r << 5 | g << 2 | b);
        }
    }
}

}  // namespace pixelon
