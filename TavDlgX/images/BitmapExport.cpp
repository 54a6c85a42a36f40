/*
 * Reads a window bitmap through GetDIBits into 32-bit pixels, optionally halves it with a weighted
 * 5 × 5 filter, and hands the rows to an image object that writes the file. save_Bitmap drives the
 * path: it computes the output size with undersize, lets read_Bitmap fill a buffer of that size
 * top row first, and then swaps the colours and writes. A failure at one step ends the path with
 * false. The functions share no state, so the same smooth flag has to go to the sizing and to the
 * reading.
 */
#include "TavDlgX/images/BitmapExport.h"

#include <cstring>
#include <vector>

#include "Pixelon/model/CRgbImg.h"
#include "platform/gdi/gdi.h"

namespace bitmapexport {

namespace {

// The weights add up to 16, so over both axes they total 16 × 16 = 256, which the shift by 8 in
// smooth_Pixel divides out.
constexpr DWORD kWeights[5] = {1, 4, 6, 4, 1};

struct BitmapSize {
    int width = 0, height = 0;
};

// A null handle, or one GetObjectW does not know as a bitmap, gives 0 × 0, which the callers take
// as failure.
BitmapSize size_Of(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) return {};
    return {info.bmWidth, info.bmHeight};
}

}  // namespace

// The 3 extra pixels feed the filter's overhang: 100 output pixels start at 0, 2 … 198, and the
// last block reaches 198 + 4 = 202, the last of 203.
int oversize(int n, bool smooth) {
    return smooth ? 2 * n + 3 : n;
}

// Undoes oversize: 203 gives 100. The division drops a remainder, so 204 gives 100 too.
unsigned undersize(int n, bool smooth) {
    return smooth ? static_cast<unsigned>(n - 3) / 2 : static_cast<unsigned>(n);
}

// The caller guarantees five rows with at least column + 5 pixels each. A channel's sum is at most
// 255 × 256 = 65280, so it neither overflows nor leaves its byte after the shift.
DWORD smooth_Pixel(int column, const DWORD* const* rows) {
    DWORD result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        DWORD sum = 0;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                sum += ((rows[y][column + x] >> shift) & 0xFF) * kWeights[y] * kWeights[x];
        result |= ((sum >> 8) & 0xFF) << shift;
    }
    return result;
}

bool read_Bitmap(DWORD* destination, HBITMAP bitmap, bool smooth, bool flip) {
    const BitmapSize size = size_Of(bitmap);
    const int w = size.width, h = size.height;
    // Smoothing needs at least one whole 5 × 5 block; a 5 × 5 bitmap gives exactly one pixel.
    if (!destination || w <= 0 || h <= 0 || (smooth && (w < 5 || h < 5))) return false;
    BITMAPINFO info{};
    // The positive height asks for bottom-up rows. With 32 bits a pixel the rows need no padding,
    // so a row is exactly w values long.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC screen = GetDC(nullptr);
    // First the size of the bits, then the bits.
    GetDIBits(screen, bitmap, 0, static_cast<UINT>(h), nullptr, &info, DIB_RGB_COLORS);
    DWORD bytes = info.bmiHeader.biSizeImage;
    // Used when the first call left the size at 0; for w = 3 a row is (96 + 31) / 32 × 4 = 12
    // bytes.
    if (bytes == 0) bytes = static_cast<DWORD>(((w * 32 + 31) / 32) * 4) * static_cast<DWORD>(h);
    std::vector<DWORD> bits(bytes / sizeof(DWORD) + 1);
    const int read = GetDIBits(screen, bitmap, 0, static_cast<UINT>(h), bits.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (read <= 0) return false;
    // The bits stand bottom row first; flipped, the table lists them top row first.
    std::vector<const DWORD*> rows(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        rows[static_cast<std::size_t>(y)] = bits.data() + static_cast<std::size_t>(flip ? h - 1 - y : y) * w;
    if (!smooth) {
        for (int y = 0; y < h; ++y)
            std::memcpy(destination + static_cast<std::size_t>(y) * w, rows[static_cast<std::size_t>(y)],
                        static_cast<std::size_t>(w) * sizeof(DWORD));
        return true;
    }
    // Each output pixel moves the block by 2 in the source, so neighbouring blocks overlap by
    // three columns or rows.
    const int outW = static_cast<int>(undersize(w, true)), outH = static_cast<int>(undersize(h, true));
    for (int j = 0; j < outH; ++j)
        for (int i = 0; i < outW; ++i)
            destination[static_cast<std::size_t>(j) * outW + i] =
                smooth_Pixel(2 * i, rows.data() + static_cast<std::size_t>(2 * j));
    return true;
}

bool save_Bitmap(const char16_t* path, HBITMAP bitmap, bool smooth) {
    const BitmapSize size = size_Of(bitmap);
    if (!path || size.width <= 0 || size.height <= 0) return false;
    const int w = static_cast<int>(undersize(size.width, smooth)),
              h = static_cast<int>(undersize(size.height, smooth));
    // Smoothing a side of 3 or 4 pixels leaves 0, which ends here before a buffer is made.
    if (w <= 0 || h <= 0) return false;
    std::vector<DWORD> pixels(static_cast<std::size_t>(w) * h);
    if (!read_Bitmap(pixels.data(), bitmap, smooth, true)) return false;
    pixelon::CRgbImg* image = NewRgbImg();
    if (!image) return false;
    // These pointers lead into pixels, so both vectors have to stay unchanged until the image is
    // destroyed below.
    std::vector<BYTE*> rows(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        rows[static_cast<std::size_t>(y)] =
            reinterpret_cast<BYTE*>(pixels.data() + static_cast<std::size_t>(y) * w);
    // The bitmap's blue, green, red become the image's red, green, blue.
    const bool written =
        image->attach_Rows(rows.data(), w, h) && image->swap_RedBlue() && image->write_File(path);
    // Runs whether or not the write succeeded; the chain above stops at its first failing step.
    image->destroy();
    return written;
}

}  // namespace bitmapexport
