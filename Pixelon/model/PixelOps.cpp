/*
 * Edits 32-bit pixel rows in place, or averages one row table into another, in integer arithmetic
 * throughout. The in-place operations leave the fourth byte alone, while the resampling averages
 * it like the colours. The functions neither call one another nor keep state between calls.
 * Callers must bring row tables with at least 4 × width bytes per row.
 */
#include "Pixelon/model/PixelOps.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pixelon {

void invert_Pixels(Rows rows, int width, int height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            set_Pixel(rows[y], x, pixel_At(rows[y], x) ^ 0x00FFFFFF);
}

void smooth_Pixels(Rows rows, int width, int height, int strength) {
    strength = std::clamp(strength, 0, 256);
    std::vector<BYTE> copy(std::size_t(width) * height * 4);
    // Neighbours must be read from an untouched copy, because the rows are overwritten while later
    // pixels still need the old values.
    for (int y = 0; y < height; ++y)
        std::copy(rows[y], rows[y] + 4 * width, copy.begin() + std::size_t(y) * width * 4);
    auto at = [&](int x, int y, int c) { return copy[(std::size_t(y) * width + x) * 4 + c]; };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0, count = 0;
                for (int dy = std::max(0, y - 1); dy <= std::min(height - 1, y + 1); ++dy)
                    for (int dx = std::max(0, x - 1); dx <= std::min(width - 1, x + 1); ++dx, ++count)
                        sum += at(dx, dy, c);
                const int mean = sum / count;
                // With mean 100, value 140 and strength 128 this gives 100 + 40 × 128 / 256 = 120.
                rows[y][4 * x + c] = BYTE(mean + (at(x, y, c) - mean) * (256 - strength) / 256);
            }
        }
    }
}

void stretch_Channels(Rows rows, int width, int height) {
    for (int c = 0; c < 3; ++c) {
        int low = 255, high = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                low = std::min<int>(low, rows[y][4 * x + c]);
                high = std::max<int>(high, rows[y][4 * x + c]);
            }
        // A flat channel has no range to stretch, and high − low would divide by zero.
        if (high <= low) continue;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                rows[y][4 * x + c] = BYTE((rows[y][4 * x + c] - low) * 255 / (high - low));
    }
}

void resample_Rows(Rows target, int width, int height, const BYTE* const* source, int sourceWidth,
                   int sourceHeight) {
    for (int y = 0; y < height; ++y) {
        const int y0 = int(std::int64_t(y) * sourceHeight / height);
        // At least one source row is taken even when enlarging: 2 rows into 4 give windows
        // starting at 0, 0, 1 and 1, each one row high.
        const int y1 = std::max(y0 + 1, int(std::int64_t(y + 1) * sourceHeight / height));
        for (int x = 0; x < width; ++x) {
            const int x0 = int(std::int64_t(x) * sourceWidth / width);
            const int x1 = std::max(x0 + 1, int(std::int64_t(x + 1) * sourceWidth / width));
            std::uint64_t sum[4] = {};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += source[sy][4 * sx + c];
            const std::uint64_t n = std::uint64_t(y1 - y0) * (x1 - x0);
            for (int c = 0; c < 4; ++c)
                target[y][4 * x + c] = BYTE(sum[c] / n);
        }
    }
}

}  // namespace pixelon
