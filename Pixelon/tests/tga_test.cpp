// Targa: files of every kind ImageMagick writes, and files made here for what it does not write (large
// colour maps, indexes beyond the map, right-to-left rows, refused types, truncation).
#include <gmock/gmock.h>

#include "Pixelon/base/PixelCeiling.h"
#include "Pixelon/tests/image_support.h"

using namespace pixtest;

// Checks the Targa decoder in two ways: against ImageMagick's reading of files that it wrote
// itself, and against pixel values worked out by hand for files assembled byte by byte. The second
// way uses a small header builder whose defaults describe a tiny valid image, so a case states
// only what differs. Pixels are compared as 32-bit values with red in the low byte, then green,
// blue and alpha. Files that must be refused are expected to give no image at all.
TEST(PixelonTga, FilesDecodeAsImageMagickSeesThem) {
    PIXTEST_NEED_TOOL("convert");
    tavtest::TempFolder folder;
    struct Case {
        const char* name;
        const char* arguments;
        int tolerance;  // 5-bit channels are scaled by each decoder in its own way
    };
    const Case cases[] = {
        {"raw.tga", "-compress None", 0},
        {"rle.tga", "-compress RLE", 0},
        {"mapped.tga", "-colors 20 -type Palette -compress None", 0},
        {"mapped-rle.tga", "-colors 20 -type Palette -compress RLE", 0},
        {"grey.tga", "-type Grayscale", 0},
        {"sixteen.tga", "-depth 5", 1},
        {"top-down.tga", "-define tga:image-origin=TopLeft", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.path(c.name);
        ASSERT_TRUE(magick(std::string("rose: -resize '13x7!' ") + c.arguments + " TGA:'" + path + "'"));
        CodecPtr codec = codec_For(path, true);
        ASSERT_TRUE(codec);
        TestImage image(codec->get_Width(), codec->get_Height());
        ASSERT_TRUE(codec->read_Rgba(image.width, image.height, image.rows.get()));
        // ImageMagick keeps the rows in file order and records the origin; oriented, they are the picture.
        const std::string expected = run("convert '" + path + "' -auto-orient -depth 8 rgb:-");
        EXPECT_TRUE(same_Bytes(rgb_Of(image), expected, c.tolerance));
        // The last pixel of the 13 by 7 picture: these files must come out opaque.
        EXPECT_EQ(image.at(12, 6) >> 24, 255u);
        // Colour-mapped files are expanded to colours too; the indexes themselves are not on
        // offer, even for the two Palette cases.
        EXPECT_FALSE(codec->read_Indexed(image.width, image.height, image.rows.get()));
    }
    // Targa is read only: asking for a codec to write one gives nothing.
    EXPECT_FALSE(codec_For(folder.path("out.tga"), false));
}

namespace {

// The defaults describe an uncompressed 24-bit image of 2 by 1 pixels without a colour map. The
// pixel bytes are left to the case, and nothing checks that they match the header, which is how
// the damaged files are made.
struct Targa {
    int type = 2;
    int depth = 24;
    int descriptor = 0;
    int width = 2;
    int height = 1;
    int mapLength = 0;
    int mapOrigin = 0;
    std::string map;  // entries of 24 bits
    std::string pixels;

    std::string bytes() const {
        // The header is 18 bytes, and its two-byte numbers are stored low byte first: a map length
        // of 300 becomes 0x2C, 0x01.
        std::string b(18, '\0');
        b[1] = char(mapLength ? 1 : 0);
        b[2] = char(type);
        b[3] = char(mapOrigin);
        b[4] = char(mapOrigin >> 8);
        b[5] = char(mapLength);
        b[6] = char(mapLength >> 8);
        b[7] = char(mapLength ? 24 : 0);
        b[12] = char(width);
        b[13] = char(width >> 8);
        b[14] = char(height);
        b[15] = char(height >> 8);
        b[16] = char(depth);
        b[17] = char(descriptor);
        return b + map + pixels;
    }
};

// A colour map of n entries whose entry i is blue i, green 1, red 2 (stored blue, green, red).
std::string map_Of(int n) {
    std::string m;
    // The blue byte wraps after 255, so entry 299 has blue 43; entry() masks its argument in the
    // same way.
    for (int i = 0; i < n; ++i)
        m += {char(i), '\x01', '\x02'};
    return m;
}

// The pixel expected for map entry i: entry(7) is 0xFF070102, that is blue 7, green 1, red 2 and
// full alpha.
DWORD entry(int i) {
    return 0xFF000000 | DWORD(i & 255) << 16 | 0x0102;
}

}  // namespace

TEST(PixelonTga, MadeFilesDecodeOrFailCleanly) {
    tavtest::TempFolder folder;
    // 1 << 20 is 1,048,576 pixels. The 65535 by 65535 case claims over four thousand million,
    // while the other cases have at most four.
    const std::uint64_t previous = SetPixelCeiling(1 << 20);
    const DWORD black = 0xFF000000, white = 0xFFFFFFFF;
    auto made = [](auto change) {
        Targa t;
        change(t);
        return t.bytes();
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool reads;
        std::vector<DWORD> pixels;  // top row first
    };
    const Case cases[] = {
        {"map of 300 entries",
         made([](Targa& t) {
             t.type = 1, t.depth = 8, t.mapLength = 300, t.map = map_Of(300), t.pixels = "\x07\xFF";
         }),
         true,
         {entry(7), entry(255)}},
        {"index beyond the map",
         made([](Targa& t) {
             // The pixels are 16-bit indexes, low byte first: 3 and 256. The map starts at index
             // 2, so 3 means its entry 3 - 2 = 1, and 256 lies past the last index, 5, and reads
             // as black.
             t.type = 1, t.depth = 16, t.mapLength = 4, t.mapOrigin = 2, t.map = map_Of(4);
             // The length is given because the literal contains zero bytes, at which a plain
             // conversion would stop.
             t.pixels = std::string("\x03\x00\x00\x01", 4);
         }),
         true,
         {entry(1), black}},
        {"sixteen-bit white",
         made([](Targa& t) { t.depth = 16, t.pixels = std::string("\xFF\x7F\x00\x7C", 4); }),
         true,
         {white, 0xFF0000FF}},
        {"right to left, top down",
         made([](Targa& t) {
             // 0x30 sets both origin bits. The file holds blue 1, 2 and then 3, 4; the rows keep
             // their order, but each is mirrored to 2, 1 and 4, 3.
             t.descriptor = 0x30, t.height = 2,
             t.pixels = std::string("\x01\x00\x00\x02\x00\x00\x03\x00\x00\x04\x00\x00", 12);
         }),
         true,
         {0xFF020000, 0xFF010000, 0xFF040000, 0xFF030000}},
        {"bottom up",
         made([](Targa& t) {
             // With the descriptor left at 0 the first row in the file is the bottom one, so 3, 4
             // come before 1, 2 in the result.
             t.height = 2, t.pixels = std::string("\x01\x00\x00\x02\x00\x00\x03\x00\x00\x04\x00\x00", 12);
         }),
         true,
         {0xFF030000, 0xFF040000, 0xFF010000, 0xFF020000}},
        {"run-length across rows",
         made([](Targa& t) {
             // 0x82 repeats one pixel (0x82 & 0x7F) + 1 = 3 times, and 0x00 introduces a single
             // literal pixel. The run fills the bottom row and goes on into the first pixel of the
             // top row, so a decoder must not end runs at a row's edge.
             t.type = 10, t.height = 2, t.pixels = std::string("\x82\x05\x06\x07\x00\x08\x09\x0A", 8);
         }),
         true,
         {0xFF050607, 0xFF08090A, 0xFF050607, 0xFF050607}},
        {"truncated", made([](Targa& t) { t.pixels = "\x01\x02\x03"; }), false, {}},
        {"run without its pixel", made([](Targa& t) { t.type = 10, t.pixels = "\x81"; }), false, {}},
        {"Huffman-coded", made([](Targa& t) { t.type = 32, t.pixels = std::string(6, '\0'); }), false, {}},
        {"map cut short",
         made([](Targa& t) { t.type = 1, t.depth = 8, t.mapLength = 10, t.map = map_Of(3); }),
         false,
         {}},
        {"above the ceiling", made([](Targa& t) { t.width = 0xFFFF, t.height = 0xFFFF; }), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(std::string(c.name) + ".tga", c.bytes);
        auto image = read_Rgba(path);
        ASSERT_EQ(image != nullptr, c.reads);
        if (!image) continue;
        std::vector<DWORD> pixels;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                pixels.push_back(image->at(x, y));
        EXPECT_THAT(pixels, testing::ElementsAreArray(c.pixels));
    }
    SetPixelCeiling(previous);
}
