// PCX: files of one and three planes made by ImageMagick, the bytes our writer makes, hostile files.
#include <gmock/gmock.h>

#include "Pixelon/base/PixelCeiling.h"
#include "Pixelon/codecs/PcxCodec.h"
#include "Pixelon/tests/image_support.h"

using namespace pixtest;

TEST(PixelonPcx, FilesDecodeAsImageMagickSeesThem) {
    PIXTEST_NEED_TOOL("convert");
    tavtest::TempFolder folder;
    struct Case {
        const char* name;
        const char* arguments;
        int planes;
    };
    // Odd widths carry a padding byte in every scan line.
    const Case cases[] = {
        {"palette.pcx", "-resize '14x7!' -colors 30 -type Palette", 1},
        {"palette-odd.pcx", "-resize '13x7!' -colors 30 -type Palette", 1},
        {"rgb.pcx", "-resize '14x7!' -type TrueColor", 3},
        {"rgb-odd.pcx", "-resize '13x7!' -type TrueColor", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.path(c.name);
        // The built-in rose: image is the source. The ! in the size forces exactly 14x7 or 13x7
        // instead of keeping the proportions, and the quotes keep the shell from interpreting it.
        ASSERT_TRUE(magick(std::string("rose: ") + c.arguments + " PCX:'" + path + "'"));
        CodecPtr codec = codec_For(path, true);
        ASSERT_TRUE(codec);
        // The cast relies on codec_For returning the PCX reader for a .pcx file opened for
        // reading.
        EXPECT_EQ(static_cast<pixelon::CPcxReader*>(codec.get())->get_Planes(), c.planes);
        TestImage image(codec->get_Width(), codec->get_Height());
        ASSERT_TRUE(codec->read_Rgba(image.width, image.height, image.rows.get()));
        EXPECT_TRUE(same_Bytes(rgb_Of(image), magick_Rgb(path)));
        // rgb_Of leaves alpha out of the comparison above, so the last pixel is checked for being
        // opaque separately.
        EXPECT_EQ(image.at(image.width - 1, image.height - 1) >> 24, 255u);
        // Only a one-plane file has palette indices to give. The call reuses the codec after a
        // full read and may overwrite the rows, which have been compared by then.
        EXPECT_EQ(codec->read_Indexed(image.width, image.height, image.rows.get()), c.planes == 1);
    }
}

TEST(PixelonPcx, OddWidthsAreWrittenWholeWithRuns) {
    tavtest::TempFolder folder;
    const int width = 101;
    TestImage indices(width, 2);  // 8-bit rows in 32-bit storage
    // The first row is 70 fives, one 200 and 30 sevens, 101 in all. A run longer than 63 must be
    // split, and 200 lies in the range from 0xC0 up that marks a run count, so it cannot stand
    // alone.
    std::fill_n(indices.rows.get()[0], 70, BYTE(5));
    indices.rows.get()[0][70] = 200;
    std::fill_n(indices.rows.get()[0] + 71, 30, BYTE(7));
    std::fill_n(indices.rows.get()[1], width, BYTE(9));
    // Red is in the low byte. Entry 200 has red 200, green 55 and blue 1400 & 255 = 120, so a swap
    // of channels shows.
    DWORD palette[256];
    for (DWORD i = 0; i < 256; ++i)
        palette[i] = i | (255 - i) << 8 | (i * 7 & 255) << 16 | 0xFF000000;
    CodecPtr writer = codec_For(folder.path("a.pcx"), false);
    ASSERT_TRUE(writer);
    writer->set_Palette(palette);
    ASSERT_TRUE(writer->write_Indexed(width, 2, indices.rows.get()));
    // Destroying the writer closes the file, so that the bytes read next are complete.
    writer.reset();

    const std::string bytes = folder.read("a.pcx");
    // The 128-byte header plus the palette with its marker, 1 + 256 * 3 = 769, with at least some
    // line data between them.
    ASSERT_GT(bytes.size(), 128u + 769u);
    EXPECT_EQ(BYTE(bytes[8]) | BYTE(bytes[9]) << 8, width - 1);    // xmax
    EXPECT_EQ(BYTE(bytes[66]) | BYTE(bytes[67]) << 8, width + 1);  // bytes per line, even
    // 70 × 5 as runs of 63 and 7, a single 200 escaped, 30 × 7, the padding byte; then 63 + 38 × 9 and pad.
    const std::string lines("\xFF\x05\xC7\x05\xC1\xC8\xDE\x07\x00\xFF\x09\xE6\x09\x00", 14);
    EXPECT_EQ(bytes.substr(128, lines.size()), lines);
    // The palette marker follows the line data directly.
    EXPECT_EQ(BYTE(bytes[128 + lines.size()]), 12);

    auto back = read_Rgba(folder.path("a.pcx"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, width);
    EXPECT_EQ(back->at(100, 0), palette[7]);
    EXPECT_EQ(back->at(70, 0), palette[200]);
    // The checks on our own bytes have run by now; what follows needs the outside tool.
    if (!tavtest::judge_Present("identify")) return;
    EXPECT_EQ(run("identify -format '%w %h' '" + folder.path("a.pcx") + "'"), "101 2");
    EXPECT_TRUE(same_Bytes(magick_Rgb(folder.path("a.pcx")), rgb_Of(*back)));
}

namespace {

// A PCX file: header, run-length data, and for one plane the marked palette.
std::string pcx(int xmax, int ymax, int planes, int bytesPerLine, const std::string& data, int bits = 8) {
    std::string b(128, '\0');
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = char(bits);
    b[8] = char(xmax);
    b[10] = char(ymax);
    b[65] = char(planes);
    b[66] = char(bytesPerLine);
    return b + data + (planes == 1 ? "\x0C" + std::string(768, '\x40') : "");
}

}  // namespace

TEST(PixelonPcx, HostileFilesFailCleanly) {
    tavtest::TempFolder folder;
    // A ceiling of 1048576 pixels lets a small file exceed it.
    const std::uint64_t previous = SetPixelCeiling(1 << 20);
    struct Case {
        const char* name;
        std::string bytes;
        bool opens;
        bool reads;
    };
    // Four lines of two bytes. Bytes below 0xC0 stand for themselves.
    const std::string fourRows(8, '\x01');
    // The ceiling case patches ymax to 65535, so 256 * 65536 = 16777216 pixels are claimed.
    // "truncated" yields 3 of the 4 * 3 * 2 = 24 bytes needed, and "run at the end" has a count
    // without its value. In the last case 0xCC repeats one byte 12 times, which fills 2 lines of 3
    // planes with 2 bytes each, and a run crossing those borders is accepted.
    const Case cases[] = {
        {"one pixel wide", pcx(0, 3, 1, 2, fourRows), false, false},
        {"lines shorter than the image", pcx(3, 1, 1, 2, fourRows), false, false},
        {"four bits", pcx(1, 3, 1, 2, fourRows, 4), false, false},
        {"two planes", pcx(1, 3, 2, 2, fourRows), false, false},
        {"above the ceiling", pcx(255, 255, 3, 255, "").replace(10, 2, "\xFF\xFF", 2), false, false},
        {"truncated", pcx(1, 3, 3, 2, "\xC3\x01"), true, false},
        {"run at the end", pcx(1, 1, 3, 2, std::string(5, '\x01') + "\xC3"), true, false},
        {"run across lines", pcx(1, 1, 3, 2, "\xCC\x01"), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(std::string(c.name) + ".pcx", c.bytes);
        CodecPtr codec = codec_For(path, true);
        ASSERT_EQ(codec != nullptr, c.opens);
        // A file refused on opening has no size or rows to test.
        if (!codec) continue;
        TestImage image(codec->get_Width(), codec->get_Height());
        EXPECT_EQ(codec->read_Rgba(image.width, image.height, image.rows.get()), c.reads);
    }
    // The ceiling is shared state that outlasts this test, so the earlier value is put back.
    SetPixelCeiling(previous);
}
