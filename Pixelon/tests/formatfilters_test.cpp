/*
 * Checks the image format filters by passing pictures through files and memory streams, with
 * ImageMagick as the independent judge that makes the input files and reads back the output. One
 * small pattern serves as the common image: it goes to ImageMagick as a PPM, to the filters as a
 * bitmap picture, and as plain RGB bytes into the comparisons. Filters are created by kind and
 * then asked for their import, export and descriptive interfaces. A table of formats drives the
 * tests for loading, saving and damaged files, while Photo CD, which has a size of its own and
 * cannot be saved, is tested separately.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pixelon/formats/CImageFormatFilter.h"
#include "Pixelon/formats/FormatFilterKinds.h"
#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/pictures/CBitmapPicture.h"
#include "Pixelon/pixels/IImage.h"
#include "Pixelon/tests/image_support.h"
#include "platform/com/IObjectInfo.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/MemoryStream.h"
#include "streams/streams.h"

namespace {

using pixelon::FormatFilterKind;
using pixtest::pattern;
using pixtest::TestImage;

// The expected texts of identify contain 7x5 literally, so a change here needs a change there. The
// odd width also matters for the half-painted picture: 7 / 2 gives 3 columns on the left and
// leaves 4 on the right.
constexpr int kWidth = 7;
constexpr int kHeight = 5;

// Asks an object for another of its interfaces. The result holds its own reference, so in a
// chained call the temporary lives until the end of the full statement. A refusal is recorded as a
// test failure and yields a null pointer.
template <class I>
ComPtr<I> query(IUnknown* object) {
    ComPtr<I> face;
    EXPECT_EQ(object->QueryInterface(com::iid_of<I>, reinterpret_cast<void**>(face.GetAddressOf())), S_OK);
    return face;
}

ComPtr<IImageFilter> filter_Of(FormatFilterKind kind) {
    ComPtr<IImageFilter> filter;
    EXPECT_EQ(pixelon::create_FormatFilter(kind, filter.GetAddressOf()), S_OK);
    return filter;
}

// Reads the list through its item numbers, which start at 1. Each text is copied while its item is
// still held, and an item that fails is left out, so that it shows up as a difference in the
// comparison.
std::vector<std::u16string> texts_Of(IStringList* list) {
    std::vector<std::u16string> texts;
    int count = 0;
    list->get_Count(&count);
    for (int i = 1; i <= count; ++i) {
        ComPtr<IStringable> item;
        const char16_t* text = nullptr;
        if (SUCCEEDED(list->get_Item(i, item.GetAddressOf())) && SUCCEEDED(item->get_String(&text)))
            texts.emplace_back(text);
    }
    return texts;
}

// A bitmap picture holding the test pattern.
ComPtr<pixelon::CBitmapPicture> pattern_Picture() {
    pixelon::CRgbImg* bitmap = NewRgbImg();
    bitmap->create(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixelon::set_Pixel(bitmap->get_Rows()[y], x, pattern(x, y));
    return com::make_object<pixelon::CBitmapPicture>(nullptr, bitmap);
}

// The test pattern's RGB bytes as ImageMagick reads them.
std::string pattern_Rgb() {
    return pixtest::rgb_Of(TestImage(kWidth, kHeight, pattern));
}

// The pattern as a binary PPM, from which ImageMagick makes the files of the other formats.
std::string pattern_Ppm() {
    // The header ends with exactly one white-space character after 255; the byte after it is
    // already the first sample. Here 7 * 5 * 3 = 105 bytes follow.
    return "P6 " + std::to_string(kWidth) + " " + std::to_string(kHeight) + " 255\n" + pattern_Rgb();
}

// ImageMagick's RGB bytes in display order (it keeps a Targa file's bottom-up rows as stored).
std::string oriented_Rgb(const std::string& path) {
    // The rgb: output has no header and, at depth 8, one byte per sample, so the result can be
    // compared byte by byte with rgb_Of.
    return pixtest::run("convert '" + path + "' -auto-orient -depth 8 rgb:-");
}

// The extensions are compared in order. The default extension is kept apart because it need not be
// the first of the list: JPEG lists jpeg before jpg, yet its default is jpg.
struct NameCase {
    FormatFilterKind kind;
    const char16_t* name;
    const char16_t* defaultExtension;
    std::vector<std::u16string> extensions;
    GUID classId;
};

// Png and Png8 share name, default extension and class id; in this table their extension lists
// alone tell them apart. Code that holds only the class id therefore cannot tell which of the two
// filters it has.
TEST(PixelonFormatFilters, NamesExtensionsAndClassIds) {
    const NameCase cases[] = {
        {FormatFilterKind::Jpeg,
         u"JPEG File Interchange Format",
         u"jpg",
         {u"jpeg", u"jpg"},
         com::make_guid("B96B3CAE-0728-11D3-9D7B-0000F81EF32E")},
        {FormatFilterKind::Tiff,
         u"Tag Image File Format",
         u"tif",
         {u"tif", u"tiff"},
         com::make_guid("B96B3CB1-0728-11D3-9D7B-0000F81EF32E")},
        {FormatFilterKind::Gif,
         u"Graphics Interchange Format",
         u"gif",
         {u"gif"},
         com::make_guid("B96B3CB0-0728-11D3-9D7B-0000F81EF32E")},
        {FormatFilterKind::Pcx,
         u"Paintbrush Image File",
         u"pcx",
         {u"pcx"},
         com::make_guid("96F446C5-4751-4186-AB30-48EEFBB409CE")},
        {FormatFilterKind::Bmp,
         u"Windows Bitmap",
         u"bmp",
         {u"bmp"},
         com::make_guid("B96B3CAB-0728-11D3-9D7B-0000F81EF32E")},
        {FormatFilterKind::Png,
         u"Portable Network Graphics",
         u"png",
         {u"png"},
         com::make_guid("B96B3CAF-0728-11D3-9D7B-0000F81EF32E")},
        {FormatFilterKind::Png8,
         u"Portable Network Graphics",
         u"png",
         {u"png", u"png8"},
         com::make_guid("B96B3CAF-0728-11D3-9D7B-0000F81EF32E")},
        {FormatFilterKind::Targa,
         u"Targa Image File",
         u"tga",
         {u"tga"},
         com::make_guid("235F2813-7F20-4EAE-929E-9CBC317C3B5B")},
        {FormatFilterKind::PhotoCd,
         u"Kodak Photo CD",
         u"pcd",
         {u"pcd"},
         com::make_guid("1843E3F9-D33D-4707-9444-82CA7ABC064D")},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(text::to_Utf8(c.name) + " " + text::to_Utf8(c.defaultExtension));
        ComPtr<IImageFilter> filter = filter_Of(c.kind);
        ASSERT_TRUE(filter);
        ComPtr<IStringList> list;
        ASSERT_EQ(filter->get_Extensions(list.GetAddressOf()), S_OK);
        EXPECT_EQ(texts_Of(list.Get()), c.extensions);
        const char16_t* extension = nullptr;
        ASSERT_EQ(query<IImportFilter>(filter.Get())->get_Extension(&extension), S_OK);
        EXPECT_EQ(std::u16string(extension), c.defaultExtension);
        ASSERT_EQ(query<IExportFilter>(filter.Get())->get_Extension(&extension), S_OK);
        EXPECT_EQ(std::u16string(extension), c.defaultExtension);
        const char16_t* text = nullptr;
        ASSERT_EQ(query<IStringable>(filter.Get())->get_String(&text), S_OK);
        EXPECT_EQ(std::u16string(text), c.name);
        const char16_t* caption = nullptr;
        // The caption may be asked for alone, with null for the second output.
        EXPECT_EQ(query<IObjectInfo>(filter.Get())->get_Caption(&caption, nullptr), S_OK);
        EXPECT_EQ(std::u16string(caption), c.name);
        CLSID id{};
        ASSERT_EQ(query<IPersist>(filter.Get())->GetClassID(&id), S_OK);
        EXPECT_TRUE(id == c.classId);
    }
}

// Leading, doubled and trailing blanks produce no empty extensions. TIF and TIFF repeat earlier
// entries in another case and are dropped, so the spelling that came first stays, and Tif is also
// the default.
TEST(PixelonFormatFilters, ExtensionTextIsSplitOnBlanksAndKeptOnceWhateverTheCase) {
    const GUID format{};
    auto filter = com::make_object<pixelon::CImageFormatFilter>(u"  Tif  tiff TIF TIFF ", u"T", &format);
    ComPtr<IStringList> list;
    ASSERT_EQ(filter->get_Extensions(list.GetAddressOf()), S_OK);
    EXPECT_EQ(texts_Of(list.Get()), (std::vector<std::u16string>{u"Tif", u"tiff"}));
    const char16_t* extension = nullptr;
    ASSERT_EQ(filter->get_Extension(&extension), S_OK);
    EXPECT_EQ(std::u16string(extension), u"Tif");
    // The list outlives the filter.
    filter.Reset();
    EXPECT_EQ(texts_Of(list.Get()).size(), 2u);
}

// One row for each filter that runs through the load, save and damage tests. Png and Png8 have the
// same extension, so in these tests they use the same file names one after the other.
struct FormatCase {
    FormatFilterKind kind;
    const char* extension;
    const char* magickFormat;  // what identify reports for a saved file; null when the format cannot be saved
    int tolerance;             // largest difference of a sample between loaded pixels and ImageMagick's
};

// JPEG compression loses detail and two decoders may round differently, hence its tolerance of 40.
// The other formats must match exactly.
const FormatCase kFormats[] = {
    {FormatFilterKind::Jpeg, "jpg", "JPEG", 40}, {FormatFilterKind::Tiff, "tif", "TIFF", 0},
    {FormatFilterKind::Gif, "gif", "GIF", 0},    {FormatFilterKind::Pcx, "pcx", "PCX", 0},
    {FormatFilterKind::Bmp, "bmp", "BMP3", 0},   {FormatFilterKind::Png, "png", "PNG", 0},
    {FormatFilterKind::Png8, "png", "PNG", 0},   {FormatFilterKind::Targa, "tga", nullptr, 0},
};

TEST(PixelonFormatFilters, LoadGivesABitmapPictureOfTheFile) {
    PIXTEST_NEED_TOOL("convert");
    tavtest::TempFolder folder;
    const std::string source = folder.file("pattern.ppm", pattern_Ppm());
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.extension);
        const std::string path = folder.path(std::string("in.") + c.extension);
        ASSERT_TRUE(pixtest::magick("'" + source + "' '" + path + "'"));
        ComPtr<IUnknown> loaded;
        // The filter is a temporary that is released at the end of this statement, so the loaded
        // picture has to work without it. The output comes first in load_File and the path second.
        ASSERT_EQ(query<IImportFilter>(filter_Of(c.kind).Get())
                      ->load_File(loaded.GetAddressOf(), text::from_Utf8(path).c_str()),
                  S_OK);
        ComPtr<IImage> image = query<IImage>(loaded.Get());
        ASSERT_TRUE(image);
        int width = 0, height = 0;
        ASSERT_EQ(image->get_Size(&width, &height), S_OK);
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
        // The rows belong to the picture, so they are read while image is held and copied into a
        // TestImage, whose bytes rgb_Of can produce.
        void* rows = nullptr;
        ASSERT_EQ(image->get_Bits(&rows), S_OK);
        TestImage copy(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixelon::set_Pixel(copy.rows.get()[y], x,
                                   pixelon::pixel_At(static_cast<pixelon::Rows>(rows)[y], x));
        // Rows must come out top first whatever the file stores; that is why the reference is the
        // oriented output and not the plain one, which would turn a bottom-up Targa file upside
        // down.
        EXPECT_TRUE(pixtest::same_Bytes(pixtest::rgb_Of(copy), oriented_Rgb(path), c.tolerance));
        // The picture keeps the default format, whatever filter loaded it.
        GUID format{};
        ASSERT_EQ(query<IImageBits>(loaded.Get())->get_Format(&format), S_OK);
        EXPECT_TRUE(format == ImageFormatJPEG);
        BSTR name = nullptr;
        ASSERT_EQ(query<IDisplayImage>(loaded.Get())->get_Path(&name), S_OK);
        EXPECT_EQ(std::u16string(name), text::from_Utf8(path));
    }
}

TEST(PixelonFormatFilters, PhotoCdLoadsAtItsBaseSize) {
    PIXTEST_NEED_TOOL("convert");
    tavtest::TempFolder folder;
    const std::string path = folder.path("in.pcd");
    // The image is made in exactly the size expected from the load, so nothing has to be scaled.
    // The test looks at the size alone and compares no pixels.
    ASSERT_TRUE(pixtest::magick("-size 768x512 xc:'#806040' PCD:'" + path + "'"));
    ComPtr<IUnknown> loaded;
    ASSERT_EQ(query<IImportFilter>(filter_Of(FormatFilterKind::PhotoCd).Get())
                  ->load_File(loaded.GetAddressOf(), text::from_Utf8(path).c_str()),
              S_OK);
    int width = 0, height = 0;
    ASSERT_EQ(query<IImage>(loaded.Get())->get_Size(&width, &height), S_OK);
    EXPECT_EQ(width, 768);
    EXPECT_EQ(height, 512);
}

TEST(PixelonFormatFilters, SaveWritesTheFormatOfThePathsExtension) {
    PIXTEST_NEED_TOOL("identify");
    tavtest::TempFolder folder;
    auto picture = pattern_Picture();
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.extension);
        const std::string path = folder.path(std::string("out.") + c.extension);
        // Png and Png8 both write out.png. Without the removal, the check of the second could pass
        // on the file left by the first.
        std::remove(path.c_str());
        const HRESULT saved =
            query<IExportFilter>(filter_Of(c.kind).Get())
                ->save_File(text::from_Utf8(path).c_str(), static_cast<IImage*>(picture.Get()));
        // The image model reads Targa files but does not write them.
        if (!c.magickFormat) {
            EXPECT_EQ(saved, E_FAIL);
            continue;
        }
        ASSERT_EQ(saved, S_OK);
        // The [0] selects the first image of the file, so the format text is printed once.
        EXPECT_EQ(pixtest::run("identify -format '%m %wx%h' '" + path + "[0]'"),
                  std::string(c.magickFormat) + " 7x5");
        // GIF holds the pattern's few colours exactly too.
        if (c.tolerance == 0) {
            EXPECT_TRUE(pixtest::same_Bytes(pixtest::magick_Rgb(path), pattern_Rgb()));
        }
    }
    // The extension decides, not the filter.
    const std::string png = folder.path("by-extension.png");
    // A JPEG filter given a path ending in png has to produce a real PNG file. Choosing a filter
    // therefore does not fix the format; the caller does so through the path.
    ASSERT_EQ(query<IExportFilter>(filter_Of(FormatFilterKind::Jpeg).Get())
                  ->save_File(text::from_Utf8(png).c_str(), static_cast<IImage*>(picture.Get())),
              S_OK);
    EXPECT_EQ(pixtest::run("identify -format '%m' '" + png + "'"), "PNG");
}

TEST(PixelonFormatFilters, SaveFailuresAreReported) {
    tavtest::TempFolder folder;
    auto picture = pattern_Picture();
    ComPtr<IExportFilter> pcd = query<IExportFilter>(filter_Of(FormatFilterKind::PhotoCd).Get());
    // Photo CD is read only.
    EXPECT_EQ(pcd->save_File(folder.wide("out.pcd").c_str(), static_cast<IImage*>(picture.Get())), E_FAIL);
    // Since the path's extension decides the format, even the Photo CD filter can be given a bmp
    // path. This failure then comes from the null picture and not from the format, which is why
    // the code differs from the E_FAIL above.
    EXPECT_EQ(pcd->save_File(folder.wide("out.bmp").c_str(), nullptr), E_INVALIDARG);
    // A folder that does not exist.
    EXPECT_EQ(pcd->save_File(folder.wide("none/out.bmp").c_str(), static_cast<IImage*>(picture.Get())),
              E_FAIL);
    // An object without pixels.
    auto empty = com::make_object<pixelon::CBitmapPicture>();
    // Any result but S_OK will do; the exact code is left open.
    EXPECT_NE(pcd->save_File(folder.wide("empty.bmp").c_str(), static_cast<IImage*>(empty.Get())), S_OK);
}

// A picture that only draws itself: the left half red, the rest untouched.
class CDrawnPicture final : public pixelon::CImagePicture {
public:
    CDrawnPicture() : CImagePicture(nullptr) {}
    HRESULT get_Size(int* width, int* height) override {
        *width = kWidth;
        *height = kHeight;
        return S_OK;
    }
    // Offers no pixels, so that a save can get at the picture through draw alone.
    HRESULT get_Bits(void** rows) override {
        *rows = nullptr;
        return E_NOTIMPL;
    }
    // Paints from the left edge of the bounds, three columns wide: FillRect leaves out the right
    // edge, so columns 0 to 2 become red and 3 to 6 keep whatever the caller prepared. The brush
    // belongs to this method, which must delete it.
    HRESULT draw(HDC dc, const RECT* bounds) override {
        const RECT left{bounds->left, bounds->top, bounds->left + kWidth / 2, bounds->bottom};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &left, red);
        DeleteObject(red);
        return S_OK;
    }
    bool is_Valid() override { return true; }
};

TEST(PixelonFormatFilters, SavingAPictureWithoutRowsDrawsItOnWhite) {
    PIXTEST_NEED_TOOL("convert");
    tavtest::TempFolder folder;
    auto drawn = com::make_object<CDrawnPicture>();
    const std::string path = folder.path("drawn.bmp");
    ASSERT_EQ(query<IExportFilter>(filter_Of(FormatFilterKind::Bmp).Get())
                  ->save_File(text::from_Utf8(path).c_str(), static_cast<IImage*>(drawn.Get())),
              S_OK);
    EXPECT_EQ(pixtest::run("identify -format '%m %wx%h' '" + path + "'"), "BMP3 7x5");
    std::string expected;
    // Each row is three red and four white pixels, the white being the background under the
    // untouched part. The explicit length 3 is needed because the red pixel contains zero bytes,
    // at which a plain C string would end.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            expected += x < kWidth / 2 ? std::string("\xFF\x00\x00", 3) : std::string("\xFF\xFF\xFF", 3);
    EXPECT_TRUE(pixtest::same_Bytes(pixtest::magick_Rgb(path), expected));
}

TEST(PixelonFormatFilters, DamagedMissingAndTruncatedFilesFailAlike) {
    PIXTEST_NEED_TOOL("convert");
    tavtest::TempFolder folder;
    const std::string source = folder.file("pattern.ppm", pattern_Ppm());
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.extension);
        ComPtr<IImageFilter> filter = filter_Of(c.kind);
        const std::string good = folder.path(std::string("good.") + c.extension);
        ASSERT_TRUE(pixtest::magick("'" + source + "' '" + good + "'"));
        const std::string bytes = folder.read(std::string("good.") + c.extension);
        const std::string wrong = folder.file(std::string("wrong.") + c.extension, "not an image at all");
        // Keeps half of the file but at most 40 bytes: a file of 60 bytes is cut to 30, one of 500
        // to 40. The limit leaves the start of the file and little else, even where half a file
        // would still hold usable image data.
        const std::string cut = folder.file(std::string("cut.") + c.extension,
                                            bytes.substr(0, std::min<std::size_t>(bytes.size() / 2, 40)));
        // The filter accepts any existing file and patterns; the content is judged when loading.
        EXPECT_EQ(filter->accepts(text::from_Utf8(good).c_str()), S_OK);
        EXPECT_EQ(filter->accepts(text::from_Utf8(wrong).c_str()), S_OK);
        // S_FALSE is a success code, so a caller has to compare with S_OK; SUCCEEDED would take a
        // missing file for an accepted one.
        EXPECT_EQ(filter->accepts(folder.wide("missing.x").c_str()), S_FALSE);
        EXPECT_EQ(filter->accepts(u"*.x"), S_OK);
        ComPtr<IImportFilter> import = query<IImportFilter>(filter.Get());
        // Wrong content, a cut file and a missing file give the same code, so a caller cannot tell
        // from it whether the file exists.
        for (const std::string& bad : {wrong, cut, folder.path(std::string("missing.") + c.extension)}) {
            // The invalid start value shows that a failed load sets the output to null, which
            // leaves the caller nothing to release.
            IUnknown* loaded = reinterpret_cast<IUnknown*>(1);
            EXPECT_EQ(import->load_File(&loaded, text::from_Utf8(bad).c_str()), STG_E_FILENOTFOUND) << bad;
            EXPECT_EQ(loaded, nullptr);
        }
    }
}

// TIFF is the one format here with a multi-page writer. create_Writer picks the writer by the
// interface id, so the id must match the type of the pointer passed with it; for an unsupported
// one it returns E_NOTIMPL and the pointer stays null.
TEST(PixelonFormatFilters, StreamReadersAndWritersByFormat) {
    struct Case {
        FormatFilterKind kind;
        bool reader, writer, pages;
    };
    const Case cases[] = {
        {FormatFilterKind::Jpeg, true, true, false}, {FormatFilterKind::Tiff, true, true, true},
        {FormatFilterKind::Png, true, true, false},  {FormatFilterKind::Png8, true, true, false},
        {FormatFilterKind::Gif, true, true, false},  {FormatFilterKind::Bmp, true, true, false},
    };
    for (const Case& c : cases) {
        ComPtr<IImageFilter> filter = filter_Of(c.kind);
        ComPtr<IImageReader> reader;
        EXPECT_EQ(query<IImportFilter>(filter.Get())->create_Reader(reader.GetAddressOf()),
                  c.reader ? S_OK : E_NOTIMPL);
        EXPECT_EQ(bool(reader), c.reader);
        ComPtr<IExportFilter> exporter = query<IExportFilter>(filter.Get());
        ComPtr<IImageWriter> writer;
        EXPECT_EQ(exporter->create_Writer(IID_IImageWriter, reinterpret_cast<void**>(writer.GetAddressOf())),
                  c.writer ? S_OK : E_NOTIMPL);
        EXPECT_EQ(bool(writer), c.writer);
        ComPtr<IMultiPageImageWriter> pages;
        EXPECT_EQ(exporter->create_Writer(IID_IMultiPageImageWriter,
                                          reinterpret_cast<void**>(pages.GetAddressOf())),
                  c.pages ? S_OK : E_NOTIMPL);
        EXPECT_EQ(bool(pages), c.pages);
    }
}

// The PNG filter writes true colour, the palette PNG filter an indexed file.
TEST(PixelonFormatFilters, PaletteFilterWritesAnIndexedPng) {
    PIXTEST_NEED_TOOL("identify");
    tavtest::TempFolder folder;
    TestImage image(kWidth, kHeight, pattern);
    // The colour type byte of the header: 3 for a palette, 2 or 6 for true colour.
    for (auto [kind, type] :
         {std::pair{FormatFilterKind::Png, "truecolour"}, {FormatFilterKind::Png8, "palette"}}) {
        SCOPED_TRACE(type);
        ComPtr<IImageWriter> writer;
        ASSERT_EQ(query<IExportFilter>(filter_Of(kind).Get())
                      ->create_Writer(IID_IImageWriter, reinterpret_cast<void**>(writer.GetAddressOf())),
                  S_OK);
        auto stream = tavtest::memory_Stream();
        // The order is open with the size, then the rows, then close. The stream's content is
        // taken only after close, when the file is complete.
        ASSERT_EQ(writer->open(static_cast<IStream*>(stream.Get()), kWidth, kHeight), S_OK);
        ASSERT_EQ(writer->write_Rows(image.rows.get(), kHeight), S_OK);
        ASSERT_EQ(writer->close(), S_OK);
        const std::string path = folder.file(std::string(type) + ".png", stream->text());
        EXPECT_EQ(pixtest::run("identify -format '%m %wx%h' '" + path + "'"), "PNG 7x5");
        const std::string bytes = stream->text();
        // The colour type is at index 25: 8 bytes of signature, 4 of chunk length, 4 of chunk
        // name, 4 each of width and height and 1 of bit depth come before it. The ASSERT makes
        // sure that this index exists.
        ASSERT_GT(bytes.size(), 25u);
        // Works in both directions: the palette file must have type 3 and the true colour file
        // must not.
        EXPECT_EQ(bytes[25] == 3, std::string(type) == "palette") << int(bytes[25]);
        // The pattern has 35 pixels and so at most 35 colours, which fit into a palette of 256.
        // The indexed file must therefore match exactly as well.
        EXPECT_TRUE(pixtest::same_Bytes(pixtest::magick_Rgb(path), pattern_Rgb()));
    }
}

}  // namespace
