// The smoothed bitmap export: the size rules, the binomial filter, and files written plain (top row first)
// and smoothed (a uniform colour stays the same).
#include <gtest/gtest.h>

#include <wx/image.h>

#include <string>

#include "TavDlgX/images/BitmapExport.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"

namespace {

// A 32-bit bitmap, its rows given top first as 0x00RRGGBB values.
HBITMAP make_Bitmap(int w, int h, DWORD (*colour)(int x, int y)) {
    BITMAPINFO info{};
    // The negative height makes the section top-down, so row 0 of the bits is the top row. At 32
    // bits a row needs no padding, which is what lets y * w + x address a pixel.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<DWORD*>(bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[y * w + x] = colour(x, y);
    // The bitmap owns the pixel memory, and the caller must release it with DeleteObject.
    return bitmap;
}

wxImage read_Back(const std::string& file) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
    return wxImage(wxString::FromUTF8(file), wxBITMAP_TYPE_PNG);
}

}  // namespace

TEST(BitmapExport, SizesAndTheFilter) {
    // Smoothing needs 2 * 10 + 3 = 23 source pixels for 10 results: 5-wide windows that advance by
    // 2.
    EXPECT_EQ(bitmapexport::oversize(10, true), 23);
    EXPECT_EQ(bitmapexport::oversize(10, false), 10);
    EXPECT_EQ(bitmapexport::undersize(23, true), 10u);
    // The spare pixel is dropped: (24 - 3) / 2 rounds down to 10.
    EXPECT_EQ(bitmapexport::undersize(24, true), 10u);
    EXPECT_EQ(bitmapexport::undersize(23, false), 23u);
    // One bright pixel in the middle of the block weighs 6 × 6 of 256; a uniform block keeps its value.
    DWORD block[5][6] = {};
    // The window for index 1 covers columns 1 to 5, so column 3 of row 2 is its centre. The
    // channels become 255 * 36 >> 8 = 35, 128 * 36 >> 8 = 18 and 64 * 36 >> 8 = 9.
    block[2][3] = 0x00FF8040;
    const DWORD* rows[5] = {block[0], block[1], block[2], block[3], block[4]};
    EXPECT_EQ(bitmapexport::smooth_Pixel(1, rows),
              DWORD((255 * 36 >> 8) << 16 | (128 * 36 >> 8) << 8 | (64 * 36 >> 8)));
    // The weights add up to 256, so shifting right by 8 gives each uniform channel back exactly.
    for (auto& row : block)
        for (DWORD& pixel : row)
            pixel = 0xFF123456;
    EXPECT_EQ(bitmapexport::smooth_Pixel(0, rows), 0x00123456u) << "the top byte is 0";
}

TEST(BitmapExport, WritesPlainTopRowFirstAndSmoothedUniformColoursUnchanged) {
    const std::string plain = ::testing::TempDir() + "export_plain.png";
    // Only the top row is red, so a flipped image or swapped red and blue channels would fail the
    // checks below.
    HBITMAP striped = make_Bitmap(7, 5, [](int, int y) -> DWORD { return y == 0 ? 0xFF0000 : 0x0000FF; });
    ASSERT_TRUE(bitmapexport::save_Bitmap(text::from_Utf8(plain).c_str(), striped, false));
    wxImage image = read_Back(plain);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 7);
    EXPECT_EQ(image.GetHeight(), 5);
    EXPECT_EQ((std::tuple{image.GetRed(3, 0), image.GetBlue(3, 0)}), (std::tuple{255, 0}));
    EXPECT_EQ((std::tuple{image.GetRed(3, 4), image.GetBlue(3, 4)}), (std::tuple{0, 255}));

    const std::string smoothed = ::testing::TempDir() + "export_smooth.png";
    HBITMAP uniform = make_Bitmap(23, 23, [](int, int) -> DWORD { return 0x3080C0; });
    ASSERT_TRUE(bitmapexport::save_Bitmap(text::from_Utf8(smoothed).c_str(), uniform, true));
    image = read_Back(smoothed);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 10);
    EXPECT_EQ(image.GetHeight(), 10);
    // The first and last rows and columns are included because a window reaching past the source
    // would show there.
    for (int y : {0, 9})
        for (int x : {0, 5, 9})
            EXPECT_EQ((std::tuple{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}),
                      (std::tuple{0x30, 0x80, 0xC0}));
    DeleteObject(striped);
    DeleteObject(uniform);
    std::remove(plain.c_str());
    std::remove(smoothed.c_str());
    // Nothing to read: nothing written.
    EXPECT_FALSE(bitmapexport::save_Bitmap(text::from_Utf8(plain).c_str(), nullptr, false));
}
