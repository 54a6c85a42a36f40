// The surface base: find caches, tables, the state stack, Dump, copies, answers outside the tables and the
// operations the base reduces to simpler ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCore/canvas/CWndCanvas.h"

namespace TavGraph {
namespace {

// A screen surface that records the simple operations the base reduces others to.
class CRecordingCanvas final : public CWndCanvas {
public:
    CRecordingCanvas() : CWndCanvas(nullptr) {}
    struct Line {
        POINT a, b;
        bool vertical;
    };
    // Points are copied as they arrive, because the base may pass pointers to locals that are gone
    // after the call. The order of the entries is the order of the calls.
    std::vector<Line> lines;
    std::vector<std::vector<POINT>> polygons;
    void DrawLineH(const POINT* a, const POINT* b) override { lines.push_back({*a, *b, false}); }
    void DrawLineV(const POINT* a, const POINT* b) override { lines.push_back({*a, *b, true}); }
    void DrawPolygon(const POINT* p, int n) override { polygons.emplace_back(p, p + n); }
};

// Cuts each UTF-16 unit down to one char, which keeps ASCII text whole; that suffices for the
// tags, names and digits compared here.
std::string narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

TEST(CanvasBase, FindReturnsOneIndexPerDescription) {
    CRecordingCanvas canvas;
    // Pens: a width below 1 is 1, so width 0 and width 1 share an element.
    const int pen = canvas.FindPen(0, RGB(1, 2, 3), 0);
    ASSERT_GE(pen, 0);
    EXPECT_EQ(canvas.FindPen(1, RGB(1, 2, 3), 0), pen);
    EXPECT_EQ(canvas.GetPenWidth(pen), 1);
    // Style is part of the description: the same width and colour with style 1 makes a second pen.
    EXPECT_NE(canvas.FindPen(1, RGB(1, 2, 3), 1), pen);

    // Fonts: a null face is empty, heights below 1 are 1; faces compare case-sensitively.
    const int font = canvas.FindFont(nullptr, 0, 0, 0, 0);
    EXPECT_EQ(canvas.FindFont(u"", -5, 0, 0, 0), font);
    EXPECT_EQ(canvas.GetFontAt(font)->height, 1);
    const int arial = canvas.FindFont(u"Arial", 12, 0, 0, 0);
    EXPECT_NE(canvas.FindFont(u"arial", 12, 0, 0, 0), arial);
    EXPECT_EQ(canvas.FindFont(u"Arial", 12, 0, 0, 0), arial);

    // Brushes: found again until Reset empties the tables.
    const int red = canvas.FindBrush(RGB(255, 0, 0));
    const int blue = canvas.FindBrush(RGB(0, 0, 255));
    EXPECT_EQ(canvas.FindBrush(RGB(255, 0, 0)), red);
    EXPECT_NE(red, blue);
    ASSERT_TRUE(canvas.Reset());
    // Blue was the second brush before Reset; now it is the first one asked for and gets index 0,
    // while index 1 is empty.
    EXPECT_EQ(canvas.FindBrush(RGB(0, 0, 255)), 0);
    EXPECT_EQ(canvas.GetBrushAt(1), nullptr);
}

// Indexes outside the tables answer null or 0 instead of reading past them.
TEST(CanvasBase, AnswersOutsideTheTablesAreEmpty) {
    CRecordingCanvas canvas;
    canvas.FindPen(3, 0, 0);
    canvas.FindBrush(0);
    canvas.FindFont(u"Arial", 10, 0, 0, 0);
    // Each table holds one element, so 0 is the only valid index: -1 is the position of no
    // selection, 1 the first past the end, and 1 << 30 lies far beyond.
    for (int index : {-1, 1, 7, 1 << 30}) {
        EXPECT_EQ(canvas.GetFontAt(index), nullptr) << index;
        EXPECT_EQ(canvas.GetPenAt(index), nullptr) << index;
        EXPECT_EQ(canvas.GetBrushAt(index), nullptr) << index;
        EXPECT_EQ(canvas.GetPenWidth(index), 0) << index;
        EXPECT_FALSE(canvas.SelectFont(index)) << index;
        EXPECT_FALSE(canvas.SelectPen(index)) << index;
        EXPECT_FALSE(canvas.SelectBrush(index)) << index;
    }
    EXPECT_EQ(canvas.GetPenWidth(0), 3);
}

TEST(CanvasBase, StateStackRestoresSelectionsAndFailsOnMissingOnes) {
    CRecordingCanvas canvas;
    EXPECT_FALSE(canvas.PopState());

    // Nothing selected: the pushed position -1 fails, and brush and pen are not selected either.
    const int pen = canvas.FindPen(2, 0, 0);
    const int brush = canvas.FindBrush(RGB(9, 9, 9));
    canvas.FindFont(u"Arial", 10, 0, 0, 0);
    // Stores pen, brush and font while all three are still -1. The selections made after it are
    // what a pop would have to undo.
    ASSERT_TRUE(canvas.PushState());
    canvas.SelectPen(pen);
    canvas.SelectBrush(brush);
    canvas.SelectFont(0);
    EXPECT_FALSE(canvas.PopState());
    // A failing pop leaves the current pen selected instead of clearing it.
    EXPECT_EQ(canvas.GetPenIndex(), pen);
    // The failing pop above still used up its record, so the stack is empty again. The capacities
    // counted below start at 1 for that reason.
    EXPECT_FALSE(canvas.PopState());

    // A full record comes back whole.
    const int other = canvas.FindPen(5, 0, 0);
    // Pen, brush and font are all selected by now, so each stored position names an existing
    // element and the pop succeeds.
    ASSERT_TRUE(canvas.PushState());
    canvas.SelectPen(other);
    EXPECT_TRUE(canvas.PopState());
    EXPECT_EQ(canvas.GetPenIndex(), pen);

    // The stack grows 1, 3, 7.
    std::vector<std::size_t> capacities;
    // Starts from an empty stack. A full stack grows to twice its capacity plus one: the second
    // push needs 3, the fourth 7, and the third and fifth still fit.
    for (int i = 0; i < 5; ++i) {
        canvas.PushState();
        capacities.push_back(canvas.stack_Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<std::size_t>{1, 3, 3, 7, 7}));
}

// Colours are written as decimal COLORREF values with red in the lowest byte: RGB(255, 0, 0) is
// 255 and RGB(0, 0, 255) is 255 * 65536 = 16711680. A table without elements still writes its
// opening and closing tags.
TEST(CanvasBase, DumpWritesTheTablesAsXml) {
    CRecordingCanvas canvas;
    canvas.FindFont(u"Arial", 12, 5, 255, 900);
    canvas.FindBrush(RGB(255, 0, 0));
    canvas.FindBrush(RGB(0, 0, 255));
    std::u16string text;
    canvas.Dump(text);
    EXPECT_EQ(narrow(text),
              "<canvas>\n"
              "<FontList size=1>\n"
              "<font name=\"Arial\" size=\"12\" style=\"5\" color=\"255\" orientation=\"900\"/>\n"
              "</FontList>\n"
              "<PenList size=0>\n"
              "</PenList>\n"
              "<BrushList size=2>\n"
              "<brush color=\"255\"/>\n"
              "<brush color=\"16711680\"/>\n"
              "</BrushList>\n"
              "</canvas>\n");
    CPenDesc pen;
    pen.set(2, RGB(255, 0, 0), 0);
    std::u16string line;
    EXPECT_EQ(narrow(pen.write_Xml(line)), "<pen size=\"2\" color=\"255\" style=\"0\"/>\n");
    // A description refuses a negative width, where FindPen raises small widths to 1.
    EXPECT_FALSE(pen.set(-1, 0, 0));
}

TEST(CanvasBase, CopyTakesSettingsButNoTables) {
    CRecordingCanvas canvas;
    for (int i = 0; i < 4; ++i)
        canvas.FindFont(u"Arial", 10 + i, 0, 0, 0);
    ASSERT_TRUE(canvas.SelectFont(3));
    canvas.SetRounding(40);
    canvas.SetShadowOffset(7);
    canvas.SetDraft(false);
    canvas.SetTextColor(RGB(1, 2, 3));
    const CCanvas& base = canvas;
    // The base is abstract, so the copy needs a class with a body for each operation it leaves
    // open. The bodies do nothing or give a fixed answer; the copy constructor of CCanvas alone
    // decides which settings arrive.
    struct CCopy final : CCanvas {
        explicit CCopy(const CCanvas& other) : CCanvas(other) {}
        int SetGraphicsMode(int) override { return 1; }
        bool SetTransform(const XFORM*) override { return false; }
        bool GetTextExtent(int*, int*, const char16_t*, int) override { return false; }
        bool CalcTextSize(int*, int*, const char16_t*, int) override { return false; }
        bool DrawBits(BYTE* const*, int, int, const CanvasRect*) override { return false; }
        bool TextOut(const char16_t*, int, const CanvasRect*) override { return false; }
        bool DrawText(const char16_t*, int, const CanvasRect*) override { return false; }
        void InvertRect(const CanvasRect*) override {}
        void EraseRect(const CanvasRect*) override {}
        void FillRectColor(COLORREF, const CanvasRect*) override {}
        void MoveTo(const POINT*) override {}
        void LineTo(const POINT*) override {}
        void DrawArc(const CanvasRect*, const POINT*, const POINT*) override {}
        void DrawAngleArc(const POINT*, int, float, float) override {}
        void DrawLineH(const POINT*, const POINT*) override {}
        void DrawElbowH(const POINT*, const POINT*) override {}
        void DrawDoubleElbowH(const POINT*, const POINT*) override {}
        void DrawCurveH(const POINT*, const POINT*) override {}
        void DrawDoubleCurveH(const POINT*, const POINT*) override {}
        void DrawLineV(const POINT*, const POINT*) override {}
        void DrawElbowV(const POINT*, const POINT*) override {}
        void DrawDoubleElbowV(const POINT*, const POINT*) override {}
        void DrawCurveV(const POINT*, const POINT*) override {}
        void DrawDoubleCurveV(const POINT*, const POINT*) override {}
        void DrawCornerH(const POINT*, const POINT*) override {}
        void DrawCurvedCornerH(const POINT*, const POINT*) override {}
        void DrawCornerV(const POINT*, const POINT*) override {}
        void DrawCurvedCornerV(const POINT*, const POINT*) override {}
        void DrawRadialCurve(const POINT*, const CanvasVector*, const POINT*, const CanvasVector*) override {}
        void DrawRadialArc(const POINT*, const CanvasVector*, const POINT*, const CanvasVector*) override {}
        void DrawRadialLinkB(const POINT*, const CanvasVector*, const POINT*, const CanvasVector*) override {}
        void DrawRectangle(const CanvasRect*) override {}
        void DrawRoundRect(const CanvasRect*) override {}
        void DrawEllipse(const CanvasRect*) override {}
        void DrawWave(const CanvasRect*) override {}
        void DrawConcave(const CanvasRect*) override {}
        void DrawShapeB(const CanvasRect*) override {}
        int NewPen(int, COLORREF, int) override { return -1; }
        int NewBrush(COLORREF) override { return -1; }
    } copy(base);
    // The selected index is copied but the font table is not, so 3 names no font in the copy until
    // fonts are found there anew.
    EXPECT_EQ(copy.GetFontIndex(), 3);
    EXPECT_EQ(copy.GetFontAt(3), nullptr);
    EXPECT_EQ(copy.GetRounding(), 40);
    EXPECT_EQ(copy.GetShadowOffset(), 7);
    EXPECT_FALSE(copy.IsDraft());
    EXPECT_EQ(copy.GetTextColor(), RGB(1, 2, 3));
    // A pen the surface cannot make is -1 and leaves the cache alone.
    EXPECT_EQ(copy.FindPen(1, 0, 0), -1);
    // Asked a second time because a failure stored in the table would now be found and come back
    // as an index.
    EXPECT_EQ(copy.FindPen(1, 0, 0), -1);
    EXPECT_FALSE(copy.StartPage(0));
    EXPECT_TRUE(copy.StartPage(1));
}

// Double straight connectors lie 2w + 1 to either side of the line between their points; a segment across
// the named direction (a zero divisor) gets its lines beside it instead of on top of each other.
TEST(CanvasBase, DoubleLinesLieBesideTheSegment) {
    // Worked through: width 1 gives 2 * 1 + 1 = 3, so a line at y 10 becomes 13 and 7; width 2
    // gives 5, hence 5 and 15. Running from right to left swaps which side comes first, so the
    // order of the two results is part of the expectation. Where both points are equal the lines
    // lie at x 2 and 8.
    struct Case {
        bool vertical;
        POINT a, b;
        int width;
        POINT a1, b1, a2, b2;
    } cases[] = {
        {false, {0, 10}, {100, 10}, 1, {0, 13}, {100, 13}, {0, 7}, {100, 7}},
        {false, {100, 10}, {0, 10}, 2, {100, 5}, {0, 5}, {100, 15}, {0, 15}},
        {true, {10, 0}, {10, 50}, 1, {13, 0}, {13, 50}, {7, 0}, {7, 50}},
        // Zero divisors: straight up in the horizontal form, straight across in the vertical one.
        {false, {20, 0}, {20, 80}, 1, {17, 0}, {17, 80}, {23, 0}, {23, 80}},
        {true, {0, 30}, {60, 30}, 2, {0, 25}, {60, 25}, {0, 35}, {60, 35}},
        {false, {5, 5}, {5, 5}, 1, {2, 5}, {2, 5}, {8, 5}, {8, 5}},
    };
    for (const auto& c : cases) {
        CRecordingCanvas canvas;
        canvas.SelectPen(canvas.FindPen(c.width, 0, 0));
        if (c.vertical)
            canvas.DrawDoubleLineV(&c.a, &c.b);
        else
            canvas.DrawDoubleLineH(&c.a, &c.b);
        ASSERT_EQ(canvas.lines.size(), 2u);
        auto same = [](POINT p, POINT q) { return p.x == q.x && p.y == q.y; };
        EXPECT_TRUE(same(canvas.lines[0].a, c.a1) && same(canvas.lines[0].b, c.b1))
            << c.a.x << "," << c.a.y << " -> " << canvas.lines[0].a.x << "," << canvas.lines[0].a.y;
        EXPECT_TRUE(same(canvas.lines[1].a, c.a2) && same(canvas.lines[1].b, c.b2))
            << c.a.x << "," << c.a.y << " -> " << canvas.lines[1].a.x << "," << canvas.lines[1].a.y;
        // The named direction stays even for a segment across it: an upright one drawn with
        // DrawDoubleLineH still arrives through DrawLineH.
        EXPECT_EQ(canvas.lines[0].vertical, c.vertical);
    }
}

TEST(CanvasBase, PolyPolygonAdvancesThroughThePoints) {
    CRecordingCanvas canvas;
    // Each x is the point's index, so the first and last x show which points a polygon received.
    POINT points[7];
    for (int i = 0; i < 7; ++i)
        points[i] = POINT{i, i * 10};
    const int counts[2] = {3, 4};
    // The qualified name bypasses virtual dispatch, so the base's own version runs whatever the
    // derived classes define; its calls to DrawPolygon still reach the recorder. Counts 3 and 4
    // take points 0 to 2 and 3 to 6.
    canvas.CCanvas::DrawPolyPolygon(points, counts, 2);
    ASSERT_EQ(canvas.polygons.size(), 2u);
    EXPECT_EQ(canvas.polygons[0].size(), 3u);
    EXPECT_EQ(canvas.polygons[1].front().x, 3);
    EXPECT_EQ(canvas.polygons[1].back().x, 6);
}

}  // namespace
}  // namespace TavGraph
