// One picture in memory: 32-bit pixels (blue, green, red, a fourth byte) in one block, rows bottom-up as in a
// device-independent bitmap, with the bitmap header that describes them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace viewers {

class CImageBuffer {
public:
    // A picture of the size; its pixels are left as they are (clear() blanks them). Sizes below 1 give an
    // empty picture without rows.
    CImageBuffer(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool has_Picture() const { return !rows_.empty(); }

    // Row 0 is the bottom row; each row holds width() pixels.
    BYTE** rows() { return rows_.data(); }
    const BYTE* const* rows() const { return rows_.data(); }
    BYTE* bits() { return reinterpret_cast<BYTE*>(pixels_.data()); }
    const BYTE* bits() const { return reinterpret_cast<const BYTE*>(pixels_.data()); }
    const BITMAPINFOHEADER& header() const { return header_; }
    int row_Bytes() const { return width_ * 4; }

    // The pixel as 0xXXRRGGBB, y counted from the top of the picture.
    std::uint32_t at(int x, int y) const { return pixels_[index(x, y)]; }
    void set(int x, int y, std::uint32_t pixel) { pixels_[index(x, y)] = pixel; }
    // The pixel by its row in memory (0 = bottom).
    std::uint32_t at_Row(int x, int row) const { return pixels_[static_cast<size_t>(row) * width_ + x]; }
    void set_Row(int x, int row, std::uint32_t pixel) {
        pixels_[static_cast<size_t>(row) * width_ + x] = pixel;
    }

    // Every pixel 0.
    void clear();
    // Exchanges the first and third byte of every pixel (red first for the image codecs and back).
    void swap_RedBlue();
    bool same_Pixels(const CImageBuffer& other) const;

private:
    size_t index(int x, int y) const { return static_cast<size_t>(height_ - 1 - y) * width_ + x; }

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::vector<BYTE*> rows_;
    BITMAPINFOHEADER header_{};
};

using ImagePtr = std::unique_ptr<CImageBuffer>;

}  // namespace viewers
