/*
 * Allocates the pixel block with its row table and bitmap header, and offers operations over the
 * whole block.
 */
#include "viewers/image/CImageBuffer.h"

#include <algorithm>

namespace viewers {

CImageBuffer::CImageBuffer(int width, int height) {
    if (width < 1 || height < 1) return;
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<size_t>(width) * height);
    rows_.resize(height);
    // The rows point into pixels_, so that vector must not be resized afterwards.
    for (int row = 0; row < height; ++row)
        rows_[row] = reinterpret_cast<BYTE*>(&pixels_[size_t(row) * width]);
    header_.biSize = sizeof(BITMAPINFOHEADER);
    header_.biWidth = width;
    header_.biHeight = height;
    header_.biPlanes = 1;
    header_.biBitCount = 32;
    header_.biSizeImage = static_cast<DWORD>(pixels_.size() * 4);
}

void CImageBuffer::clear() {
    std::fill(pixels_.begin(), pixels_.end(), 0u);
}

void CImageBuffer::swap_RedBlue() {
    // Bytes two and four stay: 0x11223344 becomes 0x11443322, and a second call restores it.
    for (auto& pixel : pixels_)
        pixel = (pixel & 0xFF00FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
}

bool CImageBuffer::same_Pixels(const CImageBuffer& other) const {
    return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
}

}  // namespace viewers
