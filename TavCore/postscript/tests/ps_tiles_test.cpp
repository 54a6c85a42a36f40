// Print tiles: the sheet grid's numbers as tables, the faults of overlaps that take the whole sheet and of
// fitting a drawing without extent, and a drawing printed over 2 × 2 A4 sheets into a PDF with their labels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <set>
#include <string>

#include "TavCore/postscript/CPsDocCanvas.h"
#include "TavCore/postscript/PrintTiles.h"
#include "TavCore/postscript/tests/ps_fixture.h"

namespace TavGraph {
namespace {

// 720 dpi down and a drawing font equal to the print font: the extent is the drawing's size.
CTileGrid grid(SIZE drawing, SIZE printable = {1000, 1000}) {
    CTileGrid g;
    g.set_Printer(u"Test", printable, printable, {0, 0}, {720, 720});
    g.set_Drawing(drawing, 80);
    return g;
}

TEST(PrintTiles, CountsSheetsByStepOverlapAndCut) {
    struct Case {
        LONG extent;
        int across;
    } cases[] = {{1000, 1},
                 {1001, 2},
                 {1900, 2},
                 {1901, 3},
                 // A drawing smaller than one overlap and cut (a chart of one box) still takes a sheet.
                 {100, 1},
                 {1, 1}};
    for (const Case& c : cases) {
        CTileGrid g = grid({c.extent, 500});
        g.overlap = {50, 50};
        g.cut = {50, 50};
        EXPECT_EQ(g.step().cx, 900);
        EXPECT_EQ(g.extent().cx, c.extent) << g.extent().cy;
        EXPECT_EQ(g.pages().cx, c.across) << c.extent;
        EXPECT_EQ(g.covered().cx, 100 + c.across * 900);
    }
}

TEST(PrintTiles, DefaultMarginsFollowThePrinter) {
    CTileGrid g;
    g.set_Printer(u"Laser", {4800, 4800}, {4960, 4960}, {80, 80}, {600, 600});
    EXPECT_EQ(g.overlap.cx, 160);
    EXPECT_EQ(g.cut.cx, 118);
    EXPECT_EQ(g.visible_Overlap().cx, 160 + 4960 - 80 - 4800);
    EXPECT_EQ(g.tenths({600, 600}).cx, 254);
    EXPECT_EQ(g.dump(),
              u"CTile\nname: (Laser)\nsize: (4800,4800)\npage: (4960,4960)\nofs:  (80,80)\ndpi:  (600,600)\n"
              u"ovlp: (160,160)\ncut:  (118,118)\n");
}

TEST(PrintTiles, OverlapAndCutThatFillTheSheetAreInvalid) {
    CTileGrid g = grid({3000, 3000});
    EXPECT_TRUE(g.is_Valid());
    g.overlap = {500, 50};
    g.cut = {500, 50};
    EXPECT_FALSE(g.is_Valid());
    EXPECT_EQ(g.page_Count(), 0);
    g.name.clear();
    g.overlap = g.cut = {0, 0};
    EXPECT_FALSE(g.is_Valid());
}

TEST(PrintTiles, FittingADrawingWithoutExtentStops) {
    CTileGrid g = grid({-1, -1});
    EXPECT_FALSE(g.fit_Pages(4));
    EXPECT_EQ(g.page_Count(), 0);
    CTileGrid flat = grid({2000, 0});
    EXPECT_FALSE(flat.fit_Pages(2));
}

TEST(PrintTiles, FitsFillsAndChangesTheSheetCount) {
    CTileGrid g = grid({1500, 1500});
    ASSERT_TRUE(g.fit_Pages(4));
    EXPECT_EQ(g.pages().cx, 2);
    EXPECT_EQ(g.pages().cy, 2);
    // The largest font size that keeps 4 sheets.
    const int fitted = g.fontSize;
    g.fontSize = fitted + 1;
    EXPECT_GT(g.page_Count(), 4);
    g.fontSize = fitted;
    CTileGrid one = grid({300, 300});
    one.fontSize = 80;
    EXPECT_EQ(one.page_Count(), 1);
    EXPECT_FALSE(one.change_Pages(false));
    EXPECT_EQ(one.fontSize, 80);
    one.fillPages = true;
    one.fill_Sheets();
    EXPECT_EQ(one.overlap.cx, 0);
    g.fillPages = true;
    ASSERT_TRUE(g.fit_Pages(4));
    // Filled: the drawing runs to the far edge of the last sheet (within the rounding of the overlap).
    EXPECT_NEAR(g.covered().cx, g.extent().cx, 1);
    EXPECT_GE(g.covered().cx, g.extent().cx);
}

// One sheet more or fewer reaches the next count up or down, also where no font size gives the count asked
// for (a wide drawing jumps from 6 × 4 sheets straight to 7 × 4).
TEST(PrintTiles, MoreAndFewerSheetsReachTheNextCount) {
    for (const SIZE drawing : {SIZE{1500, 1500}, SIZE{6000, 3500}, SIZE{9000, 2500}}) {
        CTileGrid g = grid(drawing);
        // The counts the font sizes give, from the smallest size that needs a sheet to one that needs 60.
        std::set<int> counts;
        int first = 0;
        for (g.fontSize = 1; g.page_Count() <= 60; ++g.fontSize) {
            if (g.page_Count() > 0 && counts.empty()) first = g.fontSize;
            if (g.page_Count() > 0) counts.insert(g.page_Count());
        }
        ASSERT_GT(counts.size(), 6u) << drawing.cx;
        g.fontSize = first;
        for (int step = 0; step < 6; ++step) {
            const int before = g.page_Count();
            g.change_Pages(true);
            EXPECT_EQ(g.page_Count(), *counts.upper_bound(before)) << drawing.cx << " from " << before;
        }
        while (g.page_Count() > *counts.begin()) {
            const int before = g.page_Count();
            g.change_Pages(false);
            EXPECT_EQ(g.page_Count(), *std::prev(counts.lower_bound(before)))
                << drawing.cx << " from " << before;
            if (g.page_Count() >= before) break;
        }
        EXPECT_EQ(g.page_Count(), *counts.begin()) << drawing.cx;
    }
}

TEST(PrintTiles, SheetsHaveCutsOnlyAfterTheFirstRowAndColumn) {
    CTileGrid g = grid({1800, 1800});
    g.overlap = {50, 50};
    g.cut = {40, 40};
    ASSERT_EQ(g.page_Count(), 4);
    struct Case {
        int k;
        CanvasRect region;
    } cases[] = {
        {1, {0, 0, 950, 950}},
        {2, {40, 0, 960, 950}},
        {3, {0, 40, 950, 960}},
        {4, {40, 40, 960, 960}},
    };
    for (const Case& c : cases) {
        int column = 0, row = 0;
        CanvasRect r{};
        ASSERT_TRUE(g.sheet(c.k, column, row, r));
        EXPECT_EQ(r.x, c.region.x) << c.k;
        EXPECT_EQ(r.y, c.region.y) << c.k;
        EXPECT_EQ(r.width, c.region.width) << c.k;
        EXPECT_EQ(r.height, c.region.height) << c.k;
    }
    int column = 0, row = 0;
    CanvasRect r{};
    EXPECT_FALSE(g.sheet(5, column, row, r));
    EXPECT_FALSE(g.sheet(0, column, row, r));
}

TEST(PrintTiles, PrintsTwoByTwoA4SheetsWithTheirLabels) {
    TAV_NEED_TOOLS("gs", "pdftotext");
    tavtest::TempFolder folder;
    CSimplexPrinter a4({50, 50, 2380, 3408}, {0, 0, 2480, 3508}, {300, 300}, false);
    CTileGrid g;
    g.set_Printer(u"A4", {2380, 3408}, {2480, 3508}, {50, 50}, {300, 300});
    g.set_Drawing({6000, 9000}, 80);
    ASSERT_TRUE(g.fit_Pages(4));
    ASSERT_EQ(g.pages().cx, 2);
    {
        CPdfCanvas pdf(folder.wide("tiles.pdf").c_str(), &a4, nullptr);
        const bool printed =
            g.print_All(pdf, nullptr, [](ICanvas& c, const CanvasRect& target, const CanvasRect&) {
                c.SelectPen(c.FindPen(8, RGB(0, 0, 0), 0));
                c.DrawFrame(&target);
                const POINT a{target.x, target.y}, b{target.x + target.width, target.y + target.height};
                c.DrawLine(&a, &b);
                return true;
            });
        EXPECT_TRUE(printed);
        EXPECT_TRUE(pdf.finish());
    }
    EXPECT_EQ(pstest::pdf_Pages(pstest::run("pdfinfo '" + folder.path("tiles.pdf") + "'")), 4);
    const std::string words = pstest::run("pdftotext '" + folder.path("tiles.pdf") + "' -");
    // Sheets of the second row carry a top label; sheet 2, with only a left strip, reads its label across
    // the sheet's foot, in one line.
    for (const char* label : {"Blatt 3/4 -1/2,2/2-", "4/4 -2/2,2/2-", "Blatt 2/4 -2/2,1/2-"})
        EXPECT_NE(words.find(label), std::string::npos) << label << "\n" << words;
    const std::string words2 =
        pstest::run("pdftotext -f 2 -l 2 -bbox '" + folder.path("tiles.pdf") + "' - | grep '>Blatt<'");
    const std::size_t at = words2.find("yMin=\"");
    ASSERT_NE(at, std::string::npos) << words2;
    // A4 is 842 points high: the label stands in its last 5 % (the printable area ends 4 mm above the edge).
    EXPECT_GT(std::atof(words2.c_str() + at + 6), 842 * 0.9) << words2;
}

}  // namespace
}  // namespace TavGraph
