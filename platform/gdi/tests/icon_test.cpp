// Icons made from a colour bitmap and a mask: their transparency, what GetIconInfo gives back, drawing, and
// the arguments that make none.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/icon.h"
#include "platform/win/error.h"

namespace {

// Makes icons and cursors of 4 x 2 pixels with CreateIconIndirect and checks what comes out of
// them. The inputs are built by dib_Of and mask_Of, and parts_Of takes a finished icon apart again
// into plain vectors that can be compared after its bitmaps are gone. One test goes round that
// loop, one draws a cursor over white and reads the pixels, and the last feeds in incomplete
// descriptions and checks the error code.
constexpr int kWidth = 4;
constexpr int kHeight = 2;

// A top-down 32-bit DIB section holding the pixels (0xAARRGGBB) given row by row.
HBITMAP dib_Of(const std::vector<std::uint32_t>& pixels, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height puts the first row at the top, in the order of the vector.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Rows of 32-bit pixels have no padding, so one copy fills the section; pixels must not hold
    // more than width * height values.
    if (bitmap && bits) std::memcpy(bits, pixels.data(), pixels.size() * sizeof(std::uint32_t));
    return bitmap;
}

// A monochrome mask of kWidth × kHeight whose set bits are the transparent pixels, one byte a row.
HBITMAP mask_Of(BYTE row0, BYTE row1) {
    // The leftmost pixel is the highest bit, so 0x20 marks x = 2 and 0x90 marks x = 0 and x = 3.
    const BYTE rows[] = {row0, 0, row1, 0};  // word-aligned rows
    return CreateBitmap(kWidth, kHeight, 1, 1, rows);
}

struct IconParts {
    std::vector<std::uint32_t> pixels;
    // In the order of pixels, row by row; both stay empty when the icon could not be read.
    std::vector<bool> transparent;
    int width = 0, height = 0;
    BOOL isIcon = FALSE;
    DWORD x = 0, y = 0;
};

// What GetIconInfo tells of an icon: the colour bitmap's pixels, the mask's bits and the hot spot.
IconParts parts_Of(HICON icon) {
    IconParts parts;
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return parts;
    BITMAP colour{};
    // bmBits is set for a DIB section alone; otherwise the size stays 0 and the mask is not read
    // either.
    if (GetObjectW(info.hbmColor, sizeof colour, &colour) == int(sizeof colour) && colour.bmBits) {
        parts.width = colour.bmWidth;
        parts.height = colour.bmHeight;
        const auto* bits = static_cast<const std::uint32_t*>(colour.bmBits);
        parts.pixels.assign(bits, bits + std::size_t(colour.bmWidth) * colour.bmHeight);
    }
    // A 1-bit DIB has two colours, and GetDIBits fills in both, one more than BITMAPINFO has room
    // for.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } mono{};
    mono.header.biSize = sizeof(BITMAPINFOHEADER);
    mono.header.biWidth = parts.width;
    mono.header.biHeight = -parts.height;
    mono.header.biPlanes = 1;
    mono.header.biBitCount = 1;
    // DIB rows are padded to 4 bytes, which is enough for icons up to 32 pixels wide.
    std::vector<BYTE> rows(std::size_t(4) * parts.height);
    HDC dc = CreateCompatibleDC(nullptr);
    // The bit of pixel x is in byte x / 8, highest first: x = 2 is byte 0 shifted right by 5.
    if (parts.height && GetDIBits(dc, info.hbmMask, 0, UINT(parts.height), rows.data(),
                                  reinterpret_cast<BITMAPINFO*>(&mono), DIB_RGB_COLORS) == parts.height)
        for (int y = 0; y < parts.height; ++y)
            for (int x = 0; x < parts.width; ++x)
                parts.transparent.push_back((rows[std::size_t(y) * 4 + x / 8] >> (7 - x % 8)) & 1);
    DeleteDC(dc);
    parts.isIcon = info.fIcon;
    parts.x = info.xHotspot;
    parts.y = info.yHotspot;
    // GetIconInfo hands out bitmaps that the caller must delete; the pixels were copied out
    // before.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return parts;
}

TEST(PlatformIcons, MadeIconsKeepTheirSizePixelsAndTransparency) {
    const std::vector<std::uint32_t> withAlpha = {0xFF102030, 0x80FF0000, 0x00000000, 0xFF00FF00,
                                                  0x40123456, 0xFFFFFFFF, 0x00000000, 0xC0ABCDEF};
    // The same colours with every alpha byte 0, which is how a bitmap without alpha looks.
    const std::vector<std::uint32_t> opaque = {0x00102030, 0x00FF0000, 0x00000000, 0x0000FF00,
                                               0x00123456, 0x00FFFFFF, 0x00000000, 0x00ABCDEF};
    struct Case {
        const char* name;
        const std::vector<std::uint32_t>& colour;
        BYTE maskRow0, maskRow1;
        std::vector<std::uint32_t> pixels;
    };
    // In the mask case 0x20 clears pixel 2, and 0x90 clears pixels 4 and 7; pixel 6 is black with
    // its bit unset and so comes back as opaque black. In the alpha case 0xF0 would hide every
    // pixel if the mask were heeded.
    const Case cases[] = {
        // The colour bitmap's alpha wins over the mask.
        {"alpha", withAlpha, 0xF0, 0xF0, withAlpha},
        // Without alpha the mask decides: set bits are transparent, the rest opaque.
        {"mask",
         opaque,
         0x20,
         0x90,
         {0xFF102030, 0xFFFF0000, 0x00000000, 0xFF00FF00, 0x00000000, 0xFFFFFFFF, 0xFF000000, 0x00000000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HBITMAP colour = dib_Of(c.colour, kWidth, kHeight);
        HBITMAP mask = mask_Of(c.maskRow0, c.maskRow1);
        ICONINFO info{TRUE, 0, 0, mask, colour};
        HICON icon = CreateIconIndirect(&info);
        ASSERT_NE(icon, nullptr);
        // The icon holds copies: the caller's bitmaps may go at once.
        DeleteObject(colour);
        DeleteObject(mask);
        const IconParts parts = parts_Of(icon);
        EXPECT_EQ(parts.width, kWidth);
        EXPECT_EQ(parts.height, kHeight);
        EXPECT_EQ(parts.pixels, c.pixels);
        ASSERT_EQ(parts.transparent.size(), c.pixels.size());
        // The mask given back follows the alpha: a pixel of alpha 0x40 still counts as not
        // transparent.
        for (std::size_t i = 0; i < c.pixels.size(); ++i)
            EXPECT_EQ(parts.transparent[i], (c.pixels[i] >> 24) == 0) << "pixel " << i;
        EXPECT_TRUE(parts.isIcon);
        // An icon's hot spot is its centre, here (2, 1), whatever the info said.
        EXPECT_EQ(parts.x, DWORD(kWidth / 2));
        EXPECT_EQ(parts.y, DWORD(kHeight / 2));
        EXPECT_TRUE(DestroyIcon(icon));
        // The first call ended the handle, so a second one has to fail.
        EXPECT_FALSE(DestroyIcon(icon));
    }
}

TEST(PlatformIcons, MadeIconDrawsBlendedAndACursorKeepsItsHotSpot) {
    HBITMAP colour = dib_Of({0xFFFF0000, 0x800000FF, 0x00000000, 0xFF00FF00, 0, 0, 0, 0}, kWidth, kHeight);
    HBITMAP mask = mask_Of(0, 0);
    ICONINFO info{FALSE, 3, 1, mask, colour};
    HICON cursor = CreateIconIndirect(&info);
    DeleteObject(colour);
    DeleteObject(mask);
    ASSERT_NE(cursor, nullptr);
    const IconParts parts = parts_Of(cursor);
    EXPECT_FALSE(parts.isIcon);
    EXPECT_EQ(parts.x, 3u);
    EXPECT_EQ(parts.y, 1u);

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(dc, kWidth, kHeight);
    HGDIOBJ old = SelectObject(dc, target);
    const RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // With a size of 0 and no DI_DEFAULTSIZE the cursor is drawn at its own size, and its hot spot
    // does not shift it.
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, cursor, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    const COLORREF half = GetPixel(dc, 1, 0);  // half blue over white
    // Alpha 0x80 leaves 127 of the white's red, while blue adds up to 128 + 127 = 255.
    EXPECT_NEAR(GetRValue(half), 127, 2);
    EXPECT_NEAR(GetBValue(half), 255, 1);
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 3, 0), RGB(0, 255, 0));
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    EXPECT_TRUE(DestroyIcon(cursor));
}

TEST(PlatformIcons, IncompleteInfoMakesNoIcon) {
    HBITMAP colour = dib_Of(std::vector<std::uint32_t>(kWidth * kHeight, 0xFF000000), kWidth, kHeight);
    HBITMAP mask = mask_Of(0, 0);
    HBITMAP smallMask = CreateBitmap(kWidth / 2, kHeight, 1, 1, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    struct Case {
        const char* name;
        // Kept as general handles so that a brush can be passed where a bitmap belongs.
        HGDIOBJ mask, colour;
        DWORD error;
    };
    const Case cases[] = {
        {"no mask", nullptr, colour, ERROR_INVALID_PARAMETER},
        {"no colour", mask, nullptr, ERROR_INVALID_PARAMETER},
        {"mask too small", smallMask, colour, ERROR_INVALID_PARAMETER},
        {"brush as colour", mask, brush, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ICONINFO info{TRUE, 0, 0, static_cast<HBITMAP>(c.mask), static_cast<HBITMAP>(c.colour)};
        // Cleared so that an error left by an earlier case cannot pass for this one.
        SetLastError(0);
        EXPECT_EQ(CreateIconIndirect(&info), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);
    DeleteObject(brush);
    DeleteObject(smallMask);
    DeleteObject(mask);
    DeleteObject(colour);
}

}  // namespace
