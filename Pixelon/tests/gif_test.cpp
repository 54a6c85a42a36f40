// GIF: the bytes our writer makes, files made by ImageMagick, and hostile files.
#include <gmock/gmock.h>

#include <cstring>

#include "Pixelon/base/PixelCeiling.h"
#include "Pixelon/codecs/GifLzw.h"
#include "Pixelon/tests/image_support.h"

using namespace pixtest;

// Checks the GIF codec from both sides: what it writes is examined in the header, read back and
// shown to ImageMagick, and files made by ImageMagick or built by hand are given to it to read.
// Codecs come from codec_For by path, and a null pointer means that the file was refused. The LZW
// coder is also run alone, from memory to memory, with no file around it.
TEST(PixelonGif, WritesOneImageOfVersion89aThatReadsBack) {
    tavtest::TempFolder folder;
    // 300 × 40 indices: long enough for the string table to fill and start again.
    TestImage indices(300, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 300; ++x)
            indices.rows.get()[y][x] = BYTE((x * 7 + y * 13 + (x * y) % 11) & 255);
    CodecPtr writer = codec_For(folder.path("a.gif"), false);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->write_Typed(300, 40, pixelon::PIXEL_UINT8, indices.rows.get()));
    const std::string bytes = folder.read("a.gif");
    EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
    // The packed field of the screen descriptor: 0xF7 is 1 111 0 111 in bits, a global colour
    // table of 2^(7 + 1) = 256 entries.
    EXPECT_EQ(BYTE(bytes[10]), 0xF7);
    // The aspect byte stands for (49 + 15) / 64 = 1, square pixels.
    EXPECT_EQ(BYTE(bytes[12]), 49);
    EXPECT_EQ(BYTE(bytes.back()), 0x3B);

    CodecPtr reader = codec_For(folder.path("a.gif"), true);
    ASSERT_TRUE(reader);
    TestImage back(300, 40);
    // These rows have room for four bytes a pixel, but an 8-bit read fills one, so the 300 bytes
    // compared below are a whole line.
    ASSERT_TRUE(reader->read_Typed(300, 40, pixelon::PIXEL_UINT8, back.rows.get()));
    for (int y = 0; y < 40; ++y)
        ASSERT_EQ(std::memcmp(back.rows.get()[y], indices.rows.get()[y], 300), 0) << "line " << y;
    // The grey ramp: index i is (i, i, i).
    EXPECT_EQ(reader->get_Palette()[200] & 0xFFFFFF, 0xC8C8C8u);
}

TEST(PixelonGif, TrueColourGoesThroughAPaletteAndOutsideToolsAgree) {
    PIXTEST_NEED_TOOL("identify");
    tavtest::TempFolder folder;
    // At most 256 colours survive exactly.
    TestImage image(64, 33, [](int x, int y) { return pattern(x % 16, y % 16); });
    CodecPtr writer = codec_For(folder.path("a.gif"), false);
    ASSERT_TRUE(writer->write_Rgba(64, 33, image.rows.get()));
    writer.reset();
    EXPECT_EQ(run("identify -format '%m %w %h' '" + folder.path("a.gif") + "'"), "GIF 64 33");
    EXPECT_TRUE(same_Bytes(magick_Rgb(folder.path("a.gif")), rgb_Of(image)));
    auto back = read_Rgba(folder.path("a.gif"));
    ASSERT_TRUE(back);
    EXPECT_TRUE(same_Bytes(rgb_Of(*back), rgb_Of(image)));
    EXPECT_EQ(back->at(5, 5) >> 24, 255u);
}

