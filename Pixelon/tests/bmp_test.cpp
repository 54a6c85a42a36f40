// Windows bitmaps: the bytes our writer makes, files of every depth made by ImageMagick, hostile files.
#include <gmock/gmock.h>

#include <cstring>

#include "Pixelon/base/PixelCeiling.h"
#include "Pixelon/codecs/BmpCodec.h"
#include "Pixelon/tests/image_support.h"

using namespace pixtest;

// Three pixels of three bytes make 9, padded to 12 a line. Two lines are 24 bytes, and with 54
// bytes of headers the file has 78.
TEST(PixelonBmp, WritesTwentyFourBitLinesPaddedToFourBytes) {
    tavtest::TempFolder folder;
    TestImage image(3, 2, pattern);
    CodecPtr writer = codec_For(folder.path("a.bmp"), false);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->write_Rgba(3, 2, image.rows.get()));
    const std::string bytes = folder.read("a.bmp");
    ASSERT_EQ(bytes.size(), 78u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // Sizes and offsets are stored low byte first. Each value here is below 256, so checking the
    // first byte of its field is enough.
    EXPECT_EQ(BYTE(bytes[2]), 78);
    EXPECT_EQ(BYTE(bytes[10]), 54);
    EXPECT_EQ(BYTE(bytes[28]), 24);
    EXPECT_EQ(BYTE(bytes[34]), 24);  // image size: two lines of 12
    // The first line stored is the bottom row: blue, green, red, then three zero bytes of padding.
    const DWORD p = pattern(0, 1);
    // pattern gives red in the low byte and blue in bits 16 to 23, so the stored order is the
    // reverse of the order in the DWORD.
    EXPECT_EQ(BYTE(bytes[54]), BYTE(p >> 16));
    EXPECT_EQ(BYTE(bytes[56]), BYTE(p));
    EXPECT_EQ(bytes.substr(54 + 9, 3), std::string(3, '\0'));

    auto back = read_Rgba(folder.path("a.bmp"));
    ASSERT_TRUE(back);
    EXPECT_TRUE(same_Bytes(rgb_Of(*back), rgb_Of(image)));
    // The file holds no alpha, so the reader has to fill in opaque.
    EXPECT_EQ(back->at(2, 1) >> 24, 255u);
    // Indexed writes are not BMP's.
    EXPECT_FALSE(writer->write_Typed(3, 2, pixelon::PIXEL_UINT8, image.rows.get()));
}

TEST(PixelonBmp, OutsideToolsReadWhatWeWrite) {
    PIXTEST_NEED_TOOL("identify");
    tavtest::TempFolder folder;
    TestImage image(17, 5, pattern);
    CodecPtr writer = codec_For(folder.path("a.bmp"), false);
    ASSERT_TRUE(writer->write_Rgba(17, 5, image.rows.get()));
    // Lets go of the codec before other programs open the file, so nothing it still holds can
    // disturb them.
    writer.reset();
    EXPECT_THAT(run("identify -format '%m %w %h' '" + folder.path("a.bmp") + "'"),
                testing::MatchesRegex("BMP3? 17 5"));
    EXPECT_TRUE(same_Bytes(magick_Rgb(folder.path("a.bmp")), rgb_Of(image)));
}

