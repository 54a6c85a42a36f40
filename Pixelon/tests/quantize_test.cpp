// The quantisers: the median cut's boxes, palette and diffused error, and the palette of the indexed writers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "Pixelon/codecs/MedianCut.h"
#include "Pixelon/codecs/Quantizer.h"
#include "image_support.h"

namespace {

using pixtest::TestImage;

// The deleter's type is a function pointer, so it has to be passed when the holder is built.
struct Quantized {
    std::unique_ptr<BYTE*, decltype(&pixelon::delete_Rows)> indices;
    std::vector<DWORD> palette;
};

// The palette gets a guard entry after count, which must stay untouched.
Quantized quantize(const TestImage& image, int count) {
    // For a count of 16 the vector holds 17 entries, and index 16 is the guard. It is compared and
    // then popped, so callers see exactly count entries.
    Quantized out{{pixelon::new_Rows8(image.width, image.height), &pixelon::delete_Rows},
                  std::vector<DWORD>(std::size_t(count) + 1, 0x12345678)};
    EXPECT_TRUE(pixelon::quantize_Rows(out.indices.get(), image.rows.get(), image.width, image.height,
                                       out.palette.data(), count));
    EXPECT_EQ(out.palette.back(), 0x12345678u);
    out.palette.pop_back();
    return out;
}

// Red climbs from 0 to 255 over 32 columns, while green and blue wrap at 256. Pixel (1, 7) has red
// 8, green 280 & 255 = 24 and blue 7 + 91 = 98, which is 0xFF621808.
DWORD gradient(int x, int y) {
    return DWORD(x * 255 / 31) | DWORD(y * 40 & 255) << 8 | DWORD((x * 7 + y * 13) & 255) << 16 | 0xFF000000;
}

TEST(Quantizer, OneColourIsOneBoxWithItsLowBitsCleared) {
    TestImage image(5, 4, [](int, int) { return 0xFF7F3A9Du; });
    Quantized q = quantize(image, 256);
    // Each channel loses its low three bits: 0x7F becomes 0x78, 0x3A becomes 0x38 and 0x9D becomes
    // 0x98.
    EXPECT_EQ(q.palette[0], 0xFF783898u);
    EXPECT_TRUE(std::all_of(q.palette.begin() + 1, q.palette.end(), [](DWORD c) { return c == 0xFF000000; }));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(q.indices.get()[y][x], 0);
}

TEST(Quantizer, FewerColoursThanAskedKeepTheirColoursAndLeaveOpaqueBlack) {
    // The channels are all multiples of 8, so clearing the low three bits leaves these colours
    // unchanged and they can be compared exactly.
    const DWORD colours[] = {0xFF0000F8, 0xFF00F800, 0xFFF80000, 0xFF808080, 0xFF102030};
    TestImage image(10, 6, [&](int x, int y) { return colours[(x + y) % 5]; });
    Quantized q = quantize(image, 256);
    // A set leaves the order of the boxes open; only the first five entries have to hold the five
    // colours.
    const std::set<DWORD> made(q.palette.begin(), q.palette.begin() + 5);
    EXPECT_EQ(made, std::set<DWORD>(std::begin(colours), std::end(colours)));
    EXPECT_TRUE(std::all_of(q.palette.begin() + 5, q.palette.end(), [](DWORD c) { return c == 0xFF000000; }));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(q.palette[q.indices.get()[y][x]], colours[(x + y) % 5]);
}

TEST(Quantizer, ARequestedCountBoundsTheBoxesAndThePalette) {
    TestImage image(32, 32, gradient);
    Quantized q = quantize(image, 16);
    EXPECT_EQ(q.palette.size(), 16u);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            EXPECT_LT(q.indices.get()[y][x], 16);
    // Without this check a palette collapsed onto a few colours would still pass the index bound.
    EXPECT_GT(std::set<DWORD>(q.palette.begin(), q.palette.end()).size(), 8u);
}

TEST(Quantizer, RefusesWhatItCannotDo) {
    TestImage image(2, 2, gradient);
    pixelon::RowsHolder indices(pixelon::new_Rows8(2, 2));
    // One entry more than the largest accepted count, so the refused 257 still describes real
    // memory.
    DWORD palette[257];
    EXPECT_FALSE(pixelon::quantize_Rows(nullptr, image.rows.get(), 2, 2, palette, 256));
    EXPECT_FALSE(pixelon::quantize_Rows(indices.get(), nullptr, 2, 2, palette, 256));
    EXPECT_FALSE(pixelon::quantize_Rows(indices.get(), image.rows.get(), 2, 2, nullptr, 256));
    EXPECT_FALSE(pixelon::quantize_Rows(indices.get(), image.rows.get(), 2, 2, palette, 0));
    EXPECT_FALSE(pixelon::quantize_Rows(indices.get(), image.rows.get(), 2, 2, palette, 257));
}

// Reversing one row keeps the histogram and so the palette: a later row changes only when error reaches it.
struct ErrorPath {
    int height;
    int reversedRow;
    int checkedRow;
    // Whether the checked row's indices must differ between the two images.
    bool reaches;
};

TEST(Quantizer, ErrorPassesDownOnlyAboveTheLastTwoRows) {
    // With three rows, reversing row 0 alters row 1, but row 1 is one of the last two and passes
    // nothing on, so row 2 stays the same. With four rows, row 1 does reach row 2. In the one-row
    // case the reversed row is itself the one compared.
    const ErrorPath cases[] = {
        {1, 0, 0, true},  {2, 0, 1, false}, {3, 0, 2, false},
        {3, 1, 2, false}, {3, 0, 1, true},  {4, 1, 2, true},
    };
    for (const ErrorPath& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " rows, row " << c.reversedRow << " reversed");
        TestImage plain(32, c.height, gradient);
        TestImage reversed(32, c.height,
                           [&](int x, int y) { return gradient(y == c.reversedRow ? 31 - x : x, y); });
        // Four colours are far too few for the gradient, which leaves an error to diffuse. Equal
        // palettes are asserted first, since indices into different palettes could not be
        // compared.
        Quantized a = quantize(plain, 4), b = quantize(reversed, 4);
        ASSERT_EQ(a.palette, b.palette);
        const BYTE* rowA = a.indices.get()[c.checkedRow];
        const BYTE* rowB = b.indices.get()[c.checkedRow];
        EXPECT_EQ(!std::equal(rowA, rowA + 32, rowB), c.reaches);
    }
}

}  // namespace

