// PNG: the file codec and the stream objects, read back by us, ImageMagick and pngcheck.
#include <gmock/gmock.h>

#include "Pixelon/base/PixelCeiling.h"
#include "Pixelon/readers/PngStream.h"
#include "Pixelon/tests/image_support.h"
#include "platform/testing/MemoryStream.h"

using namespace pixtest;

namespace {

// Built from iterators, so zero bytes inside the PNG data don't end the string early.
std::string save(const tavtest::TempFolder& folder, const char* name, const std::vector<BYTE>& bytes) {
    return folder.file(name, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

TEST(PixelonPng, EveryColourTypeReadsAsRgbWithAnOpaqueFourthByte) {
    PIXTEST_NEED_TOOL("convert");
    tavtest::TempFolder folder;
    struct Case {
        const char* name;
        const char* arguments;
    };
    const Case cases[] = {
        {"palette.png", "rose: -colors 40 PNG8:"},
        {"grey1.png", "rose: -colorspace Gray -threshold 50% -depth 1 -type Bilevel PNG:"},
        {"grey8.png", "rose: -colorspace Gray PNG:"},
        {"rgb16.png", "rose: PNG48:"},
        {"greyalpha.png", "rose: -colorspace Gray -alpha set -channel A -evaluate set 50% +channel PNG:"},
        {"rgba.png", "rose: -alpha set -channel A -evaluate set 30% +channel PNG32:"},
        {"interlaced.png", "rose: -interlace PNG PNG24:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.path(c.name);
        // Each argument string ends in a format prefix such as PNG8:, so the quoted path has to
        // follow it without a space.
        ASSERT_TRUE(magick(std::string(c.arguments) + "'" + path + "'"));
        auto image = read_Rgba(path);
        ASSERT_TRUE(image);
        // The built-in rose image is 70 × 46, and 70 * 100 + 46 = 7046 checks both sides at once.
        EXPECT_EQ(image->width * 100 + image->height, 7046);
        // Turning alpha off drops the channel without blending, so the stored colours of the
        // half-transparent files can be compared directly.
        EXPECT_TRUE(same_Bytes(rgb_Of(*image), run("convert '" + path + "' -alpha off -depth 8 rgb:-")));
        EXPECT_EQ(image->at(10, 10) >> 24, 255u);
    }
}

TEST(PixelonPng, TransparentPaletteIndexReadsWithAlphaZero) {
    PIXTEST_NEED_TOOL("convert");
    tavtest::TempFolder folder;
    const std::string path = folder.path("t.png");
    // All pixels but (1, 0) are red, and red becomes the transparent palette entry.
    ASSERT_TRUE(magick("-size 4x2 xc:red -fill blue -draw 'point 1,0' -transparent red PNG8:'" + path + "'"));
    auto image = read_Rgba(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->at(0, 0) >> 24, 0u);
    // Red is the low byte, so 0xFFFF0000 is opaque blue.
    EXPECT_EQ(image->at(1, 0), 0xFFFF0000u);
}

TEST(PixelonPng, CodecWritesInterlacedRgbAndIndexedImagesWithATransparentCorner) {
    PIXTEST_NEED_TOOL("pngcheck");
    tavtest::TempFolder folder;
    TestImage image(37, 19, pattern);
    CodecPtr writer = codec_For(folder.path("a.png"), false);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->write_Rgba(37, 19, image.rows.get()));
    // The codec is let go before another program opens the file, so the checks see what a finished
    // writer leaves behind.
    writer.reset();
    int status = 0;
    const std::string check = run("pngcheck '" + folder.path("a.png") + "'", &status);
    EXPECT_THAT(check, testing::HasSubstr("interlaced"));
    // Needed beside the line above, because "non-interlaced" also contains "interlaced".
    EXPECT_THAT(check, testing::Not(testing::HasSubstr("non-interlaced")));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(same_Bytes(magick_Rgb(folder.path("a.png")), rgb_Of(image)));
    // Lossless: no pixel differs from the same image written as a bitmap.
    CodecPtr bmp = codec_For(folder.path("a.bmp"), false);
    ASSERT_TRUE(bmp->write_Rgba(37, 19, image.rows.get()));
    bmp.reset();
    EXPECT_EQ(differing_Pixels(folder.path("a.png"), folder.path("a.bmp")), "0");

    // Top-left index 7: entries 0 and 7 change places in the file, never in the caller's rows.
    TestImage indices(6, 2);
    // The product is 7 for x = 0 in row 0 and 0 elsewhere, which gives the rows 7 1 2 3 4 5 and 0
    // 1 2 3 4 5. Both indices that change places are thus present, along with some that must stay.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x)
            indices.rows.get()[y][x] = BYTE(x + 7 * (1 - y) * (x == 0));
    indices.rows.get()[0][0] = 7;
    indices.rows.get()[1][0] = 0;
    const std::string before(reinterpret_cast<char*>(indices.rows.get()[0]), 12);
    writer = codec_For(folder.path("i.png"), false);
    ASSERT_TRUE(writer->write_Typed(6, 2, pixelon::PIXEL_UINT8, indices.rows.get()));
    writer.reset();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(indices.rows.get()[0]), 12), before);
    // A tRNS chunk lists alpha from palette entry 0 upwards, so with the transparent colour moved
    // to entry 0 a single alpha value is enough.
    EXPECT_THAT(run("pngcheck -v '" + folder.path("i.png") + "'", &status), testing::HasSubstr("tRNS"));
    EXPECT_EQ(status, 0);
    auto back = read_Rgba(folder.path("i.png"));
    ASSERT_TRUE(back);
    // Grey ramp palette: index 7 is (7, 7, 7) and transparent, index 0 is black and opaque.
    EXPECT_EQ(back->at(0, 0), 0x00070707u);
    // This index 0 is stored as 7, and entry 7 now holds black, so the colour comes out unchanged.
    // Index 3 takes no part in the exchange.
    EXPECT_EQ(back->at(0, 1), 0xFF000000u);
    EXPECT_EQ(back->at(3, 0), 0xFF030303u);
}

TEST(PixelonPng, StreamWritersAndReader) {
    PIXTEST_NEED_TOOL("pngcheck");
    tavtest::TempFolder folder;
    // 256 colours at most, so the palette writer keeps them all.
    TestImage image(23, 17, [](int x, int y) { return pattern(x % 16, y % 16); });
    auto stream = tavtest::memory_Stream();
    auto writer = com::make_object<pixelon::CPngStreamWriter>();
    // A zero width is refused, and the same writer can still be opened properly afterwards.
    EXPECT_EQ(writer->open(stream.Get(), 0, 17), E_FAIL);
    ASSERT_EQ(writer->open(stream.Get(), 23, 17), S_OK);
    ASSERT_EQ(writer->write_Rows(image.rows.get(), 10), S_OK);
    // 10 rows are in and the image has 17, so the writer must stop after 7 more: the row array has
    // no entries past the 17th.
    ASSERT_EQ(writer->write_Rows(image.rows.get() + 10, 20), S_OK);  // only 7 are taken
    // The stream's bytes are used only after close, when the PNG is complete.
    ASSERT_EQ(writer->close(), S_OK);
    const std::string plain = save(folder, "plain.png", stream->data_);
    int status = 0;
    EXPECT_THAT(run("pngcheck '" + plain + "'", &status), testing::HasSubstr("non-interlaced"));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(same_Bytes(magick_Rgb(plain), rgb_Of(image)));

    auto palette = tavtest::memory_Stream();
    auto writer8 = com::make_object<pixelon::CPng8StreamWriter>();
    ASSERT_EQ(writer8->open(palette.Get(), 23, 17), S_OK);
    ASSERT_EQ(writer8->write_Rows(image.rows.get(), 17), S_OK);
    ASSERT_EQ(writer8->close(), S_OK);
    const std::string eight = save(folder, "eight.png", palette->data_);
    EXPECT_THAT(run("pngcheck '" + eight + "'", &status), testing::HasSubstr("palette"));
    // An exact comparison holds only because x % 16 and y % 16 allow no more than 256 different
    // pixels; with more colours the palette writer would have to approximate.
    EXPECT_TRUE(same_Bytes(magick_Rgb(eight), rgb_Of(image)));

    // Interlaced files are decoded whole at open; plain ones row by row.
    ASSERT_TRUE(magick("rose: -interlace PNG PNG24:'" + folder.path("i.png") + "'"));
    for (const std::string& path : {plain, folder.path("i.png")}) {
        SCOPED_TRACE(path);
        std::string bytes = tavtest::TempFolder::read_File(path);
        auto source = tavtest::memory_Stream(bytes);
        auto reader = com::make_object<pixelon::CPngStreamReader>();
        ASSERT_EQ(reader->open(source.Get()), S_OK);
        int w = 0, h = 0;
        reader->get_Size(&w, &h);
        TestImage back(w, h);
        unsigned position = 0, done = 0;
        // Asks for four rows at a time and advances by what was delivered. 17 rows come as 4, 4,
        // 4, 4 and 1, and 46 as eleven fours and a 2, so a short last batch must still answer S_OK
        // or its rows would go uncounted.
        while (reader->read_Rows(back.rows.get() + position, 4, &done) == S_OK && done)
            position += done;
        EXPECT_EQ(int(position), h);
        EXPECT_TRUE(same_Bytes(rgb_Of(back), magick_Rgb(path)));
        EXPECT_EQ(reader->read_Rows(back.rows.get(), 1, &done), S_FALSE);
    }
}

TEST(PixelonPng, HostileFilesFailCleanly) {
    PIXTEST_NEED_TOOL("convert");
    tavtest::TempFolder folder;
    ASSERT_TRUE(magick("rose: PNG24:'" + folder.path("good.png") + "'"));
    const std::string good = tavtest::TempFolder::read_File(folder.path("good.png"));
    std::string badCrc = good;
    badCrc[40] ^= 0x55;  // inside the first data chunk
    std::string huge = good;
    // IHDR width 0x7FFF0000: above the ceiling (the header's CRC is not checked for critical chunks here).
    huge[16] = 0x00;
    // The width is big-endian in bytes 16 to 19. The last two keep 00 46 from the width of 70, so
    // it becomes 0x007F0046, or 8323142.
    huge[17] = 0x7F;
    // The ceiling is 4194304, less than that width alone, so the image is refused before memory is
    // taken for it.
    const std::uint64_t previous = SetPixelCeiling(1 << 22);
    for (const auto& [name, bytes] :
         {std::pair<std::string, std::string>{"truncated", good.substr(0, good.size() / 2)},
          {"bad data", badCrc},
          {"huge", huge},
          {"signature only", good.substr(0, 8)}}) {
        SCOPED_TRACE(name);
        const std::string path = folder.file(name + ".png", bytes);
        auto image = read_Rgba(path);
        EXPECT_FALSE(image);
        auto stream = tavtest::memory_Stream(bytes);
        auto reader = com::make_object<pixelon::CPngStreamReader>();
        HRESULT hr = reader->open(stream.Get());
        // Rows of plain files are decoded only when read, so damage in the data may first show in
        // read_Rows; either step may fail. The 70 × 46 buffer fits the cases that keep the good
        // header, while the huge one has to be stopped at open.
        if (SUCCEEDED(hr)) {
            TestImage back(70, 46);
            unsigned done = 0;
            hr = reader->read_Rows(back.rows.get(), 46, &done);
        }
        EXPECT_EQ(hr, E_FAIL);
    }
    // The checks in the loop are EXPECTs, so a failing case doesn't leave the test early and the
    // old ceiling is put back for the tests that follow.
    SetPixelCeiling(previous);
}
