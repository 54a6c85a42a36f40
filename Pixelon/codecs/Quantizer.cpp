/*
 * Reduces 32-bit rows to 8-bit indices and a palette of 256 opaque colours, ignoring the fourth
 * byte of each pixel. Three ways are tried in turn: the exact colours, the most frequent colours
 * with the rest mapped to the nearest, and a fixed colour cube. The exact attempt may leave partly
 * filled indices and palette entries when it gives up, and the way that follows overwrites them
 * all.
 */
#include "Pixelon/codecs/Quantizer.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pixelon {

namespace {

// Indices are given in the order in which colours first appear; the 257th colour ends the attempt.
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

// A drawing (a chart, a diagram) has a few colours that fill nearly all of it, and the blends of its smoothed
// edges: when the 256 most frequent colours cover this share of the pixels, they are the palette.
constexpr double kDrawingShare = 0.9;

// Squared distance, at most 3 × 255² = 195075. The top byte is left out, so palette entries
// compare directly with plain colours.
int distance(DWORD a, DWORD b) {
    const int r = int(a & 0xFF) - int(b & 0xFF), g = int(a >> 8 & 0xFF) - int(b >> 8 & 0xFF),
              bl = int(a >> 16 & 0xFF) - int(b >> 16 & 0xFF);
    return r * r + g * g + bl * bl;
}

// The most frequent colours exactly, every other colour as its nearest among them.
bool drawing_Palette(Rows rows, int width, int height, Rows indices, DWORD* palette) {
    std::unordered_map<DWORD, std::uint64_t> counts;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ++counts[pixel_At(rows[y], x) & 0xFFFFFF];
    std::vector<std::pair<std::uint64_t, DWORD>> byCount;
    byCount.reserve(counts.size());
    for (const auto& [colour, count] : counts)
        byCount.emplace_back(count, colour);
    const std::size_t kept = std::min<std::size_t>(256, byCount.size());
    std::partial_sort(byCount.begin(), byCount.begin() + kept, byCount.end(),
                      [](const auto& a, const auto& b) {
                          // Equal counts are ordered by colour value, so the palette does not
                          // depend on the order of the hash map.
                          return a.first > b.first || (a.first == b.first && a.second < b.second);
                      });
    std::uint64_t covered = 0;
    for (std::size_t i = 0; i < kept; ++i)
        covered += byCount[i].first;
    // A picture of 1000 × 1000 needs 900000 pixels in the kept colours.
    if (double(covered) < kDrawingShare * double(width) * double(height)) return false;
    std::unordered_map<DWORD, BYTE> index;
    for (std::size_t i = 0; i < kept; ++i) {
        palette[i] = byCount[i].second | 0xFF000000;
        index.emplace(byCount[i].second, BYTE(i));
    }
    // The search runs once for each remaining colour, not for each pixel. On equal distance the
    // more frequent palette colour, which comes first, wins.
    for (std::size_t i = kept; i < byCount.size(); ++i) {
        const DWORD colour = byCount[i].second;
        std::size_t best = 0;
        for (std::size_t j = 1; j < kept; ++j)
            if (distance(colour, palette[j]) < distance(colour, palette[best])) best = j;
        index.emplace(colour, BYTE(best));
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            indices[y][x] = index.at(pixel_At(rows[y], x) & 0xFFFFFF);
    return true;
}

}  // namespace

void quantize_Colours(Rows rows, int width, int height, Rows indices, DWORD* palette) {
    // Entries that an exact palette leaves unused stay opaque black.
    for (int i = 0; i < 256; ++i)
        palette[i] = 0xFF000000;
    if (exact_Palette(rows, width, height, indices, palette)) return;
    if (drawing_Palette(rows, width, height, indices, palette)) return;
    // Anything else (a photograph) goes to a uniform 3-3-2 colour cube.
    for (DWORD i = 0; i < 256; ++i) {
        const DWORD r = (i >> 5) * 255 / 7, g = ((i >> 2) & 7) * 255 / 7, b = (i & 3) * 255 / 3;
        palette[i] = r | g << 8 | b << 16 | 0xFF000000;
    }
    for (int y = 0; y < height; ++y) {
        const BYTE* in = rows[y];
        for (int x = 0; x < width; ++x) {
            // Adding 127 rounds to the nearest level. The pixel 128, 64, 255 gives levels 4, 2, 3
            // and index 139, whose palette colour is 145, 72, 255.
            const int r = (in[4 * x] * 7 + 127) / 255, g = (in[4 * x + 1] * 7 + 127) / 255,
                      b = (in[4 * x + 2] * 3 + 127) / 255;
            indices[y][x] = BYTE(r << 5 | g << 2 | b);
        }
    }
}

}  // namespace pixelon
