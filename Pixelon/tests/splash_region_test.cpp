// The shape of a splash picture: which pixels the transparent colour and its tolerance cut away, row order,
// and regions built in batches.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Pixelon/services/splash/BitmapRegion.h"

namespace {

using pixelon::make_BitmapRegion;
using pixelon::opaque_Runs;
using pixelon::region_FromRects;

constexpr COLORREF TOLERANCE = 0x0A0A0A;

// A 32-bit bitmap from top-down rows of 0x00RRGGBB.
HBITMAP make_Bitmap(int width, int height, const std::vector<std::uint32_t>& pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bits) std::memcpy(bits, pixels.data(), pixels.size() * 4);
    return bitmap;
}

TEST(SplashRegion, CutsTheColourAndUpToTenAboveItPerChannel) {
    const COLORREF key = RGB(0x80, 0x40, 0xF8);  // blue near the cap
    const struct {
        std::uint32_t pixel;  // 0x00RRGGBB
        bool kept;
    } cases[] = {
        {0x8040F8, false},  // the colour itself
        {0x8A4AFF, false},  // +10, +10, capped at 255
        {0x8B40F8, true},   // red 11 above
        {0x7F40F8, true},   // red below
        {0x803FF8, true},   // green below
        {0x8040F7, true},   // blue below
        {0x804AFD, false},  // inside in all three
    };
    std::vector<std::uint32_t> row;
    for (const auto& c : cases)
        row.push_back(c.pixel);
    // A second row wholly of the colour: the DIB is stored bottom-up, the shape must not be.
    std::vector<std::uint32_t> pixels = row;
    pixels.insert(pixels.end(), row.size(), 0x8040F8);
    const int width = int(row.size());
    HBITMAP bitmap = make_Bitmap(width, 2, pixels);
    ASSERT_NE(bitmap, nullptr);
    HRGN region = make_BitmapRegion(bitmap, key, TOLERANCE);
    ASSERT_NE(region, nullptr);
    for (int x = 0; x < width; ++x) {
        EXPECT_EQ(PtInRegion(region, x, 0) != FALSE, cases[x].kept) << "pixel " << x;
        EXPECT_FALSE(PtInRegion(region, x, 1)) << "pixel " << x << " of the bottom row";
    }
    DeleteObject(region);
    DeleteObject(bitmap);
}

TEST(SplashRegion, RunsAreMaximalAndOneRowHigh) {
    pixelon::PicturePixels picture{5, 2, {1, 1, 0, 1, 0, 0, 0, 0, 0, 1}};
    std::vector<RECT> runs = opaque_Runs(picture, pixelon::TransparentRange(0, 0));
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].left, 0);
    EXPECT_EQ(runs[0].right, 2);
    EXPECT_EQ(runs[1].left, 3);
    EXPECT_EQ(runs[1].right, 4);
    EXPECT_EQ(runs[2].top, 1);
    EXPECT_EQ(runs[2].bottom, 2);
    EXPECT_EQ(runs[2].left, 4);
    EXPECT_EQ(runs[2].right, 5);
}

TEST(SplashRegion, BatchesCombineToTheSameRegionAsOneBuild) {
    // A checkerboard of 100 x 50 pixels: 2500 runs, more than one batch.
    pixelon::PicturePixels picture{100, 50, {}};
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            picture.pixels.push_back((x + y) % 2 ? 0xFFFFFF : 0);
    std::vector<RECT> runs = opaque_Runs(picture, pixelon::TransparentRange(0, 0));
    ASSERT_EQ(runs.size(), 2500u);
    HRGN batched = region_FromRects(runs);
    HRGN whole = region_FromRects(runs, runs.size());
    ASSERT_NE(batched, nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(EqualRgn(batched, whole));
    EXPECT_TRUE(PtInRegion(batched, 99, 48));   // from the second batch
    EXPECT_FALSE(PtInRegion(batched, 98, 48));  // transparent
    EXPECT_EQ(pixelon::region_Rects(batched).size(), 2500u);
    DeleteObject(batched);
    DeleteObject(whole);
}

TEST(SplashRegion, AWhollyTransparentPictureHasNoRegion) {
    HBITMAP bitmap = make_Bitmap(3, 3, std::vector<std::uint32_t>(9, 0x102030));
    EXPECT_EQ(make_BitmapRegion(bitmap, RGB(0x10, 0x20, 0x30), TOLERANCE), nullptr);
    EXPECT_EQ(make_BitmapRegion(nullptr, 0, TOLERANCE), nullptr);
    DeleteObject(bitmap);
}

}  // namespace