namespace {

// A chart as the bitmap export draws it: a white page, a grey box with a black frame and a blue line, and
// some hundreds of blended colours along a smoothed edge.
DWORD chart_Pixel(int x, int y) {
    // Red equals x here, so these 150 pixels all differ; row 91 adds 200 more through its green.
    if (y == 90 && x < 150) return 0xFF000000 | DWORD(x) | DWORD(x * 3 & 255) << 8 | DWORD(255 - x) << 16;
    if (y == 91) return 0xFF000000 | DWORD(x) << 8 | DWORD(x / 2);
    // This test comes before the one for the blue line, so columns 20 and 120 stay white where
    // they cross row 10.
    if (x == 20 || x == 120 || y == 20 || y == 80)
        return (x >= 20 && x <= 120 && y >= 20 && y <= 80) ? 0xFF000000 : 0xFFFFFFFF;
    if (x > 20 && x < 120 && y > 20 && y < 80) return 0xFFE0E0E0;
    if (y == 10) return 0xFFC04000;
    return 0xFFFFFFFF;
}

}  // namespace

TEST(Quantizer, ADrawingWithSmoothedEdgesKeepsItsColoursExactly) {
    const TestImage image(200, 100, chart_Pixel);
    std::set<DWORD> colours;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            colours.insert(image.at(x, y) & 0xFFFFFF);
    // With more than 256 colours the palette cannot simply list them all, so some blends have to
    // share an entry.
    ASSERT_GT(colours.size(), 256u);
    pixelon::RowsHolder indices(pixelon::new_Rows8(image.width, image.height));
    std::vector<DWORD> palette(256);
    pixelon::quantize_Colours(image.rows.get(), image.width, image.height, indices.get(), palette.data());
    // Every pixel of a fill, the frame, the line and the page keeps its colour.
    for (const auto& [x, y] : {std::pair{50, 50}, std::pair{20, 50}, std::pair{60, 10}, std::pair{5, 5}}) {
        SCOPED_TRACE(x * 1000 + y);
        EXPECT_EQ(palette[indices.get()[y][x]] & 0xFFFFFF, image.at(x, y) & 0xFFFFFF);
    }
    // A blend goes to a colour near it.
    const DWORD blend = image.at(140, 91), mapped = palette[indices.get()[91][140]];
    EXPECT_LT(std::abs(int(blend >> 8 & 0xFF) - int(mapped >> 8 & 0xFF)), 64);
}
