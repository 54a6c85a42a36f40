// The image model: the true-colour image, its component face and the codec choice by path.
#include <cstring>
#include <functional>

#include "Pixelon/codecs/CCodec.h"
#include "Pixelon/model/CImgFile.h"
#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/model/ImageObject.h"
#include "Pixelon/tests/image_support.h"
#include "platform/com/ComPtr.h"
#include "platform/com/persist.h"
#include "platform/gdi/cairo_dc.h"
#include "platform/testing/MemoryStream.h"

using namespace pixelon;
using pixtest::TestImage;

namespace {

using ImagePtr = RgbImgPtr;

// Fills the image from a function of x and y, so that a test can work out the expected colour of
// any pixel from its position alone. The default pattern is what most checks below compare with.
ImagePtr new_Image(int w, int h, DWORD (*colour)(int, int) = pixtest::pattern) {
    ImagePtr image(NewRgbImg());
    EXPECT_TRUE(image->create(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            set_Pixel(image->get_Rows()[y], x, colour(x, y));
    return image;
}

}  // namespace

TEST(PixelonImage, CreateKeepsPixelsOfTheSameSizeAndTheHeaderFollows) {
    ImagePtr image = new_Image(3, 2);
    // The same row table after the second create shows that nothing was allocated anew; a create
    // with another size gives up these rows, so the pointer is only good until then.
    Rows before = image->get_Rows();
    EXPECT_TRUE(image->create(3, 2));
    EXPECT_EQ(image->get_Rows(), before);
    EXPECT_EQ(pixel_At(image->get_Rows()[1], 2), pixtest::pattern(2, 1));
    EXPECT_TRUE(image->create(4, 5));
    // The header is held by reference and describes the 4 by 5 image made just before.
    const BITMAPINFOHEADER& h = image->get_Header();
    EXPECT_EQ(h.biWidth, 4);
    EXPECT_EQ(h.biHeight, 5);
    EXPECT_EQ(h.biBitCount, 32);
    // 4 pixels of 4 bytes in 5 rows: 4 * 4 * 5 = 80 bytes.
    EXPECT_EQ(h.biSizeImage, 80u);
    EXPECT_EQ(h.biXPelsPerMeter, 96);
    // One block: row 0 addresses every row.
    EXPECT_EQ(image->get_Rows()[4], image->get_Rows()[0] + 4 * 4 * 4);
    // A create that fails does not leave the former 4 by 5 image in place: the image is invalid
    // afterwards.
    EXPECT_FALSE(image->create(0, 5));
    EXPECT_FALSE(image->is_Valid());
}

TEST(PixelonImage, AttachedRowsAreNeverFreed) {
    // Rows that are not one block: the image must neither free nor assume a block.
    std::vector<BYTE> a(8, 1), b(8, 2);
    // Row 0 is b and row 1 is a, each 8 bytes for two pixels. Code that took both rows as one
    // block starting at row 0 would read past the end of b.
    BYTE* rows[2] = {b.data(), a.data()};
    {
        ImagePtr image(NewRgbImg());
        EXPECT_TRUE(image->attach_Rows(rows, 2, 2));
        // The clone has to go through the row pointers, which gives 2 for row 0 and 1 for row 1.
        ImagePtr copy(image->clone());
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->get_Rows()[0][0], 2);
        EXPECT_EQ(copy->get_Rows()[1][0], 1);
        // Rows are given up in two ways here: by clear, and, after they are attached again, by the
        // destructor at the end of the scope. Neither may free them.
        EXPECT_TRUE(image->clear());
        EXPECT_TRUE(image->attach_Rows(rows, 2, 2));
    }
    EXPECT_EQ(a[0], 1);  // still ours (ASan reports a free of them)
}

TEST(PixelonImage, PixelOperations) {
    // Each case pairs an operation with a function giving the expected pixel at x, y. The image is
    // 3 by 2, so mirroring reads column 2 - x and flipping reads row 1 - y of the original
    // pattern.
    struct Case {
        const char* name;
        std::function<bool(CRgbImg&)> operation;
        std::function<DWORD(int, int)> expected;
    };
    const Case cases[] = {
        {"invert keeps the fourth byte", [](CRgbImg& i) { return i.invert(); },
         [](int x, int y) { return pixtest::pattern(x, y) ^ 0x00FFFFFF; }},
        {"mirror", [](CRgbImg& i) { return i.mirror(); },
         [](int x, int y) { return pixtest::pattern(2 - x, y); }},
        {"flip", [](CRgbImg& i) { return i.flip(); },
         [](int x, int y) { return pixtest::pattern(x, 1 - y); }},
        {"swap red and blue", [](CRgbImg& i) { return i.swap_RedBlue(); },
         [](int x, int y) {
             // The second and fourth bytes stay, the first and third change places: 0x80402010
             // becomes 0x80102040.
             DWORD p = pixtest::pattern(x, y);
             return (p & 0xFF00FF00) | (p & 0xFF) << 16 | (p >> 16 & 0xFF);
         }},
        {"fill", [](CRgbImg& i) { return i.fill(0x80402010); }, [](int, int) { return DWORD(0x80402010); }},
        {"smooth by 0 keeps the image", [](CRgbImg& i) { return i.smooth(0); }, pixtest::pattern},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePtr image = new_Image(3, 2);
        ASSERT_TRUE(c.operation(*image));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(pixel_At(image->get_Rows()[y], x), c.expected(x, y)) << x << "," << y;
        // An image without rows makes each of the operations return false, even smoothing by 0,
        // which otherwise changes nothing.
        ImagePtr empty(NewRgbImg());
        EXPECT_FALSE(c.operation(*empty));
    }
}

TEST(PixelonImage, FitAndResample) {
    // One colour throughout, so resampling must give back exactly that colour wherever it samples.
    ImagePtr source = new_Image(200, 100, [](int, int) { return DWORD(0xFF336699); });
    ImagePtr target(NewRgbImg());
    // The image is fitted into the box with its proportions kept: the width allows a factor of 80
    // / 200 = 0.4 and the height 0.8, the smaller one wins, and the result is 80 by 40.
    EXPECT_TRUE(target->fit_From(80, 80, source.get(), 0));
    EXPECT_EQ(target->get_Width(), 80);
    EXPECT_EQ(target->get_Height(), 40);
    // The last pixel of the last row shows that the target is filled to its far corner.
    EXPECT_EQ(pixel_At(target->get_Rows()[39], 79), 0xFF336699u);
    ImagePtr stretched = new_Image(10, 10);
    EXPECT_TRUE(stretched->stretch_Contrast());
    EXPECT_FALSE(target->resample_From(nullptr, 0));
}

TEST(PixelonImage, ImageObjectFacesAndRowOrder) {
    ImagePtr image = new_Image(3, 2);
    ComPtr<IImage> face;
    ASSERT_TRUE(image->get_Image(face.GetAddressOf(), false));
    int w = 0, h = 0;
    EXPECT_EQ(face->get_Size(&w, nullptr), E_INVALIDARG);
    EXPECT_EQ(face->get_Size(&w, &h), S_OK);
    // Checks both sides at once: 3 * 10 + 2 = 32.
    EXPECT_EQ(w * 10 + h, 32);
    ComPtr<IImageBits> bits;
    ASSERT_EQ(face.As(&bits), S_OK);
    ComPtr<IPersist> persist;
    EXPECT_EQ(face.As(&persist), S_OK);
    GUID format{};
    EXPECT_EQ(persist->GetClassID(&format), S_OK);
    // JPEG is the format of an image object on which none has been set; the stream test below
    // relies on it for its first save.
    EXPECT_EQ(format, ImageFormatJPEG);
    EXPECT_EQ(bits->create_Bits(3, 2, 1), E_INVALIDARG);

    // Device order twice flips and swaps once; top-down order afterwards restores the bytes.
    void* rows = nullptr;
    ASSERT_EQ(bits->get_Rows(&rows, true), S_OK);
    ASSERT_EQ(bits->get_Rows(&rows, true), S_OK);
    // In device order the bottom row comes first, so row 0 now holds what the pattern gives for y
    // = 1.
    const BYTE* bottom = static_cast<Rows>(rows)[0];
    const DWORD expect = pixtest::pattern(0, 1);
    // Red and blue have changed places: byte 0 holds bits 16 to 23 of the pattern and byte 2 its
    // lowest byte.
    EXPECT_EQ(bottom[0], BYTE(expect >> 16));
    EXPECT_EQ(bottom[2], BYTE(expect));
    ASSERT_EQ(bits->get_Rows(&rows, false), S_OK);
    EXPECT_EQ(pixel_At(static_cast<Rows>(rows)[1], 0), expect);

    ComPtr<IImage> empty;
    ASSERT_EQ(create_ImageObject(empty.GetAddressOf(), nullptr, true), S_OK);
    // An object made without an image answers E_POINTER when saving but E_FAIL when asked for its
    // bits.
    EXPECT_EQ(empty->save_File(u"/tmp/never.bmp"), E_POINTER);
    EXPECT_EQ(empty->get_Bits(&rows), E_FAIL);
}

TEST(PixelonImage, PersistStreamSavesJpegAndPngAndRefusesOtherFormats) {
    ImagePtr image = new_Image(5, 4);
    ComPtr<IImage> face;
    ASSERT_TRUE(image->get_Image(face.GetAddressOf(), false));
    ComPtr<IPersistStream> persist;
    ComPtr<IImageBits> bits;
    ASSERT_EQ(face.As(&persist), S_OK);
    ASSERT_EQ(face.As(&bits), S_OK);
    auto jpeg = tavtest::memory_Stream();
    EXPECT_EQ(persist->Save(jpeg.Get(), TRUE), S_OK);
    ASSERT_GT(jpeg->data_.size(), 4u);
    // FF D8 is the marker that starts a JPEG stream.
    EXPECT_EQ(jpeg->data_[0], 0xFF);
    EXPECT_EQ(jpeg->data_[1], 0xD8);
    bits->set_Format(&ImageFormatPNG);
    auto png = tavtest::memory_Stream();
    EXPECT_EQ(persist->Save(png.Get(), TRUE), S_OK);
    // The PNG signature has one byte before the letters, so they are at positions 1 to 3.
    EXPECT_EQ(png->text().substr(1, 3), "PNG");
    const GUID other = com::make_guid("00000000-0000-0000-0000-000000000001");
    bits->set_Format(&other);
    auto none = tavtest::memory_Stream();
    // The unknown format must be refused before anything is written, as the next line checks.
    EXPECT_FALSE(SUCCEEDED(persist->Save(none.Get(), TRUE)));
    EXPECT_TRUE(none->data_.empty());
    // A stream that refuses writes fails the save.
    bits->set_Format(&ImageFormatPNG);
    auto full = tavtest::memory_Stream();
    full->failWriteAt = 10;
    EXPECT_FALSE(SUCCEEDED(persist->Save(full.Get(), TRUE)));
    bits->set_Format(&ImageFormatJPEG);
    // A fresh stream, so that the JPEG save runs into the refused write by itself and not into
    // what the PNG save left behind.
    full = tavtest::memory_Stream();
    full->failWriteAt = 10;
    EXPECT_FALSE(SUCCEEDED(persist->Save(full.Get(), TRUE)));
}

TEST(PixelonImage, MetafileOnlyForEmfPaths) {
    tavtest::TempFolder folder;
    ImagePtr image = new_Image(4, 3);
    // Refused by the extension alone, and before a file is created: the folder is still empty
    // afterwards.
    EXPECT_FALSE(image->write_Metafile(folder.wide("picture.wmf").c_str(), 1440, 1440));
    EXPECT_TRUE(folder.names().empty());
    EXPECT_TRUE(image->write_Metafile(folder.wide("picture.emf").c_str(), 0, 0));
    EXPECT_EQ(folder.names().size(), 1u);
}

TEST(PixelonCodecChoice, ByExtensionWithoutCase) {
    tavtest::TempFolder folder;
    // The names mix upper and lower case to show that the extension is compared without it. For
    // .tga and .pcd there is no writer, and a name without an extension gives no codec.
    struct Case {
        const char* name;
        bool forReading;
        bool made;
    };
    // Readers need an existing file: none of these exist, so only writers are made.
    const Case cases[] = {
        {"a.tga", false, false},       {"a.pcd", false, false}, {"a.BMP", false, true},
        {"a.Jpeg", false, true},       {"a.gif", false, true},  {"a.png", false, true},
        {"a.TIF", false, true},        {"a.avi", true, false},  {"a.bmp", true, false},
        {"noextension", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pixtest::CodecPtr codec = pixtest::codec_For(folder.path(c.name), c.forReading);
        EXPECT_EQ(codec != nullptr, c.made);
    }
}

TEST(PixelonCodecChoice, DefaultExtensionOnlyWhenThePathHasNoDot) {
    tavtest::TempFolder folder;
    pixtest::CodecPtr bmp(FromFilename(folder.wide("a.bmp").c_str(), false));
    ASSERT_TRUE(bmp);
    // The path has no dot, so the codec adds its own extension.
    EXPECT_TRUE(bmp->open(folder.wide("plain").c_str()));
    EXPECT_EQ(bmp->get_Path(), folder.wide("plain.bmp"));
    // The dot may be anywhere in the path: the one in the folder name is enough to keep .bmp from
    // being added.
    EXPECT_TRUE(bmp->open(folder.wide("dir.d/plain").c_str()));
    EXPECT_EQ(bmp->get_Path(), folder.wide("dir.d/plain"));
    int major = 0, minor = 0;
    bmp->get_Version(&major, &minor);
    EXPECT_EQ(major * 10 + minor, 10);
}

TEST(PixelonCodecChoice, TypedValuesScaleToBytes) {
    struct Case {
        int type;
        double value;
        BYTE expected;
    };
    // Results are limited to 0 to 255 and fractions are cut off: 0.5 * 255 = 127.5 gives 127, 2.0
    // gives 255, and negative values give 0. For 16 unsigned bits one step is 65535 / 255 = 257.
    const Case cases[] = {{PIXEL_INT16, -5, 0},    {PIXEL_INT16, 32767, 255}, {PIXEL_UINT16, 65535, 255},
                          {PIXEL_UINT16, 257, 1},  {PIXEL_FLOAT, 0.5, 127},   {PIXEL_DOUBLE, 2.0, 255},
                          {PIXEL_DOUBLE, -0.25, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Room for the widest type, a double. The value is stored in the type's own width, because
        // scale_ToByte reads the raw bytes as the type it is told.
        BYTE row[8];
        if (c.type == PIXEL_INT16) {
            std::int16_t v = std::int16_t(c.value);
            std::memcpy(row, &v, 2);
        } else if (c.type == PIXEL_UINT16) {
            std::uint16_t v = std::uint16_t(c.value);
            std::memcpy(row, &v, 2);
        } else if (c.type == PIXEL_FLOAT) {
            float v = float(c.value);
            std::memcpy(row, &v, 4);
        } else {
            std::memcpy(row, &c.value, 8);
        }
        EXPECT_EQ(scale_ToByte(c.type, row, 0), c.expected);
    }
}

namespace {

// Draws with `paint` into a 4 × 3 bitmap of white and answers its pixels, top row first, as 0x00RRGGBB.
std::vector<DWORD> painted(const std::function<bool(HDC)>& paint) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = gdi::CreateImageBitmap(4, 3);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_TRUE(paint(dc));
    // GetDIBits needs a bitmap that is not selected into a device context, and the deletion below
    // needs the same.
    SelectObject(dc, old);
    BITMAPINFO info{};
    // The negative height asks for the top row first; at 32 bits each pixel fills one DWORD, 4 * 3
    // = 12 in all.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, -3, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<DWORD> pixels(12);
    GetDIBits(dc, bitmap, 0, 3, pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(dc);
    // GDI gives the fourth byte no meaning in this format, so it is cleared before comparing.
    for (DWORD& p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}

}  // namespace

TEST(PixelonImage, DrawingReadsRowsThatAreNotOneBlock) {
    // Three rows far apart, bottom-up BGRA as drawing expects: red at the bottom, green, blue at the top.
    std::vector<BYTE> bottom(16), middle(16), top(16);
    for (int x = 0; x < 4; ++x) {
        set_Pixel(bottom.data(), x, 0xFFFF0000);
        set_Pixel(middle.data(), x, 0xFF00FF00);
        set_Pixel(top.data(), x, 0xFF0000FF);
    }
    // Row 0 is the bottom of the picture. Each row is its own 16-byte vector, so drawing has to
    // follow the pointers and cannot read 48 bytes from row 0.
    BYTE* rows[3] = {bottom.data(), middle.data(), top.data()};
    ImagePtr image(NewRgbImg());
    image->attach_Rows(rows, 4, 3);
    // Top row first, thus the reverse of the row table: blue, green, red.
    const std::vector<DWORD> expected = {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x00FF00, 0x00FF00,
                                         0x00FF00, 0x00FF00, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000};
    EXPECT_EQ(painted([&](HDC dc) { return image->draw_DibAt(dc, 0, 0); }), expected);
    // The three ways of drawing must agree, each on a new white bitmap.
    EXPECT_EQ(painted([&](HDC dc) { return image->draw_At(dc, 0, 0); }), expected);
    EXPECT_EQ(painted([&](HDC dc) { return image->stretch_At(dc, 0, 0); }), expected);
    // The caller's rows are left as they were.
    EXPECT_EQ(pixel_At(bottom.data(), 3), 0xFFFF0000u);
}
