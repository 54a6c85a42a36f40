// TIFF: pages, pixel types, palettes, the stream objects, and what tiffinfo and ImageMagick see.
#include <gmock/gmock.h>

#include "Pixelon/base/PixelCeiling.h"
#include "Pixelon/codecs/TiffCodec.h"
#include "Pixelon/readers/TiffStream.h"
#include "Pixelon/tests/image_support.h"
#include "platform/testing/MemoryStream.h"

using namespace pixtest;
using pixelon::CTiffCodec;

namespace {

// Gives the tests access to page count, current page and pixel type, which they reach by casting
// the general codec; the cast is unchecked, so the path must have produced a TIFF codec. The tests
// write pages through the codec or the stream objects and let tiffinfo and ImageMagick judge the
// result, or decode files those tools made. Pages are handled in sequence: a successful read moves
// on to the next page, and after the last one the current page is -1. A writer has to be released
// or closed before its file is examined.
CTiffCodec* as_Tiff(const CodecPtr& codec) {
    return static_cast<CTiffCodec*>(codec.get());
}

}  // namespace

TEST(PixelonTiff, TwoWritesMakeTwoDeflatePagesWithAlpha) {
    PIXTEST_NEED_TOOL("tiffinfo");
    tavtest::TempFolder folder;
    TestImage first(21, 13, pattern);
    // The mask leaves only the top bit of alpha, so a pixel is half transparent or wholly
    // transparent. The comparison of a full 32-bit pixel further down shows that alpha survives.
    TestImage second(8, 5, [](int x, int y) { return pattern(y, x) & 0x80FFFFFF; });
    CodecPtr writer = codec_For(folder.path("a.tif"), false);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->write_Typed(21, 13, pixelon::PIXEL_RGBA, first.rows.get()));
    ASSERT_TRUE(writer->write_Rgba(8, 5, second.rows.get()));
    // Destroying the codec finishes the file; the tools below open it by name and need it
    // complete.
    writer.reset();
    const std::string info = run("tiffinfo '" + folder.path("a.tif") + "'");
    EXPECT_THAT(info, testing::HasSubstr("Deflate"));
    EXPECT_THAT(info, testing::HasSubstr("Extra Samples: 1<unassoc-alpha>"));
    EXPECT_THAT(info, testing::HasSubstr("Software: Pixelon"));
    EXPECT_THAT(info, testing::HasSubstr("Image Width: 8 Image Length: 5"));
    EXPECT_EQ(run("identify -format '%w;' '" + folder.path("a.tif") + "'"), "21;8;");
    EXPECT_TRUE(same_Bytes(magick_Rgb(folder.path("a.tif")), rgb_Of(first)));

    CodecPtr reader = codec_For(folder.path("a.tif"), true);
    ASSERT_TRUE(reader);
    EXPECT_EQ(as_Tiff(reader)->get_PageCount(), 2);
    TestImage back(21, 13);
    ASSERT_TRUE(reader->read_Rgba(21, 13, back.rows.get()));
    EXPECT_TRUE(same_Bytes(rgb_Of(back), rgb_Of(first)));
    TestImage back2(8, 5);
    // No call turns the page: the 21 by 13 read before has moved on, so the size asked for here is
    // that of the second page.
    ASSERT_TRUE(reader->read_Rgba(8, 5, back2.rows.get()));
    EXPECT_EQ(back2.at(3, 2), second.at(3, 2));
    EXPECT_EQ(as_Tiff(reader)->get_CurrentPage(), -1);
}

