// Batched drawing: one selection per key, scenes by angle with their rotations, the box text's arrangement,
// texts measured once a font, the drawing resources a configuration makes on a surface, and the two
// transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "TavCore/charts/config/CGraphCfg.h"
#include "TavCore/charts/draw/CBoxText.h"
#include "TavCore/charts/draw/CDrawScene.h"
#include "TavCore/charts/draw/CTransform2D.h"
#include "TavCore/charts/draw/ChartTables.h"
#include "TavCore/charts/tests/CountingCanvas.h"
#include "platform/text/text.h"

namespace TavGraph {
namespace {

using testing::CountingCanvas;

// The font numbers 0 and 1 in the add_Text calls below are indexes into this list. The scenes are
// given its address or a reference, so it sits at namespace scope and outlives them.
const std::vector<CFontSpec> kFonts = {{u"DejaVu Sans", 12, 0, 0}, {u"DejaVu Sans", 16, 1, 0x0000FF}};

TEST(ChartScene, OneSelectionPerKey) {
    CountingCanvas canvas;
    CDrawScene scene(&kFonts, &kFonts, CSceneStyle{2, 0xFF});
    const std::u16string name = u"Name";
    // Fonts alternate with each round and the frame colour changes on multiples of three, so
    // drawing in the order of adding would select a font 100 times. The counts below hold only if
    // the scene groups its items by key before drawing.
    for (int i = 0; i < 100; ++i) {
        scene.add_Text(i % 2, 0, name, CanvasRect{i, i, 40, 12});
        scene.add_Frame(i % 3 ? 0x00FF00 : 0xFF0000, CanvasRect{i, i, 40, 12});
        // The draw function does nothing, so the pen and brush selections counted for shapes are
        // the scene's own.
        scene.add_Shape(3, 4, [](ICanvas*) {});
    }
    scene.add_Curve({});
    scene.render(&canvas);
    EXPECT_EQ(canvas.fontSelections, 2);
    // Shapes one pen and brush, lines one each, frames one pen per colour.
    EXPECT_EQ(canvas.penSelections, 1 + 1 + 2);
    EXPECT_EQ(canvas.brushSelections, 1 + 1);
    EXPECT_EQ(canvas.texts.size(), 100u);
    // The empty curve is skipped and there are no polygons.
    EXPECT_EQ(canvas.beziers, 0);
    EXPECT_EQ(canvas.polyPolygons, 0);
}

TEST(ChartScene, PolygonsGoInOneCall) {
    CountingCanvas canvas;
    CDrawScene scene(&kFonts, &kFonts, CSceneStyle{});
    scene.add_Polygon({{0, 0}, {10, 0}, {5, 5}});
    scene.add_Polygon({{20, 0}, {30, 0}, {25, 5}});
    // Four points make one cubic Bezier: a start, two control points and an end.
    scene.add_Curve({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
    scene.render(&canvas);
    EXPECT_EQ(canvas.polyPolygons, 1);
    EXPECT_EQ(canvas.beziers, 1);
}

TEST(ChartScene, ContextKeysScenesByAngle) {
    CDrawContext context({100, 100}, kFonts, kFonts, CSceneStyle{});
    CDrawScene* zero = &context.get_Scene(0.0f);
    // A small angle falls into key 0 like the zero angle, so the same scene comes back and the
    // count stays at 1.
    EXPECT_EQ(&context.get_Scene(0.0001f), zero);
    EXPECT_EQ(context.scene_Count(), 1);
    CountingCanvas unturned;
    const std::u16string text = u"zero";
    zero->add_Text(0, 0, text, CanvasRect{0, 0, 40, 12});
    context.replay(&unturned);
    // With only key 0 filled, the replay sets no transform at all.
    EXPECT_TRUE(unturned.transforms.empty());

    // Key -100 replays first, rotated; key 0 after it with the transform reset.
    const float angle = -100.5f / CDrawContext::kAngleFactor;
    const std::u16string turned = u"turned";
    context.get_Scene(angle).add_Text(0, 0, turned, CanvasRect{0, 0, 60, 12});
    EXPECT_EQ(context.scene_Count(), 2);
    CountingCanvas canvas;
    context.replay(&canvas);
    ASSERT_GE(canvas.events.size(), 4u);
    // The turned text was added last but is drawn first, as replay goes by key. The numbers in the
    // text events are the lengths: "turned" has 6 characters, "zero" has 4.
    EXPECT_EQ(canvas.events[0], "transform");
    EXPECT_EQ(canvas.events[1], "text 6");
    EXPECT_EQ(canvas.events[2], "reset");
    EXPECT_EQ(canvas.events[3], "text 4");
    ASSERT_EQ(canvas.transforms.size(), 1u);
    // The rotation comes from the key, not from the angle asked for: -100.5 steps fall into key
    // -100, so the expected sine is that of -100 steps.
    EXPECT_NEAR(canvas.transforms[0].eM12, std::sin(-100.0 / CDrawContext::kAngleFactor), 1e-5);
}

TEST(ChartBoxText, LinesAndBlocksArrange) {
    CountingCanvas canvas;
    CBoxText text;
    const int small = text.add_Font(u"DejaVu Sans", 10, 0);
    const int large = text.add_Font(u"DejaVu Sans", 14, 0);
    // A height of -14 gives back the index of the font with height 14, so the sign makes no second
    // font.
    EXPECT_EQ(text.add_Font(u"DejaVu Sans", -14, 0), large);
    text.new_Block();
    text.new_Line();
    text.add_Run(&canvas, small, u"abcde", 5);
    text.add_Run(&canvas, large, u"abcde", 5);
    // An empty text adds no run, which is why the line has two runs at the end of the test.
    text.add_Run(&canvas, large, u"", 0);
    text.new_Line();
    text.add_Run(&canvas, small, u"abcdef", 6);
    text.arrange();
    const CBoxText::CLine& first = text.line(text.block(0).lines[0]);
    EXPECT_EQ(first.rect.height, 14);
    EXPECT_EQ(first.rect.width, 100);
    // The smaller run is lowered to the bottom of its line: 14 - 10 = 4.
    EXPECT_EQ(text.run(first.runs[0]).rect.y, 4);
    const CBoxText::CLine& second = text.line(text.block(0).lines[1]);
    // 100 and 60 wide: the shorter moves to x = 20, below the first.
    EXPECT_EQ(second.rect.x, 20);
    EXPECT_EQ(second.rect.y, 14);
    EXPECT_EQ(text.block(0).rect.width, 100);
    // The block's height is the sum of its lines, 14 + 10 = 24, and its width is that of the
    // widest line.
    EXPECT_EQ(text.block(0).rect.height, 24);
    EXPECT_EQ(first.runs.size(), 2u);
}

// Counts the texts measured.
class MeasureCounting : public CountingCanvas {
public:
    // Counts the call, then leaves the extent to the base class, so sizes are the same as on a
    // plain counting canvas.
    bool GetTextExtent(int* width, int* height, const char16_t* text, int count) override {
        ++measured;
        return CountingCanvas::GetTextExtent(width, height, text, count);
    }
    int measured = 0;
};

TEST(ChartBoxText, EachTextIsMeasuredOnceAFont) {
    MeasureCounting canvas;
    CBoxText text;
    const int small = text.add_Font(u"DejaVu Sans", 10, 0);
    const int large = text.add_Font(u"DejaVu Sans", 14, 0);
    for (int box = 0; box < 3; ++box) {
        text.new_Block();
        text.new_Line();
        // The length of 4 cuts the text to "Anna", so it must count as the same text as a separate
        // "Anna" and not as "Anna Maria".
        text.add_Run(&canvas, small, u"Anna Maria", 4);
        text.add_Run(&canvas, large, u"Anna", 4);
    }
    text.add_Run(&canvas, small, u"Anna Maria", 10);
    // Seven runs need three measurements: "Anna" in the small font, "Anna" in the large one, and
    // "Anna Maria" in the small one.
    EXPECT_EQ(canvas.measured, 3);
    // The same text in another font has its own height; a repeated one its first extent.
    EXPECT_EQ(text.run(0).rect.height, 10);
    EXPECT_EQ(text.run(1).rect.height, 14);
    EXPECT_EQ(text.run(4).rect.height, 10);
    EXPECT_EQ(text.run(6).rect.width, 100);
    // Another surface measures anew.
    MeasureCounting other;
    text.add_Run(&other, small, u"Anna", 4);
    EXPECT_EQ(other.measured, 1);
}

// Measuring selects a font only when it is not the surface's selected one; a font another caller selected
// in between is replaced before the next text is measured.
TEST(ChartBoxText, AFontIsSelectedAgainOnlyAfterAnotherWas) {
    CountingCanvas canvas;
    CBoxText text;
    const int small = text.add_Font(u"DejaVu Sans", 10, 0);
    text.add_Font(u"DejaVu Sans", 14, 0);
    text.add_Run(&canvas, small, u"ab", 2);
    text.add_Run(&canvas, small, u"cd", 2);
    text.add_Run(&canvas, small, u"ef", 2);
    EXPECT_EQ(canvas.fontSelections, 1);
    // This direct call is the second selection; the next add_Run has to select the small font
    // again, which makes the third.
    canvas.SelectFont(canvas.FindFont(u"DejaVu Sans", 14, 0, 0, 0));
    text.add_Run(&canvas, small, u"gh", 2);
    EXPECT_EQ(canvas.fontSelections, 3);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(text.run(r).rect.height, 10) << r;
}

TEST(ChartBoxText, ManyTextsAndTheirPrefixesKeepTheirOwnExtents) {
    MeasureCounting canvas;
    CBoxText text;
    const int font = text.add_Font(u"DejaVu Sans", 10, 0);
    std::u16string all;
    for (int i = 0; i < 600; ++i)
        all += u"abcdefghij"[i % 10];
    // Every prefix of a long text, twice: the store grows many times, and each prefix is measured once.
    for (int round = 0; round < 2; ++round)
        for (std::size_t length = 1; length <= all.size(); ++length)
            text.add_Run(&canvas, font, all.c_str(), length);
    // The second round adds 600 more runs but measures nothing.
    EXPECT_EQ(canvas.measured, 600);
    // Run r holds r % 600 + 1 characters: run 600 starts the second round with one character, 10
    // wide, and run 1199 is 6000 wide.
    for (int r = 0; r < 1200; ++r)
        ASSERT_EQ(text.run(r).rect.width, 10 * (r % 600 + 1)) << r;
}

// Thousands of texts outgrow the first extent table: each is measured once, and a repeated run reads
// the text and extent of its first copy.
TEST(ChartBoxText, ManyTextsAreMeasuredOnceAndReadBack) {
    MeasureCounting canvas;
    CBoxText text;
    const int fonts[] = {text.add_Font(u"DejaVu Sans", 10, 0), text.add_Font(u"DejaVu Sans", 12, 0)};
    constexpr int kTexts = 3000;
    std::vector<std::u16string> values;
    // The number at the end makes each text distinct, while the x's vary the length: i = 8 gives
    // "Person x8", 9 characters and so 90 wide.
    for (int i = 0; i < kTexts; ++i)
        values.push_back(u"Person " + std::u16string(static_cast<std::size_t>(i % 7), u'x') +
                         text::from_Utf8(std::to_string(i)));
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < kTexts; ++i) {
            text.new_Block();
            text.new_Line();
            // kTexts is even, so run i and its copy in the second pass use the same font, and i %
            // 2 still gives the right height for runs from 3000 on.
            text.add_Run(&canvas, fonts[i % 2], values[i].c_str(), values[i].size());
        }
    EXPECT_EQ(canvas.measured, kTexts);
    for (int i = 0; i < 2 * kTexts; ++i) {
        const CBoxText::CRun& run = text.run(i);
        const std::u16string& value = values[static_cast<std::size_t>(i % kTexts)];
        ASSERT_EQ(text.text_Of(run), value) << i;
        EXPECT_EQ(run.rect.width, 10 * static_cast<LONG>(value.size()));
        EXPECT_EQ(run.rect.height, i % 2 ? 12 : 10);
    }
}

TEST(ChartResources, InitCanvasScalesFontPenAndShadow) {
    struct Case {
        int num, den;
        bool shadow;
        int font, pen, shadowOffset, rounding;
    } cases[] = {{1, 2, true, 32, 2, 16, 64}, {1, 1, true, 64, 5, 32, 128}, {1, 1, false, 64, 5, 0, 128}};
    // Halving the scale halves each size with the fraction dropped, so the pen of 5 becomes 2.
    // Without a shadow the offset is 0 and the other sizes stay.
    for (const auto& c : cases) {
        CountingCanvas canvas;
        CGraphCfg cfg;
        cfg.shadow = c.shadow;
        EXPECT_TRUE(cfg.init_Canvas(&canvas, c.num, c.den));
        EXPECT_EQ(canvas.fontHeights.front(), c.font);
        EXPECT_EQ(canvas.penWidths.front(), c.pen);
        EXPECT_EQ(canvas.GetShadowOffset(), c.shadowOffset);
        EXPECT_EQ(canvas.GetRounding(), c.rounding);
    }
}

TEST(ChartResources, APenOfNoWidthFailsTheFrames) {
    CountingCanvas canvas;
    // The 7 is a marker: it is still there after the failure, so init_Canvas gives up before it
    // sets the shadow offset.
    canvas.SetShadowOffset(7);
    canvas.penWidth = 0;
    CGraphCfg cfg;
    cfg.frames.borderPens = {-5, -5, -5};
    EXPECT_FALSE(cfg.init_Canvas(&canvas, 1, 1));
    EXPECT_EQ(canvas.GetShadowOffset(), 7);
    EXPECT_EQ(cfg.frames.borderPens[0], -5);
}

TEST(ChartTables, ConnectorsAndFrames) {
    for (bool axisX : {false, true})
        for (bool setA : {false, true})
            for (bool indented : {false, true}) {
                const CConnectorTable& table = get_ConnectorTable(axisX, setA, indented);
                // Connector 0 is an entry that exists but has no draw function, while number 7 has
                // no entry at all; callers have to tell the two apart.
                EXPECT_EQ(table.get_Connector(0)->draw, nullptr);
                EXPECT_EQ(table.get_Connector(7), nullptr);
            }
    const CConnectorTable& corners = get_ConnectorTable(true, true, true);
    EXPECT_EQ(corners.get_Connector(5)->draw, corners.get_Connector(2)->draw);
    EXPECT_EQ(corners.get_Connector(6)->draw, corners.get_Connector(3)->draw);
    EXPECT_NE(&get_ConnectorTable(true, true, false), &get_ConnectorTable(true, false, false));

    const CBoxStyleSet& rows = get_BoxStyleSet(true, false, false, true);
    POINT p{0, 0};
    // The anchor is the middle of the right side: x = 10 + 31 = 41, y = 20 + 40 / 2 = 40.
    anchor_Point(rows.get_Entry(2, 1)->parentSide, CanvasRect{10, 20, 31, 40}, p);
    EXPECT_EQ(p.x, 41);
    EXPECT_EQ(p.y, 40);
    p = {5, 6};
    // This anchor sets x alone, 10 + 30 = 40, and leaves y as the caller had it.
    anchor_Point(Anchor::rightEdge, CanvasRect{10, 20, 30, 40}, p);
    EXPECT_EQ(p.x, 40);
    EXPECT_EQ(p.y, 6);
    EXPECT_EQ(get_BoxStyleSet(true, true, false, false).get_Entry(2, 0)->map_Direction(3), 5);
    EXPECT_EQ(get_BoxStyleSet(true, false, false, false).get_Entry(2, 0)->map_Direction(3), 3);
    EXPECT_EQ(rows.get_Entry(2, 6), nullptr);
}

TEST(ChartTransforms, ScaleOffsetRoundTrips) {
    const CScaleOffset identity;
    EXPECT_EQ(identity.forward(POINT{-7, 9}).x, -7);
    CScaleOffset t{3, 2, {10, -4}};
    const POINT p{8, -6};
    // Scaling comes before the offset: 8 * 3 / 2 + 10 = 22 and -6 * 3 / 2 - 4 = -13.
    const POINT q = t.forward(p);
    EXPECT_EQ(q.x, 22);
    EXPECT_EQ(q.y, -13);
    EXPECT_EQ(t.inverse(q).x, p.x);
    EXPECT_EQ(t.inverse(q).y, p.y);
    // A rectangle's position is scaled and moved, 2 * 3 / 2 + 10 = 13, but its width is only
    // scaled, 10 * 3 / 2 = 15.
    const CanvasRect r = t.forward(CanvasRect{2, 4, 10, 20});
    EXPECT_EQ(r.x, 13);
    EXPECT_EQ(r.width, 15);
    EXPECT_EQ(t.inverse(r).width, 10);
    CScaleOffset composed = t;
    // Composing a transform and then its inverse cancels out, so the result maps p as t does.
    composed.compose(CScaleOffset{2, 1, {1, 1}}).compose_Inverse(CScaleOffset{2, 1, {1, 1}});
    EXPECT_EQ(composed.forward(p).x, q.x);
    CScaleOffset inverted = t;
    inverted.invert();
    EXPECT_EQ(inverted.forward(q).x, 8);
}

TEST(ChartTransforms, AffineRotations) {
    CTransform2D t;
    t.rotate(0);
    EXPECT_EQ(t.m00, 1.0f);
    EXPECT_EQ(t.m01, 0.0f);
    CTransform2D quarter;
    quarter.rotate(static_cast<float>(std::numbers::pi / 2));
    const CanvasRect turned = quarter.apply(CanvasRect{0, 0, 100, 40});
    // The result is the upright rectangle around the turned one, so width and height swap. The
    // tolerance allows for float rounding, as the cosine of a quarter turn is not exactly 0.
    EXPECT_NEAR(turned.width, 40, 1);
    EXPECT_NEAR(turned.height, 100, 1);
    CTransform2D about;
    about.rotate_About(50, 50, static_cast<float>(std::numbers::pi));
    const POINT centre = about.apply(POINT{50, 50});
    EXPECT_NEAR(centre.x, 50, 1);
    EXPECT_NEAR(centre.y, 50, 1);
    CTransform2D both;
    both.translate(5, 0).multiply(CTransform2D{}.scale(2, 3));
    // The translation is applied first, then the scale: (1 + 5) * 2 = 12. The other order would
    // give 1 * 2 + 5 = 7.
    EXPECT_EQ(both.apply(POINT{1, 1}).x, 12);
    EXPECT_EQ(both.apply(POINT{1, 1}).y, 3);
}

TEST(ChartTransforms, ARotationAboutAPointKeepsThePoint) {
    // The angles are radians and include a negative one and one of many full turns.
    for (const float angle : {0.3f, 1.0f, 2.5f, -4.0f, 100.0f}) {
        CTransform2D t;
        // set_Identity has to drop both the scale and the translation, or the rotation below would
        // start from a moved plane.
        t.scale(3, 2).translate(7, -9).set_Identity();
        EXPECT_EQ(t.to_Xform().eM11, 1.0f);
        EXPECT_EQ(t.to_Xform().eDx, 0.0f);
        t.rotate_About(1234, -567, angle);
        const POINT kept = t.apply(POINT{1234, -567});
        EXPECT_NEAR(kept.x, 1234, 1) << angle;
        EXPECT_NEAR(kept.y, -567, 1) << angle;
    }
}

TEST(ChartModes, TheModeIsTheRemainderWithTheValuesSign) {
    // As with C++'s % operator, -3 gives -1 and not 1, so code that tests for mode 1 does not
    // match negative odd values.
    const std::pair<int, int> cases[] = {{2, 0}, {3, 1}, {-1, -1}, {5, 1}, {4, 0}, {-3, -1}, {0, 0}};
    for (const auto& [value, mode] : cases) {
        // The constructor keeps 7 as it is, without taking a remainder. No expected mode is 7, so
        // a set_Mode that changed nothing would show.
        CGraphMode m(7);
        EXPECT_EQ(m.mode, 7);
        m.set_Mode(value);
        EXPECT_EQ(m.mode, mode) << value;
    }
}

}  // namespace
}  // namespace TavGraph
