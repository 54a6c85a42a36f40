/*
 * Exercises reading, drawing and saving of pictures that come from icon files, bitmap files and
 * memory streams. The input is made by ImageMagick in a temporary folder, or painted in memory
 * from a pattern that can be computed again from x and y. Icon bytes go straight to the decoder
 * and also through the filter, which hands back a COM object that is then queried for size,
 * pixels, drawing and saving. The stream tests name format and image first, then save, rewind, and
 * load into a second, empty picture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pixelon/codecs/CFile.h"
#include "Pixelon/formats/olepictures/CImagePersistStream.h"
#include "Pixelon/formats/olepictures/COleImagePicture.h"
#include "Pixelon/formats/olepictures/IconFile.h"
#include "Pixelon/formats/olepictures/IconFilter.h"
#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/model/ImageObject.h"
#include "Pixelon/pictures/CBitmapPicture.h"
#include "Pixelon/tests/image_support.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/MemoryStream.h"

namespace {

using pixelon::COleImagePicture;
using pixtest::magick;
using pixtest::run;

// The HRESULT is dropped, so an interface the object lacks shows up as an empty pointer, by the
// COM rule that a failed QueryInterface nulls its output. The returned ComPtr owns the reference
// QueryInterface added.
template <class I>
ComPtr<I> query(IUnknown* object) {
    ComPtr<I> face;
    object->QueryInterface(com::iid_of<I>, reinterpret_cast<void**>(face.GetAddressOf()));
    return face;
}

// A failed read is recorded as a test failure but does not stop the caller, which then gets
// whatever the vector holds.
std::vector<BYTE> file_Bytes(const std::u16string& path) {
    std::vector<BYTE> bytes;
    EXPECT_TRUE(pixelon::read_WholeFile(path, bytes));
    return bytes;
}

// The decoded image as RGBA bytes, as ImageMagick writes them with rgba:-.
std::string rgba_Of(const pixelon::IconImage& image) {
    std::string out;
    // Goes through the row pointers one line at a time, so the result has no gaps between rows
    // whatever their spacing in memory. A 48x48 image gives 48 * 192 = 9216 bytes.
    for (int y = 0; y < image.height; ++y)
        out.append(reinterpret_cast<const char*>(image.rows.get()[y]), 4 * std::size_t(image.width));
    return out;
}

// Expects S_OK even for a damaged file: the filter reports success and the caller has to look at
// the picture itself to learn whether it has content. The filter goes out of scope on return, so
// the picture has to work without it.
ComPtr<IUnknown> load_Through_Filter(const std::u16string& path) {
    auto filter = com::make_object<pixelon::CIconFilter>();
    ComPtr<IUnknown> picture;
    EXPECT_EQ(filter->load_File(picture.GetAddressOf(), path.c_str()), S_OK);
    return picture;
}

// The largest image of each kind of entry ImageMagick writes is read to the exact pixels it reads itself.
TEST(PixelonOlePictures, IconFileReadsLargestEntryExactly) {
    PIXTEST_NEED_TOOL("convert");
    struct Case {
        const char* what;
        const char* images;  // ImageMagick arguments making the images, smallest first
        // Counts from 0, as the [n] suffix after a file name does for ImageMagick.
        int largest;         // index of the largest image in the file
        int side;
    };
    // In the first and third case the small image comes first, so a decoder that simply took entry
    // 0 would report 16 or 20 instead of 48 or 256. A side of 256 does not fit the one-byte width
    // of an icon directory, where 0 stands for it.
    const Case cases[] = {
        {"32-bit with alpha behind a smaller entry",
         "-size 16x16 xc:green \\( -size 48x48 gradient:red-blue \\( -size 48x48 gradient:white-black \\) "
         "-alpha off -compose copy_opacity -composite \\)",
         1, 48},
        {"1-bit palette with mask", "-size 24x24 xc:red -fill blue -draw 'rectangle 0,0 11,23' -type palette",
         0, 24},
        {"PNG entry", "-size 20x20 xc:white -size 256x256 gradient:yellow-blue", 1, 256},
    };
    tavtest::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.path("icon.ico");
        ASSERT_TRUE(magick(std::string(c.images) + " '" + path + "'"));
        const auto bytes = file_Bytes(folder.wide("icon.ico"));
        pixelon::IconImage image;
        // Fatal on failure, because the rows read below exist only after a successful decode.
        ASSERT_TRUE(pixelon::decode_Icon(bytes.data(), bytes.size(), image));
        EXPECT_EQ(image.width, c.side);
        EXPECT_EQ(image.height, c.side);
        // With -depth 8, rgba:- yields four bytes a pixel, the same layout rgba_Of builds, so
        // alpha is compared together with the colours.
        const std::string expected =
            run("convert '" + path + "[" + std::to_string(c.largest) + "]' -depth 8 rgba:-");
        EXPECT_TRUE(pixtest::same_Bytes(rgba_Of(image), expected));
    }
}

// Damaged files fail cleanly: the decoder says no, the filter still gives a picture, without content.
TEST(PixelonOlePictures, DamagedIconFailsCleanly) {
    PIXTEST_NEED_TOOL("convert");
    tavtest::TempFolder folder;
    ASSERT_TRUE(magick("-size 32x32 gradient:red-blue '" + folder.path("good.ico") + "'"));
    const auto good = file_Bytes(folder.wide("good.ico"));
    // The patches below overwrite bytes in place up to offset 22 + 16 + 2 = 40, and std::copy does
    // not check bounds.
    ASSERT_GT(good.size(), 100u);

    // Works on a copy, so each case starts from the undamaged file and differs from it in one
    // spot. The length stays the same.
    auto patched = [&](std::size_t at, std::vector<BYTE> with) {
        auto bytes = good;
        std::copy(with.begin(), with.end(), bytes.begin() + std::ptrdiff_t(at));
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    };
    // Offsets follow the icon layout: a 6-byte header with the image count at 4, then one 16-byte
    // directory entry with the image offset at 6 + 12 = 18, so the image starts at 22. Inside its
    // bitmap header the width is at 4, the bit depth at 14 and the compression at 16. Values are
    // little-endian: FF FF FF 7F is a width of 2147483647, and a count of 9 stretches the
    // directory to 6 + 9 * 16 = 150 bytes, into the image data.
    const Case cases[] = {
        {"cut inside the directory", {good.begin(), good.begin() + 10}},
        {"cut inside the pixels", {good.begin(), good.end() - 200}},
        {"no images", patched(4, {0, 0})},
        {"more entries than the file holds", patched(4, {9, 0})},
        {"image past the end", patched(18, {0xFF, 0xFF, 0, 0})},
        {"huge width in the bitmap header", patched(22 + 4, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"unknown depth", patched(22 + 14, {7, 0})},
        {"compressed bitmap", patched(22 + 16, {1, 0})},
        {"damaged PNG entry", patched(22, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pixelon::IconImage image;
        EXPECT_FALSE(pixelon::decode_Icon(c.bytes.data(), c.bytes.size(), image));
        const std::string name = "bad.ico";
        tavtest::TempFolder::write_To(folder.path(name), std::string(c.bytes.begin(), c.bytes.end()));
        auto picture = load_Through_Filter(folder.wide(name));
        ASSERT_TRUE(picture);
        auto image2 = query<IImage>(picture.Get());
        // The start values add up to -2, so a get_Size that returned S_OK without writing its
        // outputs would fail the check for 0.
        int w = -1, h = -1;
        EXPECT_EQ(image2->get_Size(&w, &h), S_OK);
        EXPECT_EQ(w + h, 0);
        // A picture without content has to answer E_FAIL here, even though neither a device
        // context nor a rectangle is given.
        EXPECT_EQ(query<IDisplayImage>(picture.Get())->draw(nullptr, nullptr), E_FAIL);
        // Loading the same file through the picture's own load_File does report the failure that
        // the filter's S_OK leaves out.
        EXPECT_EQ(image2->load_File(folder.wide(name).c_str()), E_FAIL);
    }
}

// An icon shows with its transparency over white, and saves back byte for byte through the picture and
// through the filter.
TEST(PixelonOlePictures, IconPictureDrawsAndSavesOriginal) {
    PIXTEST_NEED_TOOL("convert");
    tavtest::TempFolder folder;
    // Columns 0 to 15 are opaque and columns 16 to 31 stay fully transparent, which gives a sharp
    // edge in the middle to sample.
    ASSERT_TRUE(magick("-size 32x32 xc:none -fill 'rgb(200,30,60)' -draw 'rectangle 0,0 15,31' '" +
                       folder.path("half.ico") + "'"));
    auto picture = load_Through_Filter(folder.wide("half.ico"));
    auto image = query<IImage>(picture.Get());
    auto ole = query<IPicture>(picture.Get());
    SHORT type = 0;
    EXPECT_EQ(ole->get_Type(&type), S_OK);
    EXPECT_EQ(type, PICTYPE_ICON);
    int w = 0, h = 0;
    EXPECT_EQ(image->get_Size(&w, &h), S_OK);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 32);

    void* rows = nullptr;
    ASSERT_EQ(image->get_Bits(&rows), S_OK);
    ASSERT_TRUE(rows);
    // Columns 15 and 16 lie on either side of the edge, so a shift by one pixel would be noticed.
    for (int y : {0, 17, 31})
        for (int x : {0, 15, 16, 31}) {
            // Red sits in the low byte: 200, 30, 60 are C8, 1E, 3C and read as 0x3C1EC8. The
            // transparent half must come out white. The mask below drops the top byte, which is
            // not part of the comparison.
            const DWORD expected = x < 16 ? 0x3C1EC8 : 0xFFFFFF;
            EXPECT_EQ(pixelon::pixel_At(static_cast<pixelon::Rows>(rows)[y], x) & 0xFFFFFF, expected)
                << x << "," << y;
        }

    // Comparing whole files shows that saving keeps the original bytes; an icon encoded anew from
    // the pixels could look the same and still differ here.
    const auto original = file_Bytes(folder.wide("half.ico"));
    EXPECT_EQ(image->save_File(folder.wide("copy.ico").c_str()), S_OK);
    EXPECT_EQ(file_Bytes(folder.wide("copy.ico")), original);
    auto filter = com::make_object<pixelon::CIconFilter>();
    EXPECT_EQ(filter->save_File(folder.wide("filtered.ico").c_str(), picture.Get()), S_OK);
    EXPECT_EQ(file_Bytes(folder.wide("filtered.ico")), original);

    // A memory stream is a valid COM object but no picture, so the filter has to refuse it with
    // E_NOINTERFACE.
    auto stream = tavtest::memory_Stream();
    EXPECT_EQ(filter->save_File(folder.wide("none.ico").c_str(), stream->get_Unknown()), E_NOINTERFACE);
}

// A bitmap file comes in as a bitmap picture and draws into a rectangle of the caller's size.
TEST(PixelonOlePictures, BitmapPictureDrawsScaled) {
    PIXTEST_NEED_TOOL("convert");
    tavtest::TempFolder folder;
    ASSERT_TRUE(
        magick("-size 10x10 xc:'rgb(10,200,30)' -type truecolor 'BMP3:" + folder.path("g.bmp") + "'"));
    auto picture = com::make_object<COleImagePicture>(folder.wide("g.bmp").c_str());
    SHORT type = 0;
    EXPECT_EQ(picture->get_Type(&type), S_OK);
    EXPECT_EQ(type, PICTYPE_BITMAP);
    EXPECT_TRUE(picture->is_Valid());

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made compatible with the screen, not with dc: a new memory DC holds a 1x1 monochrome bitmap,
    // and a surface matching that would have no colours.
    HBITMAP surface = CreateCompatibleBitmap(screen, 40, 40);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, surface);
    // A white ground makes pixels the picture did not touch recognisable.
    PatBlt(dc, 0, 0, 40, 40, WHITENESS);
    // Right and bottom are exclusive, so the 10x10 bitmap is stretched to 20x20 and covers 5 to
    // 24. Pixel 24,24 is the last one inside and 25,25 the first outside.
    const RECT target{5, 5, 25, 25};
    EXPECT_EQ(picture->draw(dc, &target), S_OK);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(10, 200, 30));
    EXPECT_EQ(GetPixel(dc, 24, 24), RGB(10, 200, 30));
    EXPECT_EQ(GetPixel(dc, 25, 25), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 4, 4), RGB(255, 255, 255));
    // The surface has to be selected out of the DC before DeleteObject, since GDI does not delete
    // a bitmap that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(surface);

    // An object without IPicture makes a picture without content.
    auto stream = tavtest::memory_Stream();
    auto empty = com::make_object<COleImagePicture>(stream->get_Unknown());
    EXPECT_FALSE(empty->is_Valid());
    EXPECT_EQ(empty->save_File(folder.wide("x.ico").c_str()), E_POINTER);
}

// Fills each pixel from its position, so a test can check an image after a round trip by computing
// the pattern again, without keeping a copy.
ComPtr<pixelon::CBitmapPicture> pattern_Picture(int width, int height) {
    pixelon::CRgbImg* bitmap = NewRgbImg();
    bitmap->create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixelon::set_Pixel(bitmap->get_Rows()[y], x, pixtest::pattern(x, y));
    return com::make_object<pixelon::CBitmapPicture>(nullptr, bitmap);
}

// An image saved into a memory stream loads back into another image; PNG keeps every pixel.
TEST(PixelonOlePictures, PersistStreamSavesAndLoadsThroughMemory) {
    const struct {
        GUID format;
        bool exact;
    } cases[] = {{ImageFormatPNG, true}, {ImageFormatJPEG, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exact ? "PNG" : "JPEG");
        auto source = pattern_Picture(100, 50);
        auto saver = com::make_object<pixelon::CImagePersistStream>();
        ASSERT_EQ(saver->set_Image(c.format, source->get_Unknown()), S_OK);
        ULARGE_INTEGER size{};
        EXPECT_EQ(saver->GetSizeMax(&size), S_OK);
        // Four bytes a pixel: 100 * 50 * 4 = 20000, the same bound for both formats.
        EXPECT_EQ(size.QuadPart, 20000u);
        CLSID id{};
        EXPECT_EQ(saver->GetClassID(&id), S_OK);
        // The persist object has no fixed class ID; it answers with the format GUID given to
        // set_Image.
        EXPECT_EQ(id, c.format);

        auto stream = tavtest::memory_Stream();
        ASSERT_EQ(saver->Save(stream.Get(), TRUE), S_OK);
        ASSERT_FALSE(stream->data_.empty());
        // Saving leaves the position behind the written data, and loading starts from the current
        // position, so the stream must be rewound.
        stream->position_ = 0;

        auto target = com::make_object<pixelon::CBitmapPicture>();
        auto loader = com::make_object<pixelon::CImagePersistStream>();
        // Must come before Load, because it names both the format and the picture that receives
        // the pixels. The target is still empty here.
        ASSERT_EQ(loader->set_Image(c.format, target->get_Unknown()), S_OK);
        ASSERT_EQ(loader->Load(stream.Get()), S_OK);
        int w = 0, h = 0;
        EXPECT_EQ(target->get_Size(&w, &h), S_OK);
        EXPECT_EQ(w, 100);
        EXPECT_EQ(h, 50);
        // JPEG is lossy, so for it the check ends with the size.
        if (!c.exact) continue;
        void* rows = nullptr;
        ASSERT_EQ(target->get_Rows(&rows, false), S_OK);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(pixelon::pixel_At(static_cast<pixelon::Rows>(rows)[y], x), pixtest::pattern(x, y))
                    << x << "," << y;
    }
}

// An image over a display image (what a family file's picture hands out) has no IImageBits: its own
// top-down rows are written, in either format.
TEST(PixelonOlePictures, PersistStreamSavesAnImageOverADisplayImage) {
    // Width and height differ, so swapping them would be caught by the size check.
    auto source = pattern_Picture(30, 20);
    ComPtr<IImage> image;
    ASSERT_EQ(CreateRgbImageOnImage(&image, query<IDisplayImage>(source->get_Unknown()).Get()), S_OK);
    for (const GUID& format : {ImageFormatPNG, ImageFormatJPEG}) {
        SCOPED_TRACE(format == ImageFormatPNG ? "PNG" : "JPEG");
        auto saver = com::make_object<pixelon::CImagePersistStream>();
        ASSERT_EQ(saver->set_Image(format, image.Get()), S_OK);
        auto stream = tavtest::memory_Stream();
        ASSERT_EQ(saver->Save(stream.Get(), TRUE), S_OK);
        stream->position_ = 0;
        auto target = com::make_object<pixelon::CBitmapPicture>();
        auto loader = com::make_object<pixelon::CImagePersistStream>();
        ASSERT_EQ(loader->set_Image(format, target->get_Unknown()), S_OK);
        ASSERT_EQ(loader->Load(stream.Get()), S_OK);
        int w = 0, h = 0;
        EXPECT_EQ(target->get_Size(&w, &h), S_OK);
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(30, 20));
        if (format != ImageFormatPNG) continue;
        void* rows = nullptr;
        ASSERT_EQ(target->get_Rows(&rows, false), S_OK);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(pixelon::pixel_At(static_cast<pixelon::Rows>(rows)[y], x), pixtest::pattern(x, y))
                    << x << "," << y;
    }
}

// Failures are reported, never answered with success.
TEST(PixelonOlePictures, PersistStreamReportsFailures) {
    auto target = com::make_object<pixelon::CBitmapPicture>();
    auto persist = com::make_object<pixelon::CImagePersistStream>();
    ASSERT_EQ(persist->set_Image(ImageFormatJPEG, target->get_Unknown()), S_OK);
    // S_OK means "dirty" for IPersistStream; S_FALSE would mean unchanged.
    EXPECT_EQ(persist->IsDirty(), S_OK);
    auto garbage = tavtest::memory_Stream("not an image at all");
    EXPECT_TRUE(FAILED(persist->Load(garbage.Get())));
    // The failed load must not leave the target looking like a picture with content.
    EXPECT_FALSE(target->is_Valid());

    auto broken = tavtest::memory_Stream();
    broken->failReadAt = 0;
    // The same persist object is used again after a failed load and has to report this failure
    // too.
    EXPECT_TRUE(FAILED(persist->Load(broken.Get())));

    auto source = pattern_Picture(4, 4);
    const GUID tiff = com::make_guid("B96B3CB1-0728-11D3-9D7B-0000F81EF32E");
    // Replaces the earlier format and image. The TIFF format is accepted here although it cannot
    // be written; the refusal comes from Save as E_NOTIMPL.
    ASSERT_EQ(persist->set_Image(tiff, source->get_Unknown()), S_OK);
    auto out = tavtest::memory_Stream();
    EXPECT_EQ(persist->Save(out.Get(), TRUE), E_NOTIMPL);
}

}  // namespace