TEST(PixelonTiff, ImageMagickPagesPalettesAndSamples) {
    PIXTEST_NEED_TOOL("convert");
    tavtest::TempFolder folder;
    const std::string pages = folder.path("pages.tif");
    ASSERT_TRUE(magick("rose: \\( rose: -flip \\) \\( rose: -negate \\) -compress LZW '" + pages + "'"));
    CodecPtr reader = codec_For(pages, true);
    ASSERT_TRUE(reader);
    EXPECT_EQ(as_Tiff(reader)->get_PageCount(), 3);
    // An 8-bit RGB page has pixel type 1 (samples are not counted) but is no typed read.
    EXPECT_EQ(as_Tiff(reader)->get_PixelType(), pixelon::PIXEL_UINT8);
    TestImage image(70, 46);
    // The refused read must not use up the page, since the loop below still expects to begin with
    // page 0.
    EXPECT_FALSE(reader->read_Typed(70, 46, pixelon::PIXEL_UINT8, image.rows.get()));
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(reader->read_Rgba(70, 46, image.rows.get()));
        EXPECT_TRUE(same_Bytes(rgb_Of(image),
                               run("convert '" + pages + "[" + std::to_string(page) + "]' -depth 8 rgb:-")));
    }
    EXPECT_EQ(as_Tiff(reader)->get_CurrentPage(), -1);

    const std::string palette = folder.path("palette.tif");
    ASSERT_TRUE(magick("rose: -colors 100 -type Palette '" + palette + "'"));
    reader = codec_For(palette, true);
    ASSERT_TRUE(reader);
    // The rows were made for four-byte pixels, so one-byte indexes fit easily; they occupy the
    // first 70 bytes of a row.
    ASSERT_TRUE(reader->read_Indexed(70, 46, image.rows.get()));
    std::string colours;
    for (int y = 0; y < 46; ++y)
        for (int x = 0; x < 70; ++x) {
            // Every index is looked up in the codec's palette, whose entries have red in the low
            // byte, to get RGB bytes that can be compared with ImageMagick's.
            const DWORD entry = reader->get_Palette()[image.rows.get()[y][x]];
            colours += {char(entry), char(entry >> 8), char(entry >> 16)};
        }
    // ImageMagick's map holds 16-bit colours: their high byte may lie one below the rounded 8-bit value.
    EXPECT_TRUE(same_Bytes(colours, magick_Rgb(palette), 1));
}

TEST(PixelonTiff, TypedAndIndexedPagesRoundTrip) {
    PIXTEST_NEED_TOOL("tiffinfo");
    tavtest::TempFolder folder;
    CodecPtr writer = codec_For(folder.path("t.tif"), false);
    ASSERT_TRUE(writer);
    RowsHolder words(pixelon::new_Rows(5, 3, 2));
    // The values run from -14000 to 4000. They fit 16 bits, and the negative ones would come out
    // differently if the page were taken for unsigned.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            reinterpret_cast<std::int16_t*>(words.get()[y])[x] = std::int16_t(x * 1000 - y * 7000);
    ASSERT_TRUE(writer->write_Typed(5, 3, pixelon::PIXEL_INT16, words.get()));
    // Red falls as green rises, so an entry tells its own index and swapped channels would be
    // noticed.
    DWORD palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = DWORD(255 - i) | DWORD(i) << 8 | 0xFF000000;
    // The palette has to be set before the indexed page is written, as write_Indexed itself takes
    // only indexes.
    writer->set_Palette(palette);
    TestImage indices(4, 2);
    // Eight indexes from 0 to 7 * 30 = 210; the last lies in row 1, column 3, and is checked after
    // reading.
    for (int i = 0; i < 8; ++i)
        indices.rows.get()[i / 4][i % 4] = BYTE(i * 30);
    ASSERT_TRUE(writer->write_Indexed(4, 2, indices.rows.get()));
    writer.reset();
    EXPECT_THAT(run("tiffinfo '" + folder.path("t.tif") + "'"),
                testing::HasSubstr("Photometric Interpretation: palette"));

    CodecPtr reader = codec_For(folder.path("t.tif"), true);
    ASSERT_TRUE(reader);
    RowsHolder back(pixelon::new_Rows(5, 3, 2));
    // The type must match exactly, although both have two bytes a sample. The refusal leaves the
    // page current, so the next call can still read it.
    EXPECT_FALSE(reader->read_Typed(5, 3, pixelon::PIXEL_UINT16, back.get()));
    ASSERT_TRUE(reader->read_Typed(5, 3, pixelon::PIXEL_INT16, back.get()));
    // The last sample, x = 4 and y = 2, is -10000.
    EXPECT_EQ(reinterpret_cast<std::int16_t*>(back.get()[2])[4], 4000 - 14000);
    TestImage readIndices(4, 2);
    ASSERT_TRUE(reader->read_Indexed(4, 2, readIndices.rows.get()));
    EXPECT_EQ(readIndices.rows.get()[1][3], 210);
    // value × 257 reads back through the high byte.
    EXPECT_EQ(reader->get_Palette()[210] & 0xFFFFFF, DWORD(255 - 210) | DWORD(210) << 8);
}

