// What the layer adds for the picture objects: bitmap files loaded as OLE pictures, system colours and GDI+
// thumbnails.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/gdi/cairo_dc.h"
#include "platform/gdi/gdiplus.h"
#include "platform/gdi/olepicture.h"
#include "platform/gdi/syscolor.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/win/path.h"

namespace {

// A bitmap file of the given header and pixel rows, written to a temporary file that goes with the object.
struct BitmapFile {
    std::u16string path = win::create_TempFile(u"olepicture", u".bmp");
    // Lays out a 14-byte file header, a 40-byte info header, the palette and then the rows as
    // given, so the caller supplies row padding and file order. A positive truncate drops that
    // many bytes from the end.
    BitmapFile(int width, int height, int bpp, const std::vector<unsigned char>& colours,
               const std::vector<unsigned char>& rows, int truncate = 0) {
        // The vector starts zeroed, so fields not put below stay 0, among them the compression
        // field, where 0 means plain uncompressed pixels.
        std::vector<unsigned char> bytes(54);
        // Stores the low bytes of v little-endian whatever the host's byte order: 54 in four bytes
        // becomes 36 00 00 00 in hex.
        const auto put = [&](std::size_t at, std::uint32_t v, int size) {
            for (int i = 0; i < size; ++i)
                bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
        };
        bytes[0] = 'B';
        bytes[1] = 'M';
        // Pixels start right after the palette: at 54 without one, at 62 with two entries of four
        // bytes.
        put(10, static_cast<std::uint32_t>(54 + colours.size()), 4);
        put(14, 40, 4);
        put(18, static_cast<std::uint32_t>(width), 4);
        // A negative height marks top-down rows; the cast keeps its two's complement bits, so -2
        // is stored as 0xFFFFFFFE.
        put(22, static_cast<std::uint32_t>(height), 4);
        put(26, 1, 2);
        put(28, static_cast<std::uint32_t>(bpp), 2);
        put(46, static_cast<std::uint32_t>(colours.size() / 4), 4);
        bytes.insert(bytes.end(), colours.begin(), colours.end());
        bytes.insert(bytes.end(), rows.begin(), rows.end());
        bytes.resize(bytes.size() - truncate);
        // Written after the cut, so the size field agrees with the real file length and only the
        // pixel rows come up short.
        put(2, static_cast<std::uint32_t>(bytes.size()), 4);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before a test loads it.
        std::ofstream(text::to_Utf8(path), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~BitmapFile() { std::remove(text::to_Utf8(path).c_str()); }
};

// Asks for the picture at its own size and colour depth and passes the HRESULT on, so tests can
// check refusals as well as successes.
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
    // The picture's y axis points up from its bottom edge, so the source starts at h and runs by
    // -h to come out upright. EXPECT is used because ASSERT cannot return from a function with a
    // result.
    EXPECT_EQ(picture->Render(dc, 0, 0, 20, 20, 0, h, w, -h, nullptr), S_OK);
    const COLORREF c = GetPixel(dc, x, y);
    // The bitmap must leave the context before it is deleted, as GDI does not delete a selected
    // one.
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    return c;
}

// A 2 x 2 picture stretched to 20 x 20 gives blocks of 10 pixels, so samples at 2 and 17 lie well
// inside a block, clear of blending at the edges.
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
    // One inch is 2540 HIMETRIC units, so 2 * 2540 / 96 = 52.9, rounded to 53.
    EXPECT_EQ(width, 53);  // 2 pixels at 96 dpi
    EXPECT_EQ(pixel_Of(picture.Get(), 2, 2), RGB(255, 0, 0));
    EXPECT_EQ(pixel_Of(picture.Get(), 17, 2), RGB(0, 255, 0));
    EXPECT_EQ(pixel_Of(picture.Get(), 2, 17), RGB(0, 0, 255));

