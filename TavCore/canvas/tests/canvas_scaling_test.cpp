// The scaling surface: the scale it chooses, the mapping and rounding of what it forwards, its point buffer,
// and empty rectangles.
#include <gtest/gtest.h>

#include <vector>

#include "TavCore/canvas/CScalingCanvas.h"
#include "TavCore/canvas/CWndCanvas.h"

namespace TavGraph {
namespace {

// A screen surface that records what reaches it.
class CTarget final : public CWndCanvas {
public:
    CTarget() : CWndCanvas(nullptr) {}
    std::vector<POINT> points;
    std::vector<CanvasRect> rects;
    int penWidth = -1;
    void DrawPolyline(const POINT* p, int n) override { points.assign(p, p + n); }
    void DrawElbowH(const POINT* a, const POINT* b) override { points = {*a, *b}; }
    void DrawRectangle(const CanvasRect* r) override { rects.push_back(*r); }
    int FindPen(int width, COLORREF color, int style) override {
        penWidth = width;
        return CWndCanvas::FindPen(width, color, style);
    }
};

// The smaller of the two ratios wins, so the whole source fits: 16383 / 1000 is 16.383 and 8191 /
// 500 is 16.382, so the height decides and serves both directions. The target's origin is added
// after scaling.
TEST(ScalingCanvas, KeepsTheAspectRatioAndMapsPointsAndRectangles) {
    CTarget target;
    CScalingCanvas scaling(&target, {7, 9, 16383, 8191}, {0, 0, 1000, 500});
    EXPECT_EQ(scaling.numerator(), 8191);
    EXPECT_EQ(scaling.denominator(), 500);
    const POINT corner{1000, 500}, origin{0, 0};
    scaling.DrawElbowH(&origin, &corner);
    ASSERT_EQ(target.points.size(), 2u);
    EXPECT_EQ(target.points[1].x, 16382 + 7);
    EXPECT_EQ(target.points[1].y, 8191 + 9);
    // Positions and sizes of rectangles are cut down, not rounded: 10 × 8191 / 500 is 163.82 and
    // gives 163, width 100 gives 1638 from 1638.2, and height 50 gives 819 from 819.1.
    const CanvasRect box{10, 10, 100, 50};
    scaling.DrawRectangle(&box);
    ASSERT_EQ(target.rects.size(), 1u);
    EXPECT_EQ(target.rects[0].x, 163 + 7);
    EXPECT_EQ(target.rects[0].width, 1638);
    EXPECT_EQ(target.rects[0].height, 819);

    // A wide source scales by width.
    CScalingCanvas wide(&target, {0, 0, 100, 100}, {0, 0, 400, 100});
    // 100 / 400 is below the height's 100 / 100. The fraction is kept as the two lengths, not
    // reduced to 1 / 4.
    EXPECT_EQ(wide.numerator(), 100);
    EXPECT_EQ(wide.denominator(), 400);
}

TEST(ScalingCanvas, RoundsSizesHalfUpGoingAndBackComing) {
    CTarget target;
    struct Case {
        CanvasRect t, s;
        int width;
        int sent;
    } cases[] = {
        {{0, 0, 100, 300}, {0, 0, 300, 900}, 1, 0},  // 1/3: (3 + 2) / 6
        {{0, 0, 200, 300}, {0, 0, 300, 450}, 1, 1},  // 2/3: (3 + 4) / 6
        {{0, 0, 100, 100}, {0, 0, 100, 100}, 5, 5},
        {{0, 0, 300, 300}, {0, 0, 100, 100}, 2, 6},
    };
    // Width and height have the same ratio in each case, so the pen width depends on rounding
    // alone and not on the side chosen.
    for (const auto& c : cases) {
        CScalingCanvas scaling(&target, c.t, c.s);
        scaling.FindPen(c.width, 0, 0);
        EXPECT_EQ(target.penWidth, c.sent) << c.t.width << "/" << c.s.width;
    }
    CScalingCanvas thirds(&target, {0, 0, 100, 300}, {0, 0, 300, 900});
    // Integer division makes this 21 / 2 = 10, less than the 12 that a plain 4 × 3 gives.
    EXPECT_EQ(thirds.size_From(4), (7 * 3) / 2);
}

TEST(ScalingCanvas, PointBufferGrowsOnlyToTheLargestCount) {
    CTarget target;
    CScalingCanvas scaling(&target, {0, 0, 200, 200}, {0, 0, 100, 100});
    std::vector<POINT> ten(10, POINT{1, 2}), four(4, POINT{3, 4});
    scaling.DrawPolyline(four.data(), 4);
    EXPECT_EQ(scaling.buffer_Size(), 4u);
    scaling.DrawPolyline(ten.data(), 10);
    EXPECT_EQ(scaling.buffer_Size(), 10u);
    scaling.DrawPolyline(four.data(), 4);
    EXPECT_EQ(scaling.buffer_Size(), 10u);
    // Just the caller's four points may arrive, although the buffer still has room for ten. The
    // scale of 2 turns (3, 4) into (6, 8).
    ASSERT_EQ(target.points.size(), 4u);
    EXPECT_EQ(target.points[3].x, 6);
    EXPECT_EQ(target.points[3].y, 8);
}

// Empty rectangles on either side never divide by zero.
TEST(ScalingCanvas, EmptyRectanglesDoNotDivideByZero) {
    CTarget target;
    const CanvasRect empty{0, 0, 0, 0}, some{0, 0, 100, 50};
    // The last pair has one empty side in each rectangle, so neither the widths nor the heights
    // give a usable ratio.
    for (const auto& [t, s] : {std::pair{empty, some}, std::pair{some, empty}, std::pair{empty, empty},
                               std::pair{CanvasRect{0, 0, 100, 0}, CanvasRect{0, 0, 0, 40}}}) {
        CScalingCanvas scaling(&target, t, s);
        const POINT a{10, 10}, b{20, 20};
        scaling.DrawElbowH(&a, &b);
        scaling.FindPen(3, 0, 0);
        // Starting at -1 makes the check on w fail if the call leaves it unwritten. The two calls
        // above have no expectation; getting past them is the test.
        int w = -1, h = -1;
        scaling.GetTextExtent(&w, &h, u"Anna", 4);
        EXPECT_GE(w, 0);
        EXPECT_GE(scaling.GetPenWidth(0), 0);
        EXPECT_GE(scaling.GetFontHeight(), 0);
    }
}

}  // namespace
}  // namespace TavGraph
