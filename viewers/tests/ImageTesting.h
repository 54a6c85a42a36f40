// Small pictures for the viewer's tests, written and compared as rows of pixels from the top.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "viewers/image/CImageBuffer.h"

namespace viewertest {

using Pixels = std::vector<std::vector<std::uint32_t>>;

inline std::unique_ptr<viewers::CImageBuffer> picture(const Pixels& rows) {
    auto image = std::make_unique<viewers::CImageBuffer>(int(rows.front().size()), int(rows.size()));
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x)
            image->set(x, y, rows[y][x]);
    return image;
}

inline Pixels pixels_Of(const viewers::CImageBuffer& image) {
    Pixels rows(image.height(), std::vector<std::uint32_t>(image.width()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            rows[y][x] = image.at(x, y);
    return rows;
}

// A w x h picture whose pixel (x, y) is grey 16 * (x + w * y) plus the fourth byte 0xFF.
inline std::unique_ptr<viewers::CImageBuffer> ramp(int w, int h) {
    auto image = std::make_unique<viewers::CImageBuffer>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = std::uint32_t(16 * (x + w * y)) & 0xFF;
            image->set(x, y, 0xFF000000u | v << 16 | v << 8 | v);
        }
    return image;
}

}  // namespace viewertest