    // The same, top-down (negative height), 8 bits with a palette.
    const BitmapFile topDown(2, -2, 8, {0, 0, 255, 0, 0, 255, 0, 0}, {0, 1, 0, 0, 1, 0, 0, 0});
    ASSERT_EQ(load(topDown.path, &picture), S_OK);
    // Palette entry 0 is red and 1 is green, stored blue first. The first file row is 0, 1, so red
    // at the top left shows that the rows were not flipped.
    EXPECT_EQ(pixel_Of(picture.Get(), 2, 2), RGB(255, 0, 0));
    EXPECT_EQ(pixel_Of(picture.Get(), 17, 2), RGB(0, 255, 0));
    EXPECT_EQ(pixel_Of(picture.Get(), 2, 17), RGB(0, 255, 0));
}

// Covers pixel data that ends early, an impossible depth, a file of another format, a missing file
// and a null path; the last two have error codes of their own.
TEST(PictureOleLoad, RefusesWhatIsNoReadableBitmap) {
    const BitmapFile truncated(2, 2, 24, {}, {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0}, 4);
    const BitmapFile badDepth(2, 2, 7, {}, {0, 0, 0, 0, 0, 0, 0, 0});
    ComPtr<IPicture> picture;
    // The full file has 54 + 16 = 70 bytes; cutting 4 leaves the second row with half of its 8
    // bytes.
    EXPECT_EQ(load(truncated.path, &picture), CTL_E_INVALIDPICTURE);
    EXPECT_EQ(picture, nullptr);
    EXPECT_EQ(load(badDepth.path, &picture), CTL_E_INVALIDPICTURE);
    const auto emf = std::string(TAV_TESTDATA) + "/emf/test-001.emf";
    EXPECT_EQ(load(text::from_Utf8(emf), &picture), CTL_E_INVALIDPICTURE);
    EXPECT_EQ(load(u"/no/such/picture.bmp", &picture), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    // Called directly because load takes a string, whose c_str() is never null.
    EXPECT_EQ(OleLoadPicturePath(nullptr, nullptr, 0, 0, IID_IPicture, &picture), E_INVALIDARG);
}

// A bitmap file of BI_BITFIELDS pixels (16 or 32 bits) under a header of the given size: the colour masks
// after a plain header of 40 bytes, inside the larger ones; the alpha mask from the header of 56 bytes on.
std::vector<unsigned char> bitfields_Bmp(std::uint32_t headerSize, int width, int height, int bpp,
                                         const std::array<std::uint32_t, 4>& masks,
                                         const std::vector<std::uint32_t>& pixels) {
    // Three masks of four bytes follow the 40-byte header and push the pixels back; larger headers
    // hold the masks themselves.
    const std::uint32_t masksAfter = headerSize == 40 ? 12 : 0;
    // For example 14 + 40 + 12 = 66 for the plain header and 14 + 108 = 122 for version 4.
    const std::uint32_t bitsAt = 14 + headerSize + masksAfter;
    // Rows are padded to whole 32-bit units: 3 pixels of 16 bits are 48 bits and take 8 bytes, 3
    // of 32 bits take 12.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
    std::vector<unsigned char> bytes(bitsAt + stride * static_cast<std::size_t>(height));
    const auto put = [&](std::size_t at, std::uint32_t v, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, static_cast<std::uint32_t>(bytes.size()), 4);
    put(10, bitsAt, 4);
    put(14, headerSize, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, static_cast<std::uint32_t>(bpp), 2);
    put(30, BI_BITFIELDS, 4);
    // The masks begin at offset 54 in either layout, directly after the first 40 header bytes.
    // Only headers of 56 bytes or more get the fourth one.
    for (int i = 0; i < (headerSize >= 56 ? 4 : 3); ++i)
        put(14 + 40 + 4 * i, masks[i], 4);
    // Bottom-up rows: the first pixels given are the top row, the last row of the file.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            put(bitsAt + (height - 1 - y) * stride + x * (bpp / 8), pixels[y * width + x], bpp / 8);
    return bytes;
}

// The folder must stay declared before the path: members are initialised in declaration order, and
// the path comes from a file created in that folder.
struct TempBitmap {
    tavtest::TempFolder folder;
    std::string path;
    explicit TempBitmap(const std::vector<unsigned char>& bytes)
        : path(folder.file("picture.bmp", std::string(bytes.begin(), bytes.end()))) {}
};

// The picture drawn 1:1 and its pixels read back, top-down, as RGB bytes.
std::string rgb_Of(IPicture* picture, int width, int height) {
    LONG w = 0, h = 0;
    picture->get_Width(&w);
    picture->get_Height(&h);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = gdi::CreateImageBitmap(width, height);
    HGDIOBJ old = SelectObject(dc, bm);
    EXPECT_EQ(picture->Render(dc, 0, 0, width, height, 0, h, w, -h, nullptr), S_OK);
    std::string rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            // Appended as a list of characters, so zero bytes count too: a 3 x 2 picture always
            // gives 18 bytes.
            rgb += {static_cast<char>(GetRValue(c)), static_cast<char>(GetGValue(c)),
                    static_cast<char>(GetBValue(c))};
        }
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    return rgb;
}

// Builds the same small images under different headers and compares each loaded picture with the
// output of convert, byte by byte.
TEST(PictureOleLoad, BitfieldMasksOfEveryHeaderVersionGiveTheColoursImageMagickReads) {
    TAV_NEED_TOOLS("convert");
    constexpr std::array<std::uint32_t, 4> k565{0xF800, 0x07E0, 0x001F, 0};
    constexpr std::array<std::uint32_t, 4> kRgba{0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000u};
    constexpr std::array<std::uint32_t, 4> kBgrx{0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    // Red, green, blue and white at full strength, a middle grey and black. The grey 0x8410 splits
    // into 16 of 31, 32 of 63 and 16 of 31.
    const std::vector<std::uint32_t> pixels16{0xF800, 0x07E0, 0x001F, 0xFFFF, 0x8410, 0x0000};
    // The top bytes vary from 0x00 to 0xFF, so a difference in handling alpha would show in the
    // colours. The first pixel is red under kRgba and blue under kBgrx.
    const std::vector<std::uint32_t> pixels32{0xFF0000FF, 0x8000FF00, 0x00FF0000,
                                              0xFF123456, 0x7F808080, 0x01000000};
    struct Case {
        const char* name;
        std::vector<unsigned char> file;
    };
    const Case cases[] = {
        {"plain header, masks after it", bitfields_Bmp(40, 3, 2, 16, k565, pixels16)},
        {"header of 52 bytes", bitfields_Bmp(52, 3, 2, 16, k565, pixels16)},
        {"version 4, 16 bits", bitfields_Bmp(108, 3, 2, 16, k565, pixels16)},
        {"version 4, RGBA", bitfields_Bmp(108, 3, 2, 32, kRgba, pixels32)},
        {"version 5, 16 bits", bitfields_Bmp(124, 3, 2, 16, k565, pixels16)},
        {"version 5, RGBA", bitfields_Bmp(124, 3, 2, 32, kRgba, pixels32)},
        {"version 5, no alpha", bitfields_Bmp(124, 3, 2, 32, kBgrx, pixels32)},
    };
    for (const Case& c : cases) {
        const TempBitmap file(c.file);
        ComPtr<IPicture> picture;
        ASSERT_EQ(load(text::from_Utf8(file.path), &picture), S_OK) << c.name;
        const std::string ours = rgb_Of(picture.Get(), 3, 2);
        // The rgb format has three bytes a pixel, top row first and without alpha, the same layout
        // that rgb_Of returns.
        const std::string judged = tavtest::run_Checked("convert '" + file.path + "' -depth 8 rgb:-");
        // Stops on differing lengths, since the loop below indexes both strings by the length of
        // ours.
        ASSERT_EQ(judged.size(), ours.size()) << c.name;
        // The scaling of 5- and 6-bit channels to 8 bits may round differently.
        for (std::size_t i = 0; i < ours.size(); ++i)
            EXPECT_NEAR(static_cast<unsigned char>(ours[i]), static_cast<unsigned char>(judged[i]), 2)
                << c.name << ", byte " << i;
    }
    // A header of 44 bytes has room neither after nor inside it for the masks.
    const TempBitmap odd(bitfields_Bmp(44, 3, 2, 16, k565, pixels16));
    ComPtr<IPicture> refused;
    // With 44 bytes the pixels start at 58, while masks placed at 54 would run to 66 and overlap
    // them.
    EXPECT_EQ(load(text::from_Utf8(odd.path), &refused), CTL_E_INVALIDPICTURE);
    // The files found with the masks read past the header: the one ImageMagick reads is judged, the other
    // (its pixels start at the file's first byte) only loads.
    const std::string faults = std::string(TAV_TESTDATA) + "/faults/";
    ComPtr<IPicture> picture;
    ASSERT_EQ(load(text::from_Utf8(faults + "bmp_v4_bitfields_handmade.bmp"), &picture), S_OK);
    EXPECT_EQ(rgb_Of(picture.Get(), 1, 1),
              tavtest::run_Checked("convert '" + faults + "bmp_v4_bitfields_handmade.bmp' -depth 8 rgb:-"));
    EXPECT_EQ(load(text::from_Utf8(faults + "bmp_v5_bitfields_masks_overread.bmp"), &picture), S_OK);
}

// Checks the colour values, and that repeated requests for a system brush return one shared handle
// that outlives DeleteObject.
TEST(PictureSysColor, WindowColoursAndTheirSharedBrushes) {
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
    HBRUSH brush = GetSysColorBrush(COLOR_WINDOW);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(GetSysColorBrush(COLOR_WINDOW), brush);
    LOGBRUSH lb{};
    // GetObjectW returns the number of bytes it stored, so a full LOGBRUSH confirms that lb was
    // filled.
    ASSERT_EQ(GetObjectW(brush, sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbColor, RGB(255, 255, 255));
    // A caller that deletes it anyway does not take it from the others.
    DeleteObject(brush);
    EXPECT_EQ(GetSysColorBrush(COLOR_WINDOW), brush);
    // The equal handle alone would not prove that the brush survived; its type shows that the
    // object behind it still exists.
    EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
    // An index that names no system colour gives null rather than a default brush.
    EXPECT_EQ(GetSysColorBrush(999), nullptr);
}

TEST(PictureGdiPlusThumbnail, ScalesTheImageDown) {
    GpBitmap* big = nullptr;
    // With a null pixel pointer GDI+ allocates the image memory itself, so a stride of 0 is
    // accepted.
    ASSERT_EQ(GdipCreateBitmapFromScan0(40, 20, 0, PixelFormat32bppARGB, nullptr, &big), Ok);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            GdipBitmapSetPixel(big, x, y, x < 20 ? 0xFFFF0000 : 0xFF0000FF);
    GpImage* thumb = nullptr;
    // The scale is 1/4, which puts the edge between red and blue at x = 5. The samples at 1 and 8
    // stay clear of it and must keep their exact colours.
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
    // Only a pair of zeros selects the default size; one zero beside a real width is refused. The
    // earlier fallback is already disposed, so nothing is left to free after this call.
    EXPECT_EQ(GdipGetImageThumbnail(big, 10, 0, &fallback, nullptr, nullptr), InvalidParameter);
    GdipDisposeImage(big);
}

}  // namespace