TEST(PixelonGif, FilesMadeByImageMagickDecodeAlike) {
    PIXTEST_NEED_TOOL("convert");
    tavtest::TempFolder folder;
    struct Case {
        const char* name;
        const char* arguments;
    };
    const Case cases[] = {
        {"v89.gif", "rose: -colors 200 GIF:"},
        {"v87.gif", "rose: -colors 200 GIF87:"},
        {"interlaced.gif", "rose: -colors 64 -interlace GIF GIF:"},
        {"two.gif", "rose: -colors 2 GIF:"},
        {"sixteen.gif", "rose: -colors 16 GIF:"},
        {"blocks.gif", "rose: -colors 50 -comment 'a comment' -delay 10 -loop 0 GIF:"},
        {"transparent.gif", "rose: -colors 50 -transparent-color red -fuzz 20% -transparent red GIF:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.path(c.name);
        // The arguments end in a format prefix such as GIF87:, and the quoted path must follow
        // without a space to make one shell word.
        ASSERT_TRUE(magick(std::string(c.arguments) + "'" + path + "'"));
        auto image = read_Rgba(path);
        ASSERT_TRUE(image);
        // The built-in rose picture is 70 × 46, and 70 * 100 + 46 = 7046 checks both sides at
        // once.
        EXPECT_EQ(image->width * 100 + image->height, 7046);
        // Transparency is not applied: the colour under it is delivered.
        if (std::string(c.name) != "transparent.gif") {
            EXPECT_TRUE(same_Bytes(rgb_Of(*image), magick_Rgb(path)));
        }
    }
    // The 87a and 89a files of one picture read alike.
    EXPECT_TRUE(
        same_Bytes(rgb_Of(*read_Rgba(folder.path("v87.gif"))), rgb_Of(*read_Rgba(folder.path("v89.gif")))));
}

namespace {

// Writes the header, a black and white colour table and a descriptor for one image over the full
// screen. The data must begin with the LZW minimum code size and bring its own trailer. Sizes go
// low byte first. The table needs its explicit length because it starts with a NUL.
std::string gif(int width, int height, const std::string& data, const char* version = "89a") {
    std::string b = std::string("GIF") + version;
    b += {char(width), char(width >> 8), char(height), char(height >> 8), char(0x80), 0, 0};
    b += std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
    b += {0x2C, 0, 0, 0, 0, char(width), char(width >> 8), char(height), char(height >> 8), 0};
    return b + data;
}

}  // namespace

TEST(PixelonGif, HostileFilesFailCleanly) {
    tavtest::TempFolder folder;
    // The ceiling is global and outlives the test, so the old value is put back at the end. The
    // loop uses EXPECT, which does not return early, so that last line is reached.
    const std::uint64_t previous = SetPixelCeiling(1 << 20);
    // Minimum size 2: clear 4, end 5. 0x44 0x01 is clear, 1, end... in 3-bit codes.
    const std::string good = std::string("\x02\x02\x4C\x01\x00", 5);
    struct Case {
        const char* name;
        std::string bytes;
        bool opens;
    };
    // Codes are packed from the low bit: 4C 01 gives 4 (clear), 1 and 5 (end), one pixel, which
    // leaves 63 of an 8 × 8 image missing. 3C gives 4 and then 7, while after a clear the table
    // holds 0 to 5.
    const Case cases[] = {
        {"good", gif(1, 1, good + ";"), true},
        {"other version", gif(1, 1, good + ";", "88a"), false},
        {"huge", gif(65535, 65535, good + ";"), false},
        {"zero size", gif(0, 5, good + ";"), false},
        {"no image", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14), false},
        {"truncated data", gif(8, 8, std::string("\x02\x02\x4C\x01", 4)), false},
        {"too few pixels", gif(8, 8, good + ";"), false},
        {"code outside the table", gif(2, 1, std::string("\x02\x02\x3C\x00\x00", 5) + ";"), false},
        {"bad minimum size", gif(1, 1, std::string("\x0C\x02\x4C\x01\x00;", 6)), false},
        {"extension without end",
         std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00\x21\xFE\x05"
                     "ab",
                     17),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(std::string(c.name) + ".gif", c.bytes);
        CodecPtr codec = codec_For(path, true);
        // The refusal has to come from codec_For itself, so broken pixel data must be noticed on
        // opening, before a read is asked for.
        EXPECT_EQ(codec != nullptr, c.opens);
    }
    SetPixelCeiling(previous);
}

TEST(PixelonGif, LzwRoundTripsRunsAndNoise) {
    std::vector<std::uint8_t> pixels(70000);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i < 30000 ? std::uint8_t(i / 5000) : std::uint8_t((i * 2654435761u) >> 13);
    for (int minimum : {2, 8}) {
        SCOPED_TRACE(minimum);
        std::vector<std::uint8_t> in(pixels);
        // Values must fit the minimum code size: for 2 the mask is 3, so the runs of 4 and 5
        // become 0 and 1.
        for (auto& p : in)
            p &= std::uint8_t((1 << minimum) - 1);
        std::vector<std::uint8_t> coded;
        pixelon::gif_Encode(in.data(), in.size(), minimum, coded);
        std::vector<std::uint8_t> out(in.size());
        std::size_t at = 0;
        ASSERT_TRUE(pixelon::gif_Decode(coded.data(), coded.size(), at, minimum, out.data(), out.size()));
        // The decoder advances the position, which must stop exactly where the encoder's output
        // ends.
        EXPECT_EQ(at, coded.size());
        EXPECT_EQ(out, in);
    }
}
