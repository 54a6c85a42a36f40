/*
 * Mirrors and equalises pictures held as tables of row pointers, four bytes to a pixel. Mirroring
 * only moves whole pixels or rows; equalising reads the source twice, once to count the values of
 * each channel and once to map them through a table per channel.
 */
#include "Pixelon/services/operations/PixelKit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace pixelon {

namespace {

constexpr int kChannels = 4;
constexpr int kLevels = 256;

using Table = std::array<BYTE, kLevels>;

// The equalising map of one channel from its histogram over count values.
Table equalizing_Table(const std::array<std::uint64_t, kLevels>& histogram, std::uint64_t count) {
    Table table{};
    // The number of pixels that hold the lowest value present, not that value itself.
    std::uint64_t lowest = 0;
    for (auto bin : histogram)
        if ((lowest = bin) != 0) break;
    std::uint64_t sum = 0;
    for (int level = 0; level < kLevels; ++level) {
        sum += histogram[std::size_t(level)];
        // One value fills the whole channel. The identity map keeps it and avoids a division by
        // zero below.
        if (count == lowest) {
            table[std::size_t(level)] = BYTE(level);
            continue;
        }
        // Levels below the lowest one present have a sum of 0; without the test the unsigned
        // subtraction would wrap.
        const std::uint64_t above = sum > lowest ? sum - lowest : 0;
        // Half the divisor is added to round to nearest. With values 10, 10, 20 and 30, count is 4
        // and lowest 2: 10 maps to 0, 20 to (255 + 1) / 2 = 128 and 30 to (510 + 1) / 2 = 255.
        table[std::size_t(level)] = BYTE((above * (kLevels - 1) + (count - lowest) / 2) / (count - lowest));
    }
    return table;
}

}  // namespace

void mirror_Pixels(Rows target, const Rows source, int width, int height, MirrorAxis axis) {
    for (int y = 0; y < height; ++y) {
        if (axis == MirrorAxis::Horizontal) {
            std::memcpy(target[height - 1 - y], source[y], std::size_t(width) * kChannels);
            continue;
        }
        // Pixels move as units of four bytes, which keeps their channel order: in a row 4 wide,
        // pixel 0 lands at byte 12.
        for (int x = 0; x < width; ++x)
            std::memcpy(target[y] + std::size_t(width - 1 - x) * kChannels,
                        source[y] + std::size_t(x) * kChannels, kChannels);
    }
}

void equalize_Pixels(Rows target, const Rows source, int width, int height) {
    std::array<std::array<std::uint64_t, kLevels>, kChannels> histograms{};
    const std::size_t rowBytes = std::size_t(width) * kChannels;
    // A byte's index modulo 4 is its channel, so the fourth byte of a pixel is counted and mapped
    // like the other three.
    for (int y = 0; y < height; ++y)
        for (std::size_t i = 0; i < rowBytes; ++i)
            ++histograms[i % kChannels][source[y][i]];
    std::array<Table, kChannels> tables;
    const std::uint64_t count = std::uint64_t(width) * std::uint64_t(height);
    for (int channel = 0; channel < kChannels; ++channel)
        tables[std::size_t(channel)] = equalizing_Table(histograms[std::size_t(channel)], count);
    for (int y = 0; y < height; ++y)
        for (std::size_t i = 0; i < rowBytes; ++i)
            target[y][i] = tables[i % kChannels][source[y][i]];
}

}  // namespace pixelon
