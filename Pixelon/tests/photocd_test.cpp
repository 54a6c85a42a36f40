// Photo CD: Base packs written by ImageMagick, and 4Base and 16Base packs built here over them with
// Huffman-coded detail of known rows, well-formed and broken.
#include <gmock/gmock.h>

#include <cstdint>

#include "Pixelon/codecs/PhotoCdDecoder.h"
#include "Pixelon/tests/image_support.h"

using namespace pixtest;
using pixelon::photocd::Plane;

TEST(PixelonPhotoCd, InterpolationDoublesAPlaneExactly) {
    Plane plane;
    plane.data.assign(16, 0);
    plane.stride = plane.capacity = 4;
    plane.width = plane.height = 2;
    const BYTE source[] = {10, 20, 30, 40};
    std::copy(source, source + 2, plane.row(0));
    std::copy(source + 2, source + 4, plane.row(1));
    ASSERT_TRUE(pixelon::photocd::interpolate(plane));
    EXPECT_EQ(plane.width * 10 + plane.height, 44);
    EXPECT_THAT(plane.data,
                testing::ElementsAre(10, 15, 20, 20, 20, 25, 30, 30, 30, 35, 40, 40, 30, 35, 40, 40));
    EXPECT_FALSE(pixelon::photocd::interpolate(plane));  // no room to grow
}

namespace {

constexpr std::size_t SECTOR = 2048;
constexpr std::size_t FOUR_BASE_TABLE = 0xC2000;

// The plane field of a row header.
enum PlaneCode { LUMA = 0, BAD_PLANE = 1, C1 = 2, C2 = 3 };

// Bits, most significant first.
struct Bits {
    std::string bytes;
    int used = 8;
    void put(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (used == 8) {
                bytes += '\0';
                used = 0;
            }
            if (value >> i & 1) bytes.back() = char(BYTE(bytes.back()) | 0x80 >> used);
            ++used;
        }
    }
    void header(int plane, int row) {
        put(0xFFFFFE, 24);
        put(std::uint32_t(plane) << 14 | std::uint32_t(row) << 1, 16);
    }
    // A row of one code: "0" adds nothing, "1" adds 20 (the tables below).
    void row(int plane, int row, int samples, bool add) {
        header(plane, row);
        for (int i = 0; i < samples; ++i)
            put(add ? 1 : 0, 1);
    }
    // The end header, then slack for the decoder's look-ahead, up to a whole sector.
    std::string sectors(int height) {
        header(LUMA, height);
        bytes += std::string(4, '\0');
        bytes.resize((bytes.size() + SECTOR - 1) / SECTOR * SECTOR, '\0');
        return bytes;
    }
};

// A table of two one-bit codes: 0 → 0, 1 → +20.
const std::string TABLE("\x01\x00\x00\x00\x00\x00\x80\x00\x14", 9);

std::string sector(const std::string& content) {
    std::string s = content;
    s.resize(SECTOR, '\0');
    return s;
}

// A pack: the Base file, the 4Base table and data, and for 16Base the tables and data 12 and 14 sectors on.
std::string pack(std::string base, const std::string& table, const std::string& four,
                 const std::string& sixteenTables = "", const std::string& sixteen = "") {
    base.resize(FOUR_BASE_TABLE, '\0');
    std::string p = base + sector(table) + four;
    if (!sixteen.empty())
        p += std::string(12 * SECTOR, '\0') + sector(sixteenTables) + std::string(SECTOR, '\0') + sixteen;
    return p;
}

std::unique_ptr<TestImage> decode(const std::string& path, int width, int height) {
    CodecPtr codec = codec_For(path, true);
    if (!codec) return nullptr;
    auto image = std::make_unique<TestImage>(width, height);
    if (!codec->read_Rgba(width, height, image->rows.get())) return nullptr;
    return image;
}

// ImageMagick maps the PhotoYCC range onto 0..255; the Kodak tables give 1.3584 (5564 / 4096) times that,
// up to 255.
std::string kodak_Range(std::string rgb) {
    for (char& c : rgb)
        c = char(std::min(255, (BYTE(c) * 5564 + 2048) / 4096));
    return rgb;
}

// Channel k of pixel (x, y).
int channel(const TestImage& image, int x, int y, int k) {
    return int(image.at(x, y) >> (8 * k) & 255);
}

}  // namespace

TEST(PixelonPhotoCd, BasePacksDecodeAsImageMagickSeesThem) {
    PIXTEST_NEED_TOOL("convert");
    tavtest::TempFolder folder;
    const std::string path = folder.path("a.pcd");
    ASSERT_TRUE(magick("rose: -resize '768x512!' PCD:'" + path + "'"));
    CodecPtr codec = codec_For(path, true);
    ASSERT_TRUE(codec);
    EXPECT_EQ(codec->get_Width() * 10000 + codec->get_Height(), 7680512);
    // ImageMagick reads each resolution when asked for its size.
    for (const auto& size :
         {pixelon::photocd::SIZES[0], pixelon::photocd::SIZES[1], pixelon::photocd::SIZES[2]}) {
        const std::string dimensions = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(dimensions);
        TestImage image(size.width, size.height);
        ASSERT_TRUE(codec->read_Rgba(size.width, size.height, image.rows.get()));
        const std::string seen = run("convert -size " + dimensions + " '" + path + "' -depth 8 rgb:-");
        EXPECT_TRUE(same_Bytes(rgb_Of(image), kodak_Range(seen), 4));
        EXPECT_EQ(image.at(size.width - 1, size.height - 1) >> 24, 255u);
    }
    TestImage odd(1000, 700);
    EXPECT_FALSE(codec->read_Rgba(1000, 700, odd.rows.get()));
    EXPECT_FALSE(codec_For(folder.path("b.pcd"), false));
}

