// Drawing true-colour rows on 256-colour displays: the colour cube's levels, the ordered dither, the scaling
// and the bitmap kept for the next paint.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Pixelon/model/CImg256.h"
#include "image_support.h"
#include "platform/gdi/cairo_dc.h"

namespace {

using pixtest::TestImage;

// The image is given back through its own destroy call, not through delete, so the smart pointer
// needs this deleter. unique_ptr does not call it for a null pointer.
struct Img256Release {
    void operator()(pixelon::CImg256* image) const { image->destroy(); }
};
using Img256Ptr = std::unique_ptr<pixelon::CImg256, Img256Release>;

// Paints into a width × height bitmap and answers its pixels, top row first, as 0x00RRGGBB.
std::vector<DWORD> painted(int width, int height, const std::function<bool(HDC)>& paint) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = gdi::CreateImageBitmap(width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_TRUE(paint(dc));
    // GetDIBits requires that the bitmap is not selected into a device context, so the old one
    // goes back first. That also allows DeleteObject to free it.
    SelectObject(dc, old);
    BITMAPINFO info{};
    // A negative height asks for the top row first. At 32 bits a pixel the rows need no padding,
    // so width × height values hold the picture exactly.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<DWORD> pixels(std::size_t(width) * height);
    GetDIBits(dc, bitmap, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(dc);
    // The fourth byte of a BI_RGB pixel carries no colour, so it is cleared before the
    // comparisons.
    for (DWORD& p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}

// Bottom-up rows hold blue, green, red: 0x00RRGGBB as a pixel value.
DWORD grey(int v) {
    // The multiplication copies v into three bytes: 128 gives 0x808080. It holds for 0 to 255; a
    // larger value would carry into the next channel.
    return 0xFF000000 | DWORD(v) * 0x010101;
}

// The cube's levels are multiples of 51. FF, 33 and CC are 5, 1 and 4 steps, so the first picture
// must come out undithered, while the ramp's values mostly lie between levels and must still land
// on one.
TEST(Img256, UniformLevelsDrawExactlyAndEveryPixelIsOnTheCube) {
    Img256Ptr img(NewImg256());
    TestImage exact(8, 8, [](int, int) { return 0xFFFF33CCu; });
    EXPECT_EQ(painted(8, 8, [&](HDC dc) { return img->draw_RowsAt(dc, 0, 0, 8, 8, exact.rows.get()); }),
              std::vector<DWORD>(64, 0xFF33CC));
    TestImage ramp(64, 4,
                   [](int x, int y) { return DWORD(x * 4) | DWORD(y * 60) << 8 | DWORD(255 - x) << 16; });
    for (DWORD p : painted(64, 4, [&](HDC dc) { return img->draw_RowsAt(dc, 0, 0, 64, 4, ramp.rows.get()); }))
        for (int shift : {0, 8, 16})
            EXPECT_EQ((p >> shift & 255) % 51, 0u) << std::hex << p;
}

// 128 lies 26 above level 2, and 26 / 51 of the 64 matrix steps is about 32.6. Entries 0 to 32
// therefore raise the pixel to level 3 (153, 0x99) and the others leave it at 102, 0x66.
TEST(Img256, MidGreyDithersInTheBayerPattern) {
    Img256Ptr img(NewImg256());
    TestImage mid(8, 8, [](int, int) { return grey(128); });
    const std::vector<DWORD> pixels =
        painted(8, 8, [&](HDC dc) { return img->draw_RowsAt(dc, 0, 0, 8, 8, mid.rows.get()); });
    // Level 2 (102) plus one where the matrix entry lies below 33; the matrix is read from the bottom-right.
    const int bayer[8][8] = {
        {0, 32, 8, 40, 2, 34, 10, 42},    {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
        {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},    {51, 19, 59, 27, 49, 17, 57, 25},
        {15, 47, 7, 39, 13, 45, 5, 37},   {63, 31, 55, 23, 61, 29, 53, 21},
    };
    // The column index is mirrored: in the top row x = 7 meets entry 0 and turns light, while x =
    // 4 meets entry 40 and stays dark.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pixels[y * 8 + x], bayer[y][7 - x] < 33 ? 0x999999u : 0x666666u) << x << "," << y;
}

TEST(Img256, TheSameRowsAtTheSameSizeRenderOnce) {
    Img256Ptr img(NewImg256());
    TestImage source(4, 4, [](int, int) { return 0xFF0000FFu; });
    const auto draw = [&](int side) {
        return painted(side, side,
                       [&](HDC dc) { return img->draw_Rows(dc, 0, 0, side, side, source.rows.get(), 4, 4); });
    };
    EXPECT_EQ(draw(4), std::vector<DWORD>(16, 0x0000FF));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixelon::set_Pixel(source.rows.get()[y], x, 0xFFFF0000);
    // The rows are red by now, yet the same row table at the same size still shows blue: the kept
    // bitmap is drawn and the pixels are not read again. A caller that changes pixels in place
    // must reckon with this.
    EXPECT_EQ(draw(4), std::vector<DWORD>(16, 0x0000FF));
    // Another size cannot use the kept bitmap, so the rows are read afresh and the red appears.
    EXPECT_EQ(draw(2), std::vector<DWORD>(4, 0xFF0000));
    EXPECT_TRUE(img->forget_Source());
    EXPECT_EQ(draw(2), std::vector<DWORD>(4, 0xFF0000));
    EXPECT_FALSE(img->draw_Image(nullptr, 0, 0, 2, 2, nullptr));
}

// The colours tell which source pixel was taken: column 0 is red, the rest of row 0 green and
// everything else blue. A target one pixel high that shows any blue has used the wrong row, and a
// target one pixel wide must be red throughout.
TEST(Img256, ATargetSideOfOneTakesTheFirstSourcePixel) {
    Img256Ptr img(NewImg256());
    TestImage source(5, 3, [](int x, int y) {
        return x == 0 ? 0xFFFF0000u : y == 0 ? 0xFF00FF00u : 0xFF0000FFu;
    });
    const struct {
        int width, height;
        std::vector<DWORD> expected;
    } cases[] = {
        {1, 1, {0xFF0000}},
        {1, 3, {0xFF0000, 0xFF0000, 0xFF0000}},
        {5, 1, {0xFF0000, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(painted(c.width, c.height,
                          [&](HDC dc) {
                              // The last two arguments are the source's size and stay 5 and 3
                              // while the target's size varies.
                              return img->draw_Rows(dc, 0, 0, c.width, c.height, source.rows.get(), 5, 3);
                          }),
                  c.expected)
            << c.width << "x" << c.height;
}

}  // namespace
