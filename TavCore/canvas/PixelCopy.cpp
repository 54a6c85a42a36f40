/*
 * Reads a bitmap into a vector of 32-bit pixels and can halve it with a smoothing filter.
 * copy_Pixels fetches the rows through GDI, reverses them if asked, then either moves them out or
 * passes them to antialias_Pixels. The outputs are cleared first, so a failed read leaves an empty
 * vector and zero sizes.
 */
#include "TavCore/canvas/PixelCopy.h"

#include <algorithm>

#include "platform/gdi/gdi.h"

namespace TavGraph {

int antialiased_Size(int source) {
    // A source under 3 pixels has no full 5 × 5 block: an empty result, never a negative size.
    return source < 3 ? 0 : (source - 3) >> 1;
}

// The inverse of antialiased_Size: a result of 10 needs 23 source pixels, and (23 - 3) >> 1 is 10
// again.
int antialias_Source(int result) {
    return 2 * result + 3;
}

std::vector<DWORD> antialias_Pixels(const DWORD* pixels, int width, int height, int& outWidth,
                                    int& outHeight) {
    outWidth = antialiased_Size(width);
    outHeight = antialiased_Size(height);
    std::vector<DWORD> out(static_cast<std::size_t>(outWidth) * static_cast<std::size_t>(outHeight));
    static constexpr int kWeights[5] = {1, 4, 6, 4, 1};
    for (int j = 0; j < outHeight; ++j) {
        for (int i = 0; i < outWidth; ++i) {
            DWORD sums[3] = {0, 0, 0};
            for (int v = 0; v < 5; ++v) {
                const DWORD* row =
                    pixels + static_cast<std::size_t>(2 * j + v) * static_cast<std::size_t>(width);
                for (int u = 0; u < 5; ++u) {
                    // The last column read is 2 * outWidth + 2, which is at most width - 1, so the
                    // block stays inside the row.
                    const DWORD p = row[2 * i + u];
                    const DWORD w = static_cast<DWORD>(kWeights[u] * kWeights[v]);
                    for (int c = 0; c < 3; ++c)
                        sums[c] += ((p >> (8 * c)) & 0xFF) * w;
                }
            }
            // The weights add up to 16 × 16 = 256, so the shift by 8 divides by their total; the
            // top byte stays 0.
            out[static_cast<std::size_t>(j) * static_cast<std::size_t>(outWidth) +
                static_cast<std::size_t>(i)] =
                (sums[0] >> 8) | ((sums[1] >> 8) << 8) | ((sums[2] >> 8) << 16);
        }
    }
    return out;
}

bool copy_Pixels(HBITMAP bitmap, std::vector<DWORD>& out, int& width, int& height, bool antialias,
                 bool flip) {
    width = height = 0;
    out.clear();
    BITMAP info{};
    if (!bitmap || !GetObjectW(bitmap, sizeof info, &info) || info.bmWidth < 1 || info.bmHeight < 1)
        return false;
    const int w = info.bmWidth, h = info.bmHeight;
    BITMAPINFO header{};
    // A positive height asks for bottom-up rows; at 32 bits they need no padding, so w × h DWORDs
    // hold them.
    header.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<DWORD> stored(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    HDC screen = GetDC(nullptr);
    const int rows =
        GetDIBits(screen, bitmap, 0, static_cast<UINT>(h), stored.data(), &header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows <= 0) return false;
    if (flip) {
        // With an odd height the middle row stays where it is.
        for (int y = 0; y < h / 2; ++y)
            std::swap_ranges(stored.begin() + static_cast<std::ptrdiff_t>(y) * w,
                             stored.begin() + static_cast<std::ptrdiff_t>(y + 1) * w,
                             stored.begin() + static_cast<std::ptrdiff_t>(h - 1 - y) * w);
    }
    if (!antialias) {
        out = std::move(stored);
        width = w;
        height = h;
        return true;
    }
    out = antialias_Pixels(stored.data(), w, h, width, height);
    return true;
}

}  // namespace TavGraph