TEST(PixelonPhotoCd, BuiltPacksAddTheirDetail) {
    PIXTEST_NEED_TOOL("convert");
    tavtest::TempFolder folder;
    const std::string basePath = folder.path("flat.pcd");
    ASSERT_TRUE(magick("-size 768x512 xc:'#806040' PCD:'" + basePath + "'"));
    const std::string base = folder.read("flat.pcd");
    auto flat = decode(basePath, 768, 512);
    ASSERT_TRUE(flat);

    // 4Base: luma row 7 gets +20 in every sample.
    Bits four;
    four.row(LUMA, 7, 1536, true);
    const std::string fourPath = folder.file("four.pcd", pack(base, TABLE, four.sectors(1024)));
    auto big = decode(fourPath, 1536, 1024);
    ASSERT_TRUE(big);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(channel(*big, 0, 0, k), channel(*flat, 0, 0, k));
        EXPECT_EQ(channel(*big, 1535, 8, k), channel(*flat, 0, 0, k));
        for (int x : {0, 700, 1535})
            EXPECT_NEAR(channel(*big, x, 7, k) - channel(*flat, 0, 0, k), 27, 1);
    }

    // 16Base: no 4Base detail; luma row 100 and chroma C1 row 100 (named by luma row 200) get +20.
    Bits none, sixteen;
    sixteen.row(LUMA, 100, 3072, true);
    sixteen.row(C1, 200, 1536, true);
    const std::string sixteenPath = folder.file(
        "sixteen.pcd", pack(base, TABLE, none.sectors(1024), TABLE + TABLE + TABLE, sixteen.sectors(2048)));
    auto huge = decode(sixteenPath, 3072, 2048);
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->at(3071, 2047), flat->at(0, 0));
    EXPECT_NEAR(channel(*huge, 5, 100, 0) - channel(*flat, 0, 0, 0), 27, 1);  // red: luma only
    // C1 raises blue and lowers green a little; red stays.
    EXPECT_EQ(channel(*huge, 5, 200, 0), channel(*flat, 0, 0, 0));
    EXPECT_NEAR(channel(*huge, 5, 200, 2) - channel(*flat, 0, 0, 2), 44, 1);
    EXPECT_NEAR(channel(*huge, 5, 200, 1) - channel(*flat, 0, 0, 1), -9, 1);
}

TEST(PixelonPhotoCd, BrokenDetailEndsTheDecoding) {
    PIXTEST_NEED_TOOL("convert");
    tavtest::TempFolder folder;
    ASSERT_TRUE(magick("-size 768x512 xc:gray PCD:'" + folder.path("base.pcd") + "'"));
    const std::string base = folder.read("base.pcd");
    auto sectors = [](auto write, int height = 1024) {
        Bits bits;
        write(bits);
        return bits.sectors(height);
    };
    struct Case {
        const char* name;
        std::string pack;
    };
    const Case cases[] = {
        {"plane 1", pack(base, TABLE, sectors([](Bits& b) { b.row(BAD_PLANE, 0, 10, false); }))},
        {"chroma in 4Base", pack(base, TABLE, sectors([](Bits& b) { b.row(C2, 0, 768, false); }))},
        {"row beyond the height", pack(base, TABLE, sectors([](Bits& b) { b.row(LUMA, 1500, 10, false); }))},
        {"row cut short", pack(base, TABLE, sectors([](Bits& b) { b.row(LUMA, 3, 1535, false); }))},
        {"row too long", pack(base, TABLE, sectors([](Bits& b) { b.row(LUMA, 3, 1537, false); }))},
        {"data before a header", pack(base, TABLE, sectors([](Bits& b) { b.put(0, 8); }))},
        {"no code matches", pack(base, std::string("\x00\x00\x00\x00\x00", 5),
                                 sectors([](Bits& b) { b.row(LUMA, 0, 1536, true); }))},
        {"code of 17 bits", pack(base, std::string("\x00\x10\x00\x00\x00", 5), sectors([](Bits&) {}))},
        {"no end", pack(base, TABLE, "")},
        {"base cut short", base.substr(0, 0x30000 + 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decode(folder.file(std::string(c.name) + ".pcd", c.pack), 1536, 1024));
    }
    // 16Base without its tables and data.
    EXPECT_FALSE(decode(folder.file("no16.pcd", pack(base, TABLE, sectors([](Bits&) {}))), 3072, 2048));
}
