// The geometric operations on small pictures: quarter turns, rotation, mirroring, shear, affine warp,
// resize and crop, and what each refuses.
#include <gtest/gtest.h>

#include "viewers/image/ImageOperations.h"
#include "viewers/tests/ImageTesting.h"

namespace {

using namespace viewers;
using viewertest::picture;
using viewertest::Pixels;
using viewertest::pixels_Of;

// 3 x 2: a b c / d e f.
const Pixels kSmall = {{0xA, 0xB, 0xC}, {0xD, 0xE, 0xF}};

TEST(QuarterTurns, TurnTheRowsAndColumns) {
    auto source = picture(kSmall);
    auto clockwise = turn_Clockwise(*source);
    // A pixel at (x, y) moves to (height - 1 - y, x): 0xA goes from (0, 0) to (1, 0), and the old
    // left column, read upwards, is the new top row.
    EXPECT_EQ(pixels_Of(*clockwise), (Pixels{{0xD, 0xA}, {0xE, 0xB}, {0xF, 0xC}}));
    auto counter = turn_CounterClockwise(*source);
    // Here (x, y) moves to (y, width - 1 - x), so 0xA ends at (0, 2) and the old right column
    // becomes the top row.
    EXPECT_EQ(pixels_Of(*counter), (Pixels{{0xC, 0xF}, {0xB, 0xE}, {0xA, 0xD}}));
    // The picture in memory stays bottom-up with a header of the new size.
    EXPECT_EQ(clockwise->header().biWidth, 2);
    EXPECT_EQ(clockwise->header().biHeight, 3);
    // 2 columns x 3 rows x 4 bytes.
    EXPECT_EQ(clockwise->header().biSizeImage, 24u);
    EXPECT_EQ(clockwise->at_Row(0, 0), 0xFu);
}

TEST(QuarterTurns, FourTurnsGiveThePictureBack) {
    // Unequal sides, so width and height must swap at each turn for the sizes to match again.
    auto source = viewertest::ramp(5, 3);
    auto turned = turn_Clockwise(*source);
    // Three more turns on top of the first.
    for (int i = 0; i < 3; ++i)
        turned = turn_Clockwise(*turned);
    EXPECT_TRUE(turned->same_Pixels(*source));
    EXPECT_TRUE(turn_CounterClockwise(*turn_Clockwise(*source))->same_Pixels(*source));
}

TEST(Rotation, HalfTurnAndQuarterTurnsAreExact) {
    auto source = viewertest::ramp(4, 4);
    // The turn is about the true centre, 1.5 for four columns, so x goes to 3 - x and lands
    // exactly on a pixel. Turning about 2 would push a column out of the picture.
    EXPECT_TRUE(rotate(*source, 180)->same_Pixels(*mirror(*source, kMirrorBoth)));
    // Positive angles turn counter-clockwise; a square turns without losing a pixel.
    EXPECT_TRUE(rotate(*source, 90)->same_Pixels(*turn_CounterClockwise(*source)));
    EXPECT_TRUE(rotate(*source, -90)->same_Pixels(*turn_Clockwise(*source)));
    EXPECT_TRUE(rotate(*source, 0)->same_Pixels(*source));
}

TEST(Rotation, UncoveredCornersAreZero) {
    auto source = picture(Pixels(8, std::vector<std::uint32_t>(8, 0xFFFFFFFFu)));
    auto turned = rotate(*source, 45);
    // The result keeps the 8 x 8 size. A corner lies 3.5 x 1.41 = 4.95 from the centre, and turned
    // back by 45 degrees it falls on an axis beyond the picture's half width, so it has no source
    // pixel. Its fourth byte is 0 too.
    EXPECT_EQ(turned->at(0, 0), 0u);
    EXPECT_EQ(turned->at(7, 7), 0u);
    // Close to the centre the sources are white all round, so interpolation cannot change the
    // value.
    EXPECT_EQ(turned->at(4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(turned->width(), 8);
}

TEST(Mirror, AxesTable) {
    struct Case {
        int axis;
        Pixels expected;
    };
    const Case cases[] = {
        {kMirrorLeftRight, {{0xC, 0xB, 0xA}, {0xF, 0xE, 0xD}}},
        {kMirrorTopBottom, {{0xD, 0xE, 0xF}, {0xA, 0xB, 0xC}}},
        {kMirrorBoth, {{0xF, 0xE, 0xD}, {0xC, 0xB, 0xA}}},
    };
    auto source = picture(kSmall);
    for (const auto& c : cases)
        EXPECT_EQ(pixels_Of(*mirror(*source, c.axis)), c.expected) << c.axis;
    // A number that is not one of the mirror axes gives null.
    EXPECT_EQ(mirror(*source, 2), nullptr);
}

TEST(AffineWarp, WholeShiftsMoveThePictureAndClearTheRest) {
    auto source = picture(kSmall);
    // One column to the right; memory rows are bottom-up, so +1 in y moves the picture up.
    const AffineMatrix right = {{1, 0, 1}, {0, 1, 0}};
    // The matrix maps source to target, x' = x + 1: 0xA moves to column 1, 0xC and 0xF fall off
    // the right edge, and column 0 gets zeros.
    EXPECT_EQ(pixels_Of(*warp_Affine(*source, right)), (Pixels{{0, 0xA, 0xB}, {0, 0xD, 0xE}}));
    const AffineMatrix up = {{1, 0, 0}, {0, 1, 1}};
    // The bottom row d e f is memory row 0 and goes to memory row 1, the top one; a b c leaves the
    // picture.
    EXPECT_EQ(pixels_Of(*warp_Affine(*source, up)), (Pixels{{0xD, 0xE, 0xF}, {0, 0, 0}}));
    const AffineMatrix identity = {{1, 0, 0}, {0, 1, 0}};
    EXPECT_TRUE(warp_Affine(*source, identity)->same_Pixels(*source));
}

TEST(AffineWarp, SingularMatricesAreRefused) {
    auto source = picture(kSmall);
    // The second row is twice the first, so the determinant is 1 x 4 - 2 x 2 = 0 and there is no
    // inverse to find source pixels with.
    const AffineMatrix flat = {{1, 2, 0}, {2, 4, 0}};
    EXPECT_EQ(warp_Affine(*source, flat), nullptr);
    // Shear whose map folds the plane: 1 - 1 x 1 = 0.
    EXPECT_EQ(shear(*source, 1, 1, 0, 0), nullptr);
    // No shear and no shift make the identity, which must copy exactly.
    EXPECT_TRUE(shear(*source, 0, 0, 0, 0)->same_Pixels(*source));
}

TEST(Resize, SameSizeCopiesAndNewSizesScale) {
    auto source = viewertest::ramp(4, 3);
    EXPECT_TRUE(resize(*source, 4, 3)->same_Pixels(*source));
    auto bigger = resize(*source, 8, 6);
    EXPECT_EQ(bigger->width(), 8);
    EXPECT_EQ(bigger->height(), 6);
    // In an even picture the result does not depend on how pixels are interpolated, but a value
    // mixed in from outside the edges would show.
    auto uniform = picture(Pixels(2, std::vector<std::uint32_t>(2, 0x00336699u)));
    auto scaled = resize(*uniform, 5, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(scaled->at(x, y), 0x00336699u);
    // A side of zero or less is refused.
    EXPECT_EQ(resize(*source, 0, 3), nullptr);
    EXPECT_EQ(resize(*source, 3, -1), nullptr);
}

TEST(Crop, RegionTable) {
    struct Case {
        RECT region;
        Pixels expected;
    };
    // Regions count from the top-left, and right and bottom are exclusive: {1, 0, 3, 1} takes
    // columns 1 and 2 of row 0. Negative starts are cut to 0, so {-4, -4, 1, 1} leaves just the
    // first pixel.
    const Case cases[] = {
        {{1, 0, 3, 1}, {{0xB, 0xC}}},
        {{0, 1, 2, 2}, {{0xD, 0xE}}},
        // Past the right and lower edge: stops at the edges.
        {{2, 0, 9, 9}, {{0xC}, {0xF}}},
        {{-4, -4, 1, 1}, {{0xA}}},
    };
    auto source = picture(kSmall);
    for (const auto& c : cases)
        EXPECT_EQ(pixels_Of(*crop(*source, c.region)), c.expected);
    // An empty region, and one that lies wholly outside and has nothing left after cutting, both
    // give null rather than an empty picture.
    EXPECT_EQ(crop(*source, {2, 0, 2, 2}), nullptr);
    EXPECT_EQ(crop(*source, {5, 5, 9, 9}), nullptr);
}

}  // namespace
