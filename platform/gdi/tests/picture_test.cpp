// What the layer adds for the picture objects: bitmap files loaded as OLE pictures, system colours and GDI+
// thumbnails.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/gdi/cairo_dc.h"
#include "platform/gdi/gdiplus.h"
#include "platform/gdi/olepicture.h"
#include "platform/gdi/syscolor.h"
#include "platform/text/text.h"
#include "platform/win/path.h"

namespace {

// A bitmap file of the given header and pixel rows, written to a temporary file that goes with the object.
struct BitmapFile {
    std::u16string path = win::create_TempFile(u"olepicture", u".bmp");
    BitmapFile(int width, int height, int bpp, const std::vector<unsigned char>& colours,
               const std::vector<unsigned char>& rows, int truncate = 0) {
        std::vector<unsigned char> bytes(54);
        const auto put = [&](std::size_t at, std::uint32_t v, int size) {
            for (int i = 0; i < size; ++i)
                bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
        };
        bytes[0] = 'B';
        bytes[1] = 'M';
        put(10, static_cast<std::uint32_t>(54 + colours.size()), 4);
        put(14, 40, 4);
        put(18, static_cast<std::uint32_t>(width), 4);
        put(22, static_cast<std::uint32_t>(height), 4);
        put(26, 1, 2);
        put(28, static_cast<std::uint32_t>(bpp), 2);
        put(46, static_cast<std::uint32_t>(colours.size() / 4), 4);
        bytes.insert(bytes.end(), colours.begin(), colours.end());
        bytes.insert(bytes.end(), rows.begin(), rows.end());
        bytes.resize(bytes.size() - truncate);
        put(2, static_cast<std::uint32_t>(bytes.size()), 4);
        std::ofstream(text::to_Utf8(path), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~BitmapFile() { std::remove(text::to_Utf8(path).c_str()); }
};

HRESULT load(const std::u16string& path, IPicture** out) {
    return OleLoadPicturePath(path.c_str(), nullptr, 0, 0, IID_IPicture, reinterpret_cast<void**>(out));
}

// Draws the whole picture into a 20 x 20 image and reads the pixel at (x, y).
COLORREF pixel_Of(IPicture* picture, int x, int y) {
    LONG w = 0, h = 0;
    picture->get_Width(&w);
    picture->get_Height(&h);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = gdi::CreateImageBitmap(20, 20);
    HGDIOBJ old = SelectObject(dc, bm);
    EXPECT_EQ(picture->Render(dc, 0, 0, 20, 20, 0, h, w, -h, nullptr), S_OK);
    const COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    return c;
}

TEST(PictureOleLoad, ReadsBitmapFilesBottomUpTopDownAndWithPalettes) {
    // 2 x 2, 24 bits, bottom-up: the last row in the file is the top.
    const BitmapFile bottomUp(2, 2, 24, {}, {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0});
    ComPtr<IPicture> picture;
    ASSERT_EQ(load(bottomUp.path, &picture), S_OK);
    SHORT type = 0;
    LONG width = 0;
    EXPECT_EQ(picture->get_Type(&type), S_OK);
    EXPECT_EQ(type, PICTYPE_BITMAP);
    EXPECT_EQ(picture->get_Width(&width), S_OK);
    EXPECT_EQ(width, 53);  // 2 pixels at 96 dpi
    EXPECT_EQ(pixel_Of(picture.Get(), 2, 2), RGB(255, 0, 0));
    EXPECT_EQ(pixel_Of(picture.Get(), 17, 2), RGB(0, 255, 0));
    EXPECT_EQ(pixel_Of(picture.Get(), 2, 17), RGB(0, 0, 255));

    // The same, top-down (negative height), 8 bits with a palette.
    const BitmapFile topDown(2, -2, 8, {0, 0, 255, 0, 0, 255, 0, 0}, {0, 1, 0, 0, 1, 0, 0, 0});
    ASSERT_EQ(load(topDown.path, &picture), S_OK);
    EXPECT_EQ(pixel_Of(picture.Get(), 2, 2), RGB(255, 0, 0));
    EXPECT_EQ(pixel_Of(picture.Get(), 17, 2), RGB(0, 255, 0));
    EXPECT_EQ(pixel_Of(picture.Get(), 2, 17), RGB(0, 255, 0));
}

TEST(PictureOleLoad, RefusesWhatIsNoReadableBitmap) {
    const BitmapFile truncated(2, 2, 24, {}, {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0}, 4);
    const BitmapFile badDepth(2, 2, 7, {}, {0, 0, 0, 0, 0, 0, 0, 0});
    ComPtr<IPicture> picture;
    EXPECT_EQ(load(truncated.path, &picture), CTL_E_INVALIDPICTURE);
    EXPECT_EQ(picture, nullptr);
    EXPECT_EQ(load(badDepth.path, &picture), CTL_E_INVALIDPICTURE);
    const auto emf = std::string(TAV_TESTDATA) + "/emf/test-001.emf";
    EXPECT_EQ(load(text::from_Utf8(emf), &picture), CTL_E_INVALIDPICTURE);
    EXPECT_EQ(load(u"/no/such/picture.bmp", &picture), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(OleLoadPicturePath(nullptr, nullptr, 0, 0, IID_IPicture, &picture), E_INVALIDARG);
}

TEST(PictureSysColor, WindowColoursAndTheirSharedBrushes) {
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
    HBRUSH brush = GetSysColorBrush(COLOR_WINDOW);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(GetSysColorBrush(COLOR_WINDOW), brush);
    LOGBRUSH lb{};
    ASSERT_EQ(GetObjectW(brush, sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbColor, RGB(255, 255, 255));
    // A caller that deletes it anyway does not take it from the others.
    DeleteObject(brush);
    EXPECT_EQ(GetSysColorBrush(COLOR_WINDOW), brush);
    EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
    EXPECT_EQ(GetSysColorBrush(999), nullptr);
}

TEST(PictureGdiPlusThumbnail, ScalesTheImageDown) {
    GpBitmap* big = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(40, 20, 0, PixelFormat32bppARGB, nullptr, &big), Ok);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            GdipBitmapSetPixel(big, x, y, x < 20 ? 0xFFFF0000 : 0xFF0000FF);
    GpImage* thumb = nullptr;
    ASSERT_EQ(GdipGetImageThumbnail(big, 10, 5, &thumb, nullptr, nullptr), Ok);
    UINT w = 0, h = 0;
    GdipGetImageWidth(thumb, &w);
    GdipGetImageHeight(thumb, &h);
    EXPECT_EQ(w, 10u);
    EXPECT_EQ(h, 5u);
    ARGB left = 0, right = 0;
    GdipBitmapGetPixel(static_cast<GpBitmap*>(thumb), 1, 2, &left);
    GdipBitmapGetPixel(static_cast<GpBitmap*>(thumb), 8, 2, &right);
    EXPECT_EQ(left, 0xFFFF0000u);
    EXPECT_EQ(right, 0xFF0000FFu);
    GdipDisposeImage(thumb);
    GpImage* fallback = nullptr;
    ASSERT_EQ(GdipGetImageThumbnail(big, 0, 0, &fallback, nullptr, nullptr), Ok);  // GDI+'s default size
    GdipGetImageWidth(fallback, &w);
    EXPECT_EQ(w, 120u);
    GdipDisposeImage(fallback);
    EXPECT_EQ(GdipGetImageThumbnail(big, 10, 0, &fallback, nullptr, nullptr), InvalidParameter);
    GdipDisposeImage(big);
}

}  // namespace