// Covers the three stream objects: a writer for a single image, a reader, and a writer for several
// pages. The two writers share the rule that the stream is complete after close, which is why the
// bytes are copied to files only then.
TEST(PixelonTiff, StreamObjects) {
    PIXTEST_NEED_TOOL("tiffinfo");
    tavtest::TempFolder folder;
    TestImage image(9, 6, pattern);
    auto stream = tavtest::memory_Stream();
    auto writer = com::make_object<pixelon::CTiffStreamWriter>();
    ASSERT_EQ(writer->open(stream.Get(), 9, 6), S_OK);
    ASSERT_EQ(writer->write_Rows(image.rows.get(), 4), S_OK);
    ASSERT_EQ(writer->write_Rows(image.rows.get() + 4, 9), S_OK);  // two are taken
    ASSERT_EQ(writer->close(), S_OK);
    const std::string one = folder.file("one.tif", stream->text());
    EXPECT_THAT(run("tiffinfo '" + one + "'"), testing::HasSubstr("Deflate"));
    EXPECT_TRUE(same_Bytes(magick_Rgb(one), rgb_Of(image)));

    // The reader gets a stream of its own over the same bytes, so nothing depends on where the
    // writer left its position.
    auto source = tavtest::memory_Stream(stream->data_);
    auto reader = com::make_object<pixelon::CTiffStreamReader>();
    ASSERT_EQ(reader->open(source.Get()), S_OK);
    TestImage back(9, 6);
    unsigned done = 0;
    ASSERT_EQ(reader->read_Rows(back.rows.get(), 100, &done), S_OK);
    EXPECT_EQ(done, 6u);
    EXPECT_TRUE(same_Bytes(rgb_Of(back), rgb_Of(image)));

    auto pages = tavtest::memory_Stream();
    auto pageWriter = com::make_object<pixelon::CTiffPageWriter>();
    ASSERT_EQ(pageWriter->open(pages.Get()), S_OK);
    // A page has no closing call of its own; the next begin_Page, or close after the last page,
    // follows directly on the rows.
    for (int page = 0; page < 2; ++page) {
        ASSERT_EQ(pageWriter->begin_Page(9, 6), S_OK);
        ASSERT_EQ(pageWriter->write_Rows(image.rows.get(), 6), S_OK);
    }
    ASSERT_EQ(pageWriter->close(), S_OK);
    const std::string two = folder.file("two.tif", pages->text());
    const std::string info = run("tiffinfo '" + two + "'");
    // Page numbers count from 0, so 1 is the second page. The 0 after it is the total, which TIFF
    // uses when the number of pages is not given.
    EXPECT_THAT(info, testing::HasSubstr("Page Number: 1-0"));
    EXPECT_EQ(run("identify -format '%w;' '" + two + "'"), "9;9;");
}

TEST(PixelonTiff, HostileFilesFailCleanly) {
    PIXTEST_NEED_TOOL("convert");
    tavtest::TempFolder folder;
    ASSERT_TRUE(magick("rose: -compress None '" + folder.path("good.tif") + "'"));
    const std::string good = tavtest::TempFolder::read_File(folder.path("good.tif"));
    const std::uint64_t previous = SetPixelCeiling(1 << 12);
    // The eight bytes of the second case are a whole TIFF header, but the directory it points to
    // is not there.
    const std::pair<std::string, std::string> cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"header only", good.substr(0, 8)},
        {"not a tiff", std::string(64, 'x')},
        {"above the ceiling", good},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::string path = folder.file(name + ".tif", bytes);
        EXPECT_FALSE(read_Rgba(path));
        auto stream = tavtest::memory_Stream(bytes);
        auto reader = com::make_object<pixelon::CTiffStreamReader>();
        // The damage must already show at open, so a caller never gets as far as asking for rows.
        // The same bytes are tried as a file and as a stream because the two are opened in
        // different ways.
        EXPECT_EQ(reader->open(stream.Get()), E_FAIL);
    }
    SetPixelCeiling(previous);
}
