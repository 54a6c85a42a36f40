// The connector and framed-shape geometry every surface reproduces.
#include <gtest/gtest.h>

#include <vector>

#include "TavCore/canvas/Connectors.h"

namespace TavGraph::shapes {
namespace {

// Reads just the first count entries of the list and turns them into pairs, which gtest can
// compare and print as a whole.
std::vector<std::pair<LONG, LONG>> pairs(const PointList& list) {
    std::vector<std::pair<LONG, LONG>> out;
    for (int i = 0; i < list.count; ++i)
        out.emplace_back(list.points[i].x, list.points[i].y);
    return out;
}

using Pairs = std::vector<std::pair<LONG, LONG>>;

// One table row per shape, all makers sharing a signature. The second row needs a true floor: the
// middle of 0 and -3 is -1.5 and becomes -2, where integer division would give -1.
TEST(ConnectorGeometry, SingleConnectorPoints) {
    struct Case {
        const char* what;
        PointList (*make)(const POINT&, const POINT&);
        POINT a, b;
        Pairs expected;
    } cases[] = {
        {"elbow H", elbow_H, {0, 0}, {10, 20}, {{0, 0}, {5, 0}, {5, 20}, {10, 20}}},
        {"elbow H floors the midpoint", elbow_H, {0, 0}, {-3, 4}, {{0, 0}, {-2, 0}, {-2, 4}, {-3, 4}}},
        {"elbow V", elbow_V, {0, 0}, {10, 21}, {{0, 0}, {0, 10}, {10, 10}, {10, 21}}},
        {"corner H", corner_H, {1, 2}, {30, 40}, {{1, 2}, {30, 2}, {30, 40}}},
        {"corner V", corner_V, {1, 2}, {30, 40}, {{1, 2}, {1, 40}, {30, 40}}},
        {"curved corner H", curved_Corner_H, {0, 0}, {10, 20}, {{0, 0}, {5, 0}, {10, 10}, {10, 20}}},
        {"curved corner V", curved_Corner_V, {0, 0}, {10, 20}, {{0, 0}, {0, 10}, {5, 20}, {10, 20}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pairs(c.make(c.a, c.b)), c.expected) << c.what;
}

// The lines of a pair lie 2w+1 to either side of the axis, so width 1 gives 3 and width 0 gives 1.
// Between (0,0) and (100,50) the middle is 50, and the bends fall at 47 and 53, keeping the lines
// apart through the corner.
TEST(ConnectorGeometry, DoubleElbowsDoNotCrossAtTheBends) {
    const auto h = double_Elbow_H({0, 0}, {100, 50}, 1);
    EXPECT_EQ(pairs(h[0]), (Pairs{{0, 3}, {47, 3}, {47, 53}, {100, 53}}));
    EXPECT_EQ(pairs(h[1]), (Pairs{{0, -3}, {53, -3}, {53, 47}, {100, 47}}));
    // One direction backwards flips the sign of the bend shift.
    const auto back = double_Elbow_H({100, 0}, {0, 50}, 0);
    EXPECT_EQ(pairs(back[0]), (Pairs{{100, 1}, {51, 1}, {51, 51}, {0, 51}}));
    const auto v = double_Elbow_V({0, 0}, {50, 100}, 2);
    EXPECT_EQ(pairs(v[0]), (Pairs{{5, 0}, {5, 45}, {55, 45}, {55, 100}}));
    EXPECT_EQ(pairs(v[1]), (Pairs{{-5, 0}, {-5, 55}, {45, 55}, {45, 100}}));
}

// The inner points are where the curve passes at one third and two thirds of its parameter, not
// its control points. With controls 316.7 and 83.3, a third of the way gives (8·100 + 12·316.7 +
// 6·83.3 + 300) / 27 = 200.
TEST(ConnectorGeometry, RadialCurvePassesItsInnerPoints) {
    const POINT a{100, 0}, b{300, 0};
    const CanvasVector da{-1, 0}, db{-1, 0};
    const auto inner = radial_Inner(a, da, b, db);
    EXPECT_EQ(inner[0].x, 200);
    EXPECT_EQ(inner[1].x, 200);
    const auto curve = radial_Curve(a, da, b, db);
    ASSERT_EQ(curve.count, 4);
    // (18·200 − 9·200 + 2·300 − 5·100) / 6 = 316
    EXPECT_EQ(curve.points[1].x, 316);
    EXPECT_EQ(curve.points[2].x, (18 * 200 - 9 * 200 + 2 * 100 - 5 * 300) / 6);
}

// Both outlines are closed chains of four Bézier pieces, 1 + 4·3 = 13 points, so indexes divisible
// by three are the corners.
TEST(ConnectorGeometry, WaveAndConcaveOutlines) {
    const CanvasRect r{0, 0, 100, 60};
    const auto w = wave(r, 0, 0, 33);
    ASSERT_EQ(w.count, 13);
    EXPECT_EQ(pairs(w).front(), (std::pair<LONG, LONG>{0, -33}));
    EXPECT_EQ(w.points[3].y, 33);  // the top edge drops by 2k from left to right
    EXPECT_EQ(w.points[9].y, 27);  // and so does the bottom edge
    EXPECT_EQ(pairs(w).back(), (std::pair<LONG, LONG>{0, -33}));
    // The two offsets move the whole outline: x becomes 0 + 20 and y becomes -33 + 20 = -13.
    const auto shadowed = wave(r, 20, 20, 33);
    EXPECT_EQ(shadowed.points[0].x, 20);
    EXPECT_EQ(shadowed.points[0].y, -13);

    // The corners are pushed 30 outwards, and the inner points sit a quarter of the way from a
    // corner to the centre (50, 30).
    const auto c = concave(r, 0, 0, 30);
    ASSERT_EQ(c.count, 13);
    EXPECT_EQ(pairs(c).front(), (std::pair<LONG, LONG>{-30, -30}));
    // Inner point of the first corner: (192·(-30) + 64·50) >> 8 = -10, (192·(-30) + 64·30) >> 8 = -15.
    EXPECT_EQ(c.points[1].x, -10);
    EXPECT_EQ(c.points[1].y, -15);
    EXPECT_EQ(c.points[3].x, 130);
    EXPECT_EQ(pairs(c).back(), pairs(c).front());
}

}  // namespace
}  // namespace TavGraph::shapes
