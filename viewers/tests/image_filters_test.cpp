// The fixed kernels, the neighbourhood filters with their anchors and the reflected border, and the
// equalisation, on small pictures.
#include <gtest/gtest.h>

#include "viewers/image/ImageFilters.h"
#include "viewers/tests/ImageTesting.h"

namespace {

using namespace viewers;
using viewertest::picture;
using viewertest::Pixels;
using viewertest::pixels_Of;

// Puts v into the three colour bytes and the other value on top: grey(10, 0xFF) is 0xFF0A0A0A.
// Both must stay within 0 to 255, or they spill into the next byte.
std::uint32_t grey(std::uint32_t v, std::uint32_t fourth = 0) {
    return fourth << 24 | v << 16 | v << 8 | v;
}

// A 5 x 5 picture, grey 0 but a single grey 100 in the middle.
std::unique_ptr<CImageBuffer> dot() {
    // Five pixels a side keep the dot out of reach of the corner: a 3 x 3 window at (0, 0) sees
    // columns and rows 0 and 1, reflected ones included, and the dot is at 2.
    Pixels rows(5, std::vector<std::uint32_t>(5, grey(0)));
    rows[2][2] = grey(100);
    return picture(rows);
}

// A 1 x 1 window holds nothing but the pixel itself, so its mean, median, minimum and maximum are
// the same value.
TEST(NeighbourhoodFilters, OneByOneCopies) {
    auto source = viewertest::ramp(4, 3);
    for (auto kind :
         {Neighbourhood::Box, Neighbourhood::Median, Neighbourhood::Minimum, Neighbourhood::Maximum})
        EXPECT_TRUE(neighbourhood_Filter(*source, kind, 1, 1)->same_Pixels(*source));
}

TEST(NeighbourhoodFilters, KindsTable) {
    struct Case {
        Neighbourhood kind;
        // Read at (2, 2), at its diagonal neighbour (1, 1) and at (0, 0).
        std::uint32_t middle, beside, corner;
    };
    // Where the window holds the dot it has one 100 and eight zeros: the mean is 11.1, the fifth
    // value in order is 0, the smallest 0 and the largest 100.
    const Case cases[] = {
        {Neighbourhood::Box, grey(11), grey(11), grey(0)},  // 100 / 9 rounded
        {Neighbourhood::Median, grey(0), grey(0), grey(0)},
        {Neighbourhood::Minimum, grey(0), grey(0), grey(0)},
        {Neighbourhood::Maximum, grey(100), grey(100), grey(0)},
    };
    auto source = dot();
    for (const auto& c : cases) {
        auto filtered = neighbourhood_Filter(*source, c.kind, 3, 3);
        EXPECT_EQ(filtered->at(2, 2), c.middle);
        EXPECT_EQ(filtered->at(1, 1), c.beside);
        EXPECT_EQ(filtered->at(0, 0), c.corner);
    }
}

TEST(NeighbourhoodFilters, AnchorIsHalfTheSize) {
    // A 3 x 5 maximum anchored at (1, 2): the bright pixel reaches two rows up and down, one column aside.
    auto filtered = neighbourhood_Filter(*dot(), Neighbourhood::Maximum, 3, 5);
    // At (1, 0) the window spans columns 0 to 2 and rows -2 to 2, so it just touches the dot at
    // (2, 2); at (0, 2) it ends at column 1.
    EXPECT_EQ(filtered->at(1, 0), grey(100));
    EXPECT_EQ(filtered->at(3, 4), grey(100));
    EXPECT_EQ(filtered->at(0, 2), grey(0));
    // 2 x 2 anchored at (1, 1): the window is the pixel, its left and upper neighbours.
    auto two = neighbourhood_Filter(*dot(), Neighbourhood::Maximum, 2, 2);
    EXPECT_EQ(two->at(2, 2), grey(100));
    // The window of (3, 3) covers 2 to 3 both ways and holds the dot; that of (1, 1) covers 0 to 1
    // and misses it.
    EXPECT_EQ(two->at(3, 3), grey(100));
    EXPECT_EQ(two->at(1, 1), grey(0));
    // A size below one gives no picture instead of a copy.
    EXPECT_EQ(neighbourhood_Filter(*dot(), Neighbourhood::Box, 0, 3), nullptr);
}

TEST(NeighbourhoodFilters, BorderIsReflectedAndFourthByteKept) {
    // The two fourth bytes differ so that averaging or swapping them would be noticed; each result
    // must carry that of its own pixel.
    auto source = picture({{grey(10, 0xFF), grey(40, 0x01)}});
    auto filtered = neighbourhood_Filter(*source, Neighbourhood::Box, 3, 1);
    // Left: 10 10 40; right: 10 40 40.
    EXPECT_EQ(filtered->at(0, 0), grey(20, 0xFF));
    // Reflection repeats the edge pixel itself: (10 + 40 + 40) / 3 = 30.
    EXPECT_EQ(filtered->at(1, 0), grey(30, 0x01));
}

TEST(FixedFilters, KernelsTable) {
    struct Case {
        FixedFilter kind;
        std::uint32_t middle, beside;
    };
    // With a single 100 in the picture each result is 100 times one weight, clamped to a byte.
    // Sharpen's 200 thus means a centre weight of 2, and 255 is a sum cut off at the top.
    const Case cases[] = {
        {FixedFilter::Gauss3x3, grey(25), grey(13)},  // 100 x 4 / 16; 100 x 2 / 16 rounded
        {FixedFilter::Laplace3x3, grey(255), grey(0)},
        {FixedFilter::HighPass3x3, grey(255), grey(0)},
        {FixedFilter::Sharpen3x3, grey(200), grey(0)},
        {FixedFilter::SobelVertical, grey(0), grey(200)},  // left of the dot: -2 x ... on the right column
        {FixedFilter::Gauss5x5, grey(22), grey(9)},
    };
    auto source = dot();
    for (const auto& c : cases) {
        auto filtered = fixed_Filter(*source, int(c.kind));
        EXPECT_EQ(filtered->at(2, 2), c.middle) << int(c.kind);
        // This is the direct left neighbour of the dot, not the diagonal one of the table above.
        EXPECT_EQ(filtered->at(1, 2), c.beside) << int(c.kind);
    }
    auto flat = picture(Pixels(3, std::vector<std::uint32_t>(3, grey(80))));
    for (int kind = 0; kind < kFixedFilterCount; ++kind) {
        // The order of FixedFilter matters here: kinds before Gauss3x3 turn an even area to 0,
        // those from it on leave it at 80. A new kind has to go on the matching side.
        const bool keepsFlat = kind >= int(FixedFilter::Gauss3x3);
        EXPECT_EQ(fixed_Filter(*flat, kind)->at(1, 1), keepsFlat ? grey(80) : grey(0)) << kind;
    }
    // Numbers outside the range of kinds give null, not some default kernel.
    EXPECT_EQ(fixed_Filter(*flat, 11), nullptr);
    EXPECT_EQ(fixed_Filter(*flat, -1), nullptr);
}

TEST(Equalize, SpreadsEachChannelAndKeepsOneValue) {
    auto source = picture({{0x00102030u, 0x00112131u}, {0x00122232u, 0x00132333u}});
    auto equal = equalize(*source);
    // Each channel holds four different values once each, so the steps are even: (2 - 1) / (4 - 1)
    // x 255 = 85 = 0x55, then 170 = 0xAA, then 255. The lowest value goes to 0.
    EXPECT_EQ(pixels_Of(*equal), (Pixels{{0x00000000u, 0x00555555u}, {0x00AAAAAAu, 0x00FFFFFFu}}));
    auto flat = picture(Pixels(2, std::vector<std::uint32_t>(2, 0xFF406080u)));
    // With one value in a channel that formula would divide by 4 - 4 = 0, so such a channel has to
    // stay as it is.
    EXPECT_TRUE(equalize(*flat)->same_Pixels(*flat));
}

}  // namespace
