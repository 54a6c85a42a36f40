// The view's arithmetic: zoom steps as integer ratios, the picture kept under the centre or at the top-left
// corner, panning and scroll requests within the picture, points between client and picture, the page fit
// for printing, and the texts the frame makes of a command's text.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "viewers/frame/CommandTexts.h"
#include "viewers/view/CLumiskView.h"
#include "viewers/view/SelectionTracker.h"
#include "viewers/view/ViewGeometry.h"

namespace {

using namespace viewers;

ViewGeometry geometry(int width, int height, SIZE client) {
    ViewGeometry g;
    g.set_Picture(width, height);
    g.set_Client(client);
    return g;
}

TEST(ViewGeometry, ZoomStepsAreRatiosOf512) {
    auto g = geometry(1000, 1000, {200, 200});
    g.set_Zoom(1.0f * 1.4142135f);
    g.set_Zoom(g.zoom() * 1.4142135f);
    EXPECT_EQ(g.numerator(), 1024);
    EXPECT_EQ(g.denominator(), 512);
    EXPECT_EQ(g.scaled_Size().cx, 2000);
    g.set_Zoom(1.0f);
    g.set_Zoom(1.0f * 0.70710677f);
    EXPECT_EQ(g.numerator(), 512);
    EXPECT_EQ(g.denominator(), 724);
    EXPECT_EQ(g.scaled_Size().cx, 707);
}

TEST(ViewGeometry, ZoomKeepsTheCentrePointAndSmallPicturesAtTheTopLeft) {
    auto g = geometry(1000, 800, {200, 100});
    g.set_Offset({-300, -200});
    const POINT under = g.to_Picture(POINT{100, 50});
    g.set_Zoom(2.0f);
    EXPECT_EQ(g.to_Picture(POINT{100, 50}).x, under.x);
    EXPECT_EQ(g.to_Picture(POINT{100, 50}).y, under.y);
    auto small = geometry(50, 40, {200, 100});
    small.set_Zoom(1.0f);
    EXPECT_EQ(small.offset().x, 0);
    EXPECT_EQ(small.offset().y, 0);
    // Panning a picture smaller than the window does nothing.
    const POINT moved = small.pan(-10, -10);
    EXPECT_EQ(moved.x, 0);
    EXPECT_EQ(moved.y, 0);
}

TEST(ViewGeometry, PanStaysWithinThePicture) {
    auto g = geometry(500, 300, {200, 100});
    EXPECT_EQ(g.pan(-50, -20).x, -50);
    EXPECT_EQ(g.offset().y, -20);
    g.pan(-1000, -1000);
    EXPECT_EQ(g.offset().x, 200 - 500);
    EXPECT_EQ(g.offset().y, 100 - 300);
    g.pan(10, 1000);
    EXPECT_EQ(g.offset().x, -290);
    EXPECT_EQ(g.offset().y, 0);
}

TEST(ViewGeometry, ScrollRequestsTable) {
    auto g = geometry(500, 300, {200, 100});
    g.set_Offset({-100, -40});
    struct Case {
        ScrollRequest request;
        bool horizontal;
        int position, change;
    };
    const Case cases[] = {
        {ScrollRequest::LineUp, true, 0, 25},   {ScrollRequest::LineDown, true, 0, -25},
        {ScrollRequest::PageUp, false, 0, 60},  {ScrollRequest::PageDown, false, 0, -60},
        {ScrollRequest::Thumb, true, 150, -50}, {ScrollRequest::Top, false, 0, 40},
        {ScrollRequest::Bottom, true, 0, -500}, {ScrollRequest::End, true, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g.scroll_Change(c.request, c.horizontal, c.position), c.change) << int(c.request);
    // The bottom request shows the right end of the picture.
    g.pan(g.scroll_Change(ScrollRequest::Bottom, true, 0), 0);
    EXPECT_EQ(g.offset().x, -300);
}

TEST(ViewGeometry, PointsMoveBetweenClientAndPicture) {
    auto g = geometry(1000, 1000, {200, 200});
    g.set_Zoom(2.0f);
    g.set_Offset({-100, -50});
    const POINT picture = g.to_Picture(POINT{100, 50});
    EXPECT_EQ(picture.x, 100);
    EXPECT_EQ(picture.y, 50);
    const POINT client = g.to_Client(POINT{100, 50});
    EXPECT_EQ(client.x, 100);
    EXPECT_EQ(client.y, 50);
    EXPECT_EQ(mul_Div(7, 1, 2), 4);
    EXPECT_EQ(mul_Div(-7, 1, 2), -4);
    EXPECT_EQ(mul_Div(1, 1, 0), -1);
}

TEST(PrintPage, WidePicturesFillTheWidthAndAreCentred) {
    const RECT wide = CLumiskView::fit_Page({1000, 2000}, {400, 100});
    EXPECT_EQ(wide.left, 0);
    EXPECT_EQ(wide.right, 1000);
    EXPECT_EQ(wide.bottom - wide.top, 250);
    EXPECT_EQ(wide.top, 875);
    const RECT tall = CLumiskView::fit_Page({1000, 2000}, {100, 400});
    EXPECT_EQ(tall.top, 0);
    EXPECT_EQ(tall.bottom, 2000);
    EXPECT_EQ(tall.left, 250);
}

TEST(CommandTexts, PromptsAndTipsTable) {
    struct Case {
        std::u16string text, tip, prompt;
    };
    const Case cases[] = {
        {u"Kopieren\nKopiert die Auswahl", u"Kopieren", u"Kopiert die Auswahl"},
        {u"&Neu", u"&Neu", u"Neu"},
        {u"A\nB\tC", u"A", u"B"},
        {u"", u"", u""},
        {std::u16string(100, u'x'), std::u16string(80, u'x'), std::u16string(100, u'x')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tool_Tip(c.text), c.tip);
        EXPECT_EQ(status_Prompt(c.text), c.prompt);
    }
}

// The tracker's parts: eight handles outside the corners and edge middles, the inside, and nothing beyond;
// dragging a handle moves only its edges (turning the rectangle over is allowed), dragging the inside moves
// it all; each part has its cursor.
TEST(SelectionTracker, HandlesResizeTheirEdgesAndShowTheirCursors) {
    const RECT r{100, 50, 200, 150};
    const struct {
        POINT at;
        TrackerHit hit;
        TrackerCursor cursor;
        RECT dragged;  // by (10, -20)
    } cases[] = {
        {{96, 46}, TrackerHit::TopLeft, TrackerCursor::SizeNWSE, {110, 30, 200, 150}},
        {{150, 46}, TrackerHit::Top, TrackerCursor::SizeNS, {100, 30, 200, 150}},
        {{203, 46}, TrackerHit::TopRight, TrackerCursor::SizeNESW, {100, 30, 210, 150}},
        {{203, 100}, TrackerHit::Right, TrackerCursor::SizeWE, {100, 50, 210, 150}},
        {{203, 153}, TrackerHit::BottomRight, TrackerCursor::SizeNWSE, {100, 50, 210, 130}},
        {{150, 153}, TrackerHit::Bottom, TrackerCursor::SizeNS, {100, 50, 200, 130}},
        {{96, 153}, TrackerHit::BottomLeft, TrackerCursor::SizeNESW, {110, 50, 200, 130}},
        {{96, 100}, TrackerHit::Left, TrackerCursor::SizeWE, {110, 50, 200, 150}},
        {{150, 100}, TrackerHit::Inside, TrackerCursor::Move, {110, 30, 210, 130}},
        {{120, 46}, TrackerHit::None, TrackerCursor::Default, {100, 50, 200, 150}},
        {{250, 100}, TrackerHit::None, TrackerCursor::Default, {100, 50, 200, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        EXPECT_EQ(tracker_Hit(r, c.at), c.hit);
        EXPECT_EQ(tracker_Cursor(c.hit), c.cursor);
        const RECT d = tracker_Drag(r, c.hit, 10, -20);
        EXPECT_EQ(std::tie(d.left, d.top, d.right, d.bottom),
                  std::tie(c.dragged.left, c.dragged.top, c.dragged.right, c.dragged.bottom));
    }
    // Past the opposite edge the rectangle turns over, to be normalised afterwards.
    const RECT over = tracker_Drag(r, TrackerHit::Left, 150, 0);
    EXPECT_EQ(over.left, 250);
    EXPECT_EQ(over.right, 200);
    // On a rectangle smaller than a handle the corner handles win over the edge ones they overlap.
    EXPECT_EQ(tracker_Hit(RECT{10, 10, 14, 14}, POINT{14, 14}), TrackerHit::BottomRight);
}

}  // namespace