TEST(PixelonBmp, FilesOfEveryDepthDecodeAsImageMagickSeesThem) {
    PIXTEST_NEED_TOOL("convert");
    tavtest::TempFolder folder;
    struct Case {
        const char* name;
        const char* arguments;  // convert's, before the output file
        int bits;
        bool colour;  // read_Rgba answers true
    };
    // The exclamation mark forces 13 x 7 whatever the picture's proportions. The odd width makes
    // lines need padding: 13 bytes become 16 at 8 bits, 39 become 40 at 24 bits.
    const char* picture = "rose: -resize '13x7!'";
    const Case cases[] = {
        {"palette8.bmp", "-colors 30 -type Palette BMP3:", 8, true},
        {"rle8.bmp", "-colors 30 -type Palette -compress RLE BMP3:", 8, true},
        {"core8.bmp", "-colors 30 -type Palette BMP2:", 8, true},
        {"true24.bmp", "-type TrueColor BMP3:", 24, true},
        {"v5.bmp", "-type TrueColor BMP:", 24, true},
        {"alpha32.bmp", "-alpha set -channel A -evaluate set 50% +channel BMP:", 32, true},
        {"palette4.bmp", "-colors 8 -type Palette BMP3:", 4, false},
        {"rgb16.bmp", "-define bmp:subtype=RGB565 BMP:", 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.path(c.name);
        // The arguments end in a format prefix such as BMP3:, which must stand directly before the
        // quoted path.
        ASSERT_TRUE(magick(std::string(picture) + " " + c.arguments + "'" + path + "'"));
        CodecPtr codec = codec_For(path, true);
        ASSERT_TRUE(codec);
        // The cast is unchecked: it relies on codec_For giving a CBmpReader for these files.
        auto* bmp = static_cast<pixelon::CBmpReader*>(codec.get());
        EXPECT_EQ(bmp->get_BitsPerPixel(), c.bits);
        TestImage image(codec->get_Width(), codec->get_Height());
        // 13 * 10 + 7 = 137 checks width and height in one assertion.
        ASSERT_EQ(image.width * 10 + image.height, 137);
        ASSERT_EQ(codec->read_Rgba(image.width, image.height, image.rows.get()), c.colour);
        // The 4-bit and 16-bit files open and report their depth, but read_Rgba refuses them, so
        // there are no pixels to compare.
        if (!c.colour) continue;
        EXPECT_TRUE(same_Bytes(rgb_Of(image), magick_Rgb(path)));
        // Half of 255 rounds to 128. Files without alpha come out opaque.
        EXPECT_EQ(image.at(0, 0) >> 24, c.bits == 32 ? 128u : 255u);
    }
}

TEST(PixelonBmp, EightBitFilesKeepTheirIndices) {
    PIXTEST_NEED_TOOL("convert");
    tavtest::TempFolder folder;
    const std::string path = folder.path("p.bmp");
    ASSERT_TRUE(magick("rose: -resize '40x1!' -colors 40 -type Palette BMP3:'" + path + "'"));
    CodecPtr codec = codec_For(path, true);
    ASSERT_TRUE(codec);
    TestImage image(40, 1);
    ASSERT_TRUE(codec->read_Typed(40, 1, pixelon::PIXEL_UINT8, image.rows.get()));
    // Each index, looked up in the file's own colour table, is the colour ImageMagick sees.
    std::string colours;
    for (int x = 0; x < 40; ++x) {
        // One byte per pixel is the index. The palette entry has red in its low byte, so the
        // colours are appended as red, green, blue, the order magick_Rgb is compared in.
        const DWORD entry = codec->get_Palette()[image.rows.get()[0][x]];
        colours += {char(entry), char(entry >> 8), char(entry >> 16)};
    }
    EXPECT_TRUE(same_Bytes(colours, magick_Rgb(path)));
}

namespace {

// A bitmap of a given header: 40-byte info header, no colour table unless bits <= 8.
std::string bitmap(int width, int height, int bits, int compression, std::string pixels,
                   int tableEntries = 0) {
    // File header of 14 bytes plus info header of 40, then four bytes per table entry: two entries
    // put the pixels at offset 62.
    std::string b(54 + 4 * tableEntries, '\0');
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, uint32_t(b.size() + pixels.size()));
    put32(10, uint32_t(b.size()));
    put32(14, 40);
    // The cast keeps the bit pattern, so a width of -4 is stored as FC FF FF FF and reads back
    // negative.
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    b[26] = 1;
    b[28] = char(bits);
    put32(30, uint32_t(compression));
    put32(46, uint32_t(tableEntries));
    return b + pixels;
}

}  // namespace

// The loop uses EXPECT and no ASSERT, so a failing case does not skip the line that puts the old
// ceiling back for later tests.
TEST(PixelonBmp, HostileFilesFailWithoutAllocatingAboveTheCeiling) {
    tavtest::TempFolder folder;
    const std::uint64_t previous = SetPixelCeiling(1 << 20);
    struct Case {
        const char* name;
        std::string bytes;
        bool opens;
    };
    // Strings with zero bytes are given an explicit length, or they would end at the first zero.
    // "truncated lines" needs 16 lines of 48 bytes, 768, and has 100. In the run-length cases FF
    // 01 is a run of 255 on a line of 4, 00 02 FF FF jumps 255 right and 255 lines on, and 00 01
    // ends the picture. Runs and jumps leaving the picture are tolerated; a missing end or missing
    // literal bytes are not.
    const Case cases[] = {
        {"huge", bitmap(100000, 100000, 24, 0, std::string(64, '\0')), false},
        {"negative width", bitmap(-4, 4, 24, 0, std::string(64, '\0')), false},
        {"truncated lines", bitmap(16, 16, 24, 0, std::string(100, '\0')), false},
        {"rle run clipped at the line", bitmap(4, 2, 8, 1, std::string("\xFF\x01\x00\x01", 4), 2), true},
        {"rle delta far away", bitmap(4, 2, 8, 1, std::string("\x00\x02\xFF\xFF\x04\x01\x00\x01", 8), 2),
         true},
        {"rle without end", bitmap(4, 2, 8, 1, std::string("\x04\x01", 2), 2), false},
        {"rle absolute past the file", bitmap(4, 2, 8, 1, std::string("\x00\x04\x01", 3), 2), false},
        {"table past the file", bitmap(2, 2, 8, 0, "", 0).substr(0, 54), false},
        {"not a bitmap", "BX" + std::string(60, '\0'), false},
        {"rle ok", bitmap(4, 2, 8, 1, std::string("\x04\x01\x00\x00\x02\x00\x00\x01", 8), 2), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(std::string(c.name) + ".bmp", c.bytes);
        CodecPtr codec = codec_For(path, true);
        // A refused file shows at opening, as a null codec, before anything is read from it.
        EXPECT_EQ(codec != nullptr, c.opens);
    }
    SetPixelCeiling(previous);
}
