// The PostScript surface's operators as golden output: points flipped on the page, colours, lines, curves,
// arcs, shapes with shadow, connectors, transforms, and the base-85 encoder of its pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCore/postscript/Ascii85.h"
#include "TavCore/postscript/tests/ps_fixture.h"

namespace TavGraph {
namespace {

using pstest::drawn;

// Runs drawing calls on a bare surface and compares the PostScript written with expected text,
// then does the same for the base-85 encoder. Each drawing gets a surface of its own from `drawn`,
// so pens, shadows and transforms do not carry over from one case to the next. The default page is
// 500 high, so a y of 20 is expected as 480. Arcs are judged by their number of curves, their
// start and their end, not by every coordinate. The encoder is also decoded by Ghostscript as an
// independent check.
int count_Of(const std::string& text, const std::string& what) {
    int n = 0;
    // The search goes on behind each hit, so overlapping hits count once. `what` must not be
    // empty, or the position would never advance.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// One drawing with the complete text it must produce; `what` only labels a failure.
struct Golden {
    const char* what;
    std::function<void(CPsCanvas&)> draw;
    std::string expected;
};

TEST(PsSurface, WritesEachOperationAsItsGoldenText) {
    // The x distance is odd on purpose of the elbow case: the middle of 0 and 11 is written as 5.
    const POINT a{0, 0}, b{11, 20};
    const std::vector<Golden> cases = {
        {"points flip about the page's middle",
         [](CPsCanvas& c) {
             const POINT top{10, 0}, bottom{10, 500};
             c.MoveTo(&top);
             c.MoveTo(&bottom);
         },
         "10 500 moveto\n10 0 moveto\n"},
        {"rectfill takes the lower-left corner",
         [](CPsCanvas& c) {
             // rectfill wants the lower edge, so y becomes 500 - 20 - 40 = 440.
             const CanvasRect r{10, 20, 30, 40};
             c.FillRectColor(RGB(255, 0, 0), &r);
         },
         "255 255 div 0 255 div 0 255 div setrgbcolor\n10 440 30 40 rectfill\n"},
        {"each LineTo strokes and moves on",
         [](CPsCanvas& c) {
             // stroke clears the current path, so a moveto to the line's end must follow or the
             // second LineTo would have no start.
             const POINT p{1, 2}, q{3, 4};
             c.LineTo(&p);
             c.LineTo(&q);
         },
         "1 498 lineto\nstroke\n1 498 moveto\n3 496 lineto\nstroke\n3 496 moveto\n"},
        {"a Bezier of six points is one curve",
         [](CPsCanvas& c) {
             // One start point and three more make a curve; the two points left over are no full
             // group of three and are dropped.
             const POINT p[6] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
             c.DrawBezier(p, 6);
         },
         "0 500 moveto\n1 500 2 500 3 500 curveto\nstroke\n"},
        {"a Bezier of one point only moves",
         [](CPsCanvas& c) {
             const POINT p{7, 7};
             c.DrawBezier(&p, 1);
             // With no points nothing is written, so the expected text holds a single moveto.
             c.DrawBezier(&p, 0);
         },
         "7 493 moveto\nstroke\n"},
        {"polygons fill without a colour of their own",
         [](CPsCanvas& c) {
             const POINT p[3] = {{0, 0}, {10, 0}, {0, 10}};
             c.DrawPolygon(p, 3);
         },
         "0 500 moveto\n10 500 lineto\n0 490 lineto\nclosepath\nfill\n"},
        {"elbows turn at the middle, rounded down", [&](CPsCanvas& c) { c.DrawElbowH(&a, &b); },
         "0 500 moveto\n5 500 lineto\n5 480 lineto\n11 480 lineto\nstroke\n"},
        {"curved corners", [&](CPsCanvas& c) { c.DrawCurvedCornerV(&a, &b); },
         "0 500 moveto\n0 490 5 480 11 480 curveto\nstroke\n"},
        {"double elbows lie twice the pen width and one apart (a pen is at least 1 wide)",
         [](CPsCanvas& c) {
             // A pen of width 0 is written as 1, so the lines lie 2 * 1 + 1 = 3 from the centre
             // line: y 497 and 503 around 500, and the turns at x 2 and 8 around 5.
             c.SelectPen(c.FindPen(0, 0, 0));
             const POINT p{0, 0}, q{10, 20};
             c.DrawDoubleElbowH(&p, &q);
         },
         "/ObjBorderClr{0 Color} bind def\n0 255 div 0 255 div 0 255 div setrgbcolor\n1 setlinewidth\n"
         "0 497 moveto\n2 497 lineto\n2 477 lineto\n10 477 lineto\nstroke\n"
         "0 503 moveto\n8 503 lineto\n8 483 lineto\n10 483 lineto\nstroke\n"},
        {"shapes run inside Shadow with the offset",
         [](CPsCanvas& c) {
             c.SetShadowOffset(20);
             // The shape is passed as two corners, not as a size: y 0 and 50 become 500 and 450.
             const CanvasRect r{0, 0, 100, 50};
             c.DrawRectangle(&r);
         },
         "20 20 {0 500 100 450 Rectangle\n} Shadow\n"},
        {"waves and concave boxes take half and a third of the rounding",
         [](CPsCanvas& c) {
             c.SetShadowOffset(0);
             // Whole-number division: 100 / 2 = 50 for the wave and 100 / 3 = 33 for the concave
             // box.
             c.SetRounding(100);
             const CanvasRect r{0, 0, 100, 50};
             c.DrawWave(&r);
             c.DrawConcave(&r);
         },
         "0 0 {0 500 100 450 50 Wave\n} Shadow\n0 0 {0 500 100 450 33 Concave\n} Shadow\n"},
        {"polylines reach the output in the pen's colour",
         [](CPsCanvas& c) {
             // RGB puts blue in the third byte, so pure blue is 255 * 65536 = 16711680 in
             // ObjBorderClr.
             c.SelectPen(c.FindPen(2, RGB(0, 0, 255), 0));
             const POINT p[3] = {{0, 0}, {10, 0}, {10, 10}};
             c.DrawPolyline(p, 3);
         },
         "/ObjBorderClr{16711680 Color} bind def\n0 255 div 0 255 div 255 255 div setrgbcolor\n2 "
         "setlinewidth\n"
         "0 255 div 0 255 div 255 255 div setrgbcolor\n0 500 moveto\n10 500 lineto\n10 490 lineto\nstroke\n"},
        {"angle arcs join the current point and end where the arc ends",
         [](CPsCanvas& c) {
             // The centre's y becomes 450, and an arc to 90 degrees with radius 10 ends at 450 +
             // 10 = 460, where the closing moveto leaves the current point.
             const POINT centre{50, 50};
             c.DrawAngleArc(&centre, 10, 0, 90);
         },
         "50 450 10 0 90 arc\nstroke\n50 460 moveto\n"},
        {"a transform runs inside gsave and grestore, in flipped space",
         [](CPsCanvas& c) {
             const XFORM shift{1, 0, 0, 1, 5, 7};
             c.SetTransform(&shift);
             // Cosine 0 and sine 1 map (x, y) to (-y, x). With Y = 500 - y on the page this reads
             // X' = Y - 500 and Y' = 500 - X, which is the matrix expected. The earlier transform
             // is closed first, so the two do not add up.
             c.SetRotation(0, 1);
             c.ResetTransform();
             // With no transform active a further reset writes nothing; a surplus grestore would
             // upset the graphics state stack.
             c.ResetTransform();
         },
         "gsave [1 0 0 1 5 -7] concat\ngrestore\ngsave [0 -1 1 0 -500 500] concat\ngrestore\n"},
        {"pages",
         [](CPsCanvas& c) {
             c.StartPage(3);
             c.EndPage();
         },
         "%%Page: 3 3\nshowpage\n"},
    };
    for (const Golden& g : cases) {
        EXPECT_EQ(drawn(g.draw), g.expected) << g.what;
    }
}

TEST(PsSurface, ArcsRunFromTheEndPointInSegmentsOfAtMostAQuarter) {
    // The box is a circle around (50, 50), so `right` and `top` lie a quarter turn apart.
    const CanvasRect box{0, 0, 100, 100};
    const POINT right{100, 50}, top{50, 0};
    // The counts come to one curve per 45 degrees: 8 for the full turn, 2 for a quarter, 6 for
    // three quarters. Equal start and end points mean the whole ellipse, not an empty arc. The
    // path begins at the end point, so {right, top} starts at the top, y 500.
    struct Case {
        POINT start, end;
        int segments;
        const char* first;
    } cases[] = {
        {right, right, 8, "100 450 moveto\n"},  // a full ellipse
        {right, top, 2, "50 500 moveto\n"},     // a quarter: counter-clockwise on the page from the start
        {top, right, 6, "100 450 moveto\n"},    // three quarters
    };
    for (const Case& c : cases) {
        const std::string out = drawn([&](CPsCanvas& canvas) { canvas.DrawArc(&box, &c.start, &c.end); });
        EXPECT_EQ(count_Of(out, "curveto"), c.segments) << out;
        // rfind with position 0 can match only at the very beginning, so this tests a prefix.
        EXPECT_EQ(out.rfind(c.first, 0), 0u) << out;
        EXPECT_EQ(out.substr(out.size() - 7), "stroke\n");
    }
}

TEST(PsSurface, IsAColourPrinterNeverInDraft) {
    // The text drawn is ignored; the checks run inside the callback while the surface exists.
    drawn([](CPsCanvas& c) {
        c.SetDraft(true);
        EXPECT_TRUE(c.IsPrinter());
        EXPECT_TRUE(c.IsColor());
        EXPECT_FALSE(c.IsDraft());
        EXPECT_TRUE(c.UseColor(false));
        EXPECT_FALSE(c.UseColor(true));
    });
}

TEST(PsAscii85, EncodesGroupsLinesAndTheEnd) {
    // Zero bytes need the string constructors that take a length. The single byte ff is padded to
    // ff000000, whose first two base-85 digits are both 81, written as 'r'; one byte yields two
    // characters.
    struct Case {
        std::string bytes;
        std::string expected;
    } cases[] = {
        {std::string(4, '\0'), "z\n~>\n"},
        {std::string("\0\0\0\1", 4), "!!!!\"\n~>\n"},
        {"\xff", "rr\n~>\n"},
        {"", "\n~>\n"},
        {std::string("\0\0\0\0\0", 5), "z!!\n~>\n"},  // no z for the short last group
    };
    for (const Case& c : cases)
        EXPECT_EQ(encode_Ascii85(c.bytes), c.expected);
    // 130 bytes: 32 groups of five characters and three for the last two bytes, 163 in lines of 63.
    const std::string encoded = encode_Ascii85(std::string(130, 'a'));
    // The 2 are the breaks between three lines and the 4 are the closing "\n~>\n", 169 in all; the
    // last line holds 163 - 2 * 63 = 37.
    EXPECT_EQ(encoded.size(), 163u + 2 + 4);
    const std::size_t first = encoded.find('\n'), second = encoded.find('\n', first + 1);
    EXPECT_EQ(first, 63u);
    EXPECT_EQ(second - first - 1, 63u);
    EXPECT_EQ(encoded.find('\n', second + 1) - second - 1, 37u);
}

TEST(PsAscii85, DecodesBackThroughGhostscript) {
    TAV_NEED_TOOLS("gs");
    std::string bytes;
    // The bytes include zeros and values above 127; 1000 of them fill 250 groups exactly.
    for (int i = 0; i < 1000; ++i)
        bytes += static_cast<char>(i % 7 == 0 ? 0 : (i * 37) & 0xFF);
    tavtest::TempFolder folder;
    // currentfile reads on from where the program text stops, so the encoded data must follow
    // directly behind the loop. Each decoded byte is printed as a number on its own line.
    const std::string program =
        "/s currentfile /ASCII85Decode filter def\n{ s read not { exit } if = } loop\n" +
        encode_Ascii85(bytes);
    const std::string path = folder.file("decode.ps", program);
    const std::string out = pstest::run("gs -q -dSAFER -dBATCH -dNODISPLAY '" + path + "'");
    std::string expected;
    // The cast keeps bytes above 127 from being printed as negative numbers where char is signed.
    for (const char c : bytes)
        expected += std::to_string(static_cast<unsigned char>(c)) + "\n";
    EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace TavGraph
