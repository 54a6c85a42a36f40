// The SVG and VRML writers: their elements and bytes, the connectors and boxes SVG keeps, pictures beside the
// document, and the target path of the VRML scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "TavCore/canvas/files/CSvgCanvas.h"
#include "TavCore/canvas/files/CVrmlCanvas.h"
#include "TavCore/record/images/CImage.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace TavGraph {
namespace {

using tavtest::has_Tool;

// Each test gets its own folder. svg() draws into chart.svg there and returns the file's text; the
// file stays in place for tools that read it afterwards.
class FileCanvas : public testing::Test {
protected:
    std::string svg(const std::function<void(CSvgCanvas&)>& draw,
                    const CanvasRect& extent = {0, 0, 200, 100}) {
        {
            // The block destroys the surface before the file is read, so that the text is
            // complete, closing tags included.
            CSvgCanvas canvas(folder_.wide("chart.svg").c_str(), extent);
            // Starting state for each drawing: shadow 20, black pen of width 1, white brush. A
            // drawing that needs something else sets it itself.
            canvas.SetShadowOffset(20);
            canvas.SelectPen(canvas.FindPen(1, RGB(0, 0, 0), 0));
            canvas.SelectBrush(canvas.FindBrush(RGB(255, 255, 255)));
            draw(canvas);
        }
        return folder_.read("chart.svg");
    }
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    tavtest::TempFolder folder_;
};

// CanvasRect holds x, y, width and height. With the shadow at 20 the box at 10, 20 first gets a
// grey copy at 30, 40, and the box is written after it so that it lies on top. With the shadow at
// 0 shapes come alone. The oval of 31 by 21 has its halves cut to whole numbers: 15 and 10.
TEST_F(FileCanvas, SvgRectanglesEllipsesAndColours) {
    const std::string doc = svg([](CSvgCanvas& c) {
        const CanvasRect box{10, 20, 30, 40};
        c.DrawRectangle(&box);
        c.SetShadowOffset(0);
        const CanvasRect oval{0, 0, 31, 21};
        c.SelectBrush(c.FindBrush(RGB(255, 0, 0)));
        c.DrawEllipse(&oval);
        c.SelectBrush(c.FindBrush(RGB(0, 0, 255)));
        c.DrawRectangle(&box);
    });
    EXPECT_NE(doc.find("<?xml version=\"1.0\" encoding=\"UTF-8\""), std::string::npos) << doc;
    EXPECT_NE(doc.find("viewBox=\"0 0 200 100\""), std::string::npos);
    EXPECT_NE(
        doc.find(
            "<rect fill=\"#C0C0C0\" stroke=\"none\" x=\"30\" y=\"40\" width=\"30\" height=\"40\"/>"
            "<rect fill=\"#FFFFFF\" stroke=\"#000000\" stroke-width=\"1\" x=\"10\" y=\"20\" width=\"30\" "
            "height=\"40\"/>"),
        std::string::npos)
        << doc;
    EXPECT_NE(
        doc.find(
            "<ellipse fill=\"#FF0000\" stroke=\"#000000\" stroke-width=\"1\" cx=\"15\" cy=\"10\" rx=\"15\" "
            "ry=\"10\"/>"),
        std::string::npos)
        << doc;
    EXPECT_NE(doc.find("fill=\"#0000FF\""), std::string::npos);
    EXPECT_EQ(count(doc, "<ellipse"), 1);
}

// The font's ascent on the surface: SVG places text by its baseline, the surfaces by the cell's top.
int ascent_Of(CSvgCanvas& c) {
    // The metrics are those of the font selected in the context, so SelectFont has to come first.
    TEXTMETRICW tm{};
    GetTextMetricsW(c.GetDC(), &tm);
    return tm.tmAscent;
}

TEST_F(FileCanvas, SvgTextCarriesTheFontStyle) {
    int ascent = 0;
    const std::string doc = svg([&ascent](CSvgCanvas& c) {
        // Style bits 1 and 4 come out as bold and underlined. No slant is asked for, hence the
        // check that font-style is absent.
        c.SelectFont(c.FindFont(u"Arial", 12, 1 | 4, RGB(0, 128, 0), 0));
        ascent = ascent_Of(c);
        const CanvasRect at{5, 6, 70, 14};
        c.TextOut(u"Anna & Otto", 11, &at);
        // A text turned a quarter turns about its point and runs along the rectangle's height.
        c.SelectFont(c.FindFont(u"Arial", 12, 0, RGB(0, 0, 0), 900));
        const CanvasRect up{20, 90, 14, 60};
        c.TextOut(u"Otto", 4, &up);
    });
    // The expected positions are built from this ascent, so a measure of 0 must not slip through.
    EXPECT_GT(ascent, 6);
    EXPECT_NE(
        doc.find(
            "<text x=\"5\" y=\"" + std::to_string(6 + ascent) +
            "\" textLength=\"70\" font-family=\"Arial\" font-size=\"12\" "
            "fill=\"#008000\" font-weight=\"bold\" text-decoration=\"underline\">Anna &amp; Otto</text>"),
        std::string::npos)
        << doc;
    EXPECT_NE(doc.find("transform=\"rotate(-90 20 90)\" textLength=\"60\""), std::string::npos) << doc;
    EXPECT_EQ(doc.find("font-style"), std::string::npos);
}

// Tabbed text goes out line by line as TextOut writes it: the first line at the font's origin in the
// rectangle, a run of line ends one step down, the units of a line (a tab too) as they are.
TEST_F(FileCanvas, SvgTabbedTextWritesEachLineAtTheFontsOrigin) {
    int ascent = 0;
    const std::string doc = svg([&ascent](CSvgCanvas& c) {
        c.SelectFont(c.FindFont(u"Arial", 12, 0, RGB(0, 0, 0), 0));
        ascent = ascent_Of(c);
        const CanvasRect at{5, 6, 70, 40};
        c.DrawTabbedText(u"Anna\r\n\r\nOtto\tX", -1, &at);
        // Without a text or a rectangle nothing is written, so the count stays at the two lines
        // above.
        c.DrawTabbedText(nullptr, -1, &at);
        c.DrawTabbedText(u"none", -1, nullptr);
    });
    EXPECT_EQ(count(doc, "<text "), 2) << doc;
    const std::string first = "<text x=\"5\" y=\"" + std::to_string(6 + ascent) + "\"";
    EXPECT_NE(doc.find(first + " textLength="), std::string::npos) << doc;
    EXPECT_NE(doc.find(">Anna</text>"), std::string::npos) << doc;
    EXPECT_NE(doc.find(">Otto\tX</text>"), std::string::npos) << doc;
    EXPECT_EQ(count(doc, first), 1) << doc;
}

// A transform groups what is drawn under it (the fan charts turn their boxes so); a reset or the next
// transform ends the group, identity opens none.
TEST_F(FileCanvas, SvgTransformsGroupWhatIsDrawnUnderThem) {
    const std::string doc = svg([](CSvgCanvas& c) {
        // GDI takes a world transform only in the advanced graphics mode, so this comes first.
        c.SetAdvancedMode(true);
        const XFORM turn{0, 1, -1, 0, 100, 0};
        c.SetTransform(&turn);
        const CanvasRect box{10, 20, 30, 40};
        c.FillRectColor(RGB(1, 1, 1), &box);
        // This is the identity: it ends the group around the first box, and the second box stands
        // outside of any.
        c.SetRotation(1, 0);
        c.FillRectColor(RGB(2, 2, 2), &box);
        c.SetTransform(&turn);
        c.FillRectColor(RGB(3, 3, 3), &box);
        c.ResetTransform();
        c.FillRectColor(RGB(4, 4, 4), &box);
    });
    const std::string group = "<g transform=\"matrix(0 1 -1 0 100 0)\"><rect fill=\"#";
    EXPECT_NE(doc.find(group + "010101\" stroke=\"none\" x=\"10\" y=\"20\" width=\"30\" height=\"40\"/></g>"
                               "<rect fill=\"#020202\""),
              std::string::npos)
        << doc;
    // Two groups for four boxes: the first and the third are turned, the second and the fourth are
    // not.
    EXPECT_EQ(count(doc, "<g transform="), 2) << doc;
    EXPECT_NE(doc.find("</g><rect fill=\"#040404\""), std::string::npos) << doc;
    TAV_NEED_TOOLS("xmllint");
    // xmllint exits with 0 only for well-formed XML, so a group left open would fail here.
    EXPECT_EQ(tavtest::run_System(("xmllint --noout " + folder_.path("chart.svg")).c_str()), 0);
}

// Connectors, frames, fills, curved boxes and DrawText lines reach the document.
TEST_F(FileCanvas, SvgKeepsLinesFramesAndCurvedBoxes) {
    const std::string doc = svg([](CSvgCanvas& c) {
        // Connectors bend halfway: the elbow turns at x 50, and the curve's control points lie at
        // y 25.
        const POINT a{0, 0}, b{100, 50};
        c.DrawElbowH(&a, &b);
        c.DrawCurveV(&a, &b);
        c.DrawLineV(&a, &b);
        c.DrawDoubleElbowH(&a, &b);
        const CanvasRect box{10, 10, 80, 40};
        c.DrawFrame(&box);
        c.FillRectColor(RGB(1, 2, 3), &box);
        c.DrawRoundRect(&box);
        c.DrawWave(&box);
        c.DrawConcave(&box);
        const POINT tri[3] = {{0, 0}, {10, 0}, {5, 8}};
        c.DrawPolygon(tri, 3);
        c.SelectFont(c.FindFont(u"Arial", 12, 0, 0, 0));
        c.DrawText(u"Anna\nOtto", -1, &box);
    });
    EXPECT_NE(doc.find("d=\"M0 0 L50 0 L50 50 L100 50\""), std::string::npos) << doc;
    EXPECT_NE(doc.find("d=\"M0 0 C0 25 100 25 100 50\""), std::string::npos) << doc;
    EXPECT_NE(doc.find("x1=\"0\" y1=\"0\" x2=\"100\" y2=\"50\""), std::string::npos);
    EXPECT_NE(doc.find("d=\"M10 10 L90 10 L90 50 L10 50 L10 10\""), std::string::npos);
    EXPECT_NE(doc.find("fill=\"#010203\""), std::string::npos);
    EXPECT_NE(doc.find("rx=\"50\" ry=\"50\""), std::string::npos);
    // In drawing order: elbow and curve, double elbow, frame, wave, concave box, triangle. The
    // straight line and the rounded box are other elements and add none.
    EXPECT_EQ(count(doc, "<path"), 2 + 2 + 1 + 2 + 2 + 1);
    EXPECT_NE(doc.find(">Anna</text>"), std::string::npos);
    EXPECT_NE(doc.find(">Otto</text>"), std::string::npos);
    TAV_NEED_TOOLS("xmllint");
    EXPECT_EQ(tavtest::run_System(("xmllint --noout " + folder_.path("chart.svg")).c_str()), 0);
}

TEST_F(FileCanvas, SvgPicturesGoBesideTheDocument) {
    TAV_NEED_TOOLS("convert");
    const std::string jpeg = folder_.path("photo.jpg");
    ASSERT_EQ(tavtest::run_System(("convert -size 40x30 gradient:red-blue " + jpeg).c_str()), 0);
    CImage image;
    ASSERT_TRUE(image.load(text::from_Utf8(jpeg).c_str()));
    const std::string doc = svg([&](CSvgCanvas& c) {
        // The same image three times makes three files, img000 to img002; the refused null image
        // uses no number, so img003 must not exist.
        for (int i = 0; i < 3; ++i) {
            const CanvasRect at{10 * i, 0, 40, 30};
            EXPECT_TRUE(c.DrawImageData(&image, &at));
        }
        EXPECT_FALSE(c.DrawImageData(nullptr, nullptr));
    });
    EXPECT_TRUE(std::filesystem::exists(folder_.path("images/img002.jpg")));
    EXPECT_FALSE(std::filesystem::exists(folder_.path("images/img003.jpg")));
    EXPECT_EQ(count(doc, "<image "), 3);
    EXPECT_NE(doc.find("xlink:href=\"images/img002.jpg\""), std::string::npos) << doc;
    if (tavtest::judge_Present("identify")) {
        EXPECT_EQ(
            tavtest::run_System(("identify " + folder_.path("images/img001.jpg") + " >/dev/null").c_str()),
            0);
    }
}

std::string vrml(const std::filesystem::path& path, const std::function<void(CVrmlCanvas&)>& draw) {
    {
        CVrmlCanvas canvas(text::from_Utf8(path.string()).c_str());
        draw(canvas);
    }
    // Read as bytes, since a text mode could turn the CR LF line ends under test into plain LF.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The transform opened at the end takes the shapes, and each scene closes it with ]}.
constexpr const char* kHeader =
    "#VRML V2.0 utf8\r\nViewpoint { position 0 0 20000 description \"Default\"}\r\nTransform { children [";

TEST_F(FileCanvas, VrmlScenesGoToTheGivenPathWithCrLf) {
    const auto path = std::filesystem::path(folder_.path("scene.wrl"));
    const auto cwd = std::filesystem::current_path();
    // The current folder is moved so that a stray test.wrl would be seen here and not left
    // elsewhere; it is set back below for later tests.
    std::filesystem::current_path(folder_.path());
    EXPECT_EQ(vrml(path,
                   [](CVrmlCanvas& c) {
                       const POINT a{0, 0}, b{10, 10};
                       // Elbows and frames leave no trace in a scene, so header and closing follow
                       // each other directly.
                       c.DrawElbowH(&a, &b);
                       const CanvasRect r{0, 0, 5, 5};
                       c.DrawFrame(&r);
                   }),
              std::string(kHeader) + "]}");
    EXPECT_FALSE(std::filesystem::exists("test.wrl"));
    std::filesystem::current_path(cwd);

    // VRML places a box by its centre: 100 + 100 / 2 = 150 and 50 + 50 / 2 = 75.
    const std::string box =
        "Transform {\r\ntranslation 150 75 0\r\nchildren [\r\nShape {\r\n\tgeometry Box { size 100 50 "
        "100}\r\n  "
        "appearance Appearance {  material Material { diffuseColor 1 0 0 } }}\r\n]}\r\n";
    EXPECT_EQ(vrml(path,
                   [](CVrmlCanvas& c) {
                       const CanvasRect r{100, 50, 100, 50};
                       c.DrawRectangle(&r);
                   }),
              std::string(kHeader) + box + "]}");
    const std::string odd = vrml(path, [](CVrmlCanvas& c) {
        // Halves are cut to whole numbers: 7 / 2 = 3 and 3 / 2 = 1.
        const CanvasRect r{0, 0, 7, 3};
        c.DrawRectangle(&r);
    });
    EXPECT_NE(odd.find("translation 3 1 0\r\n"), std::string::npos);
    const std::string shapes = vrml(path, [](CVrmlCanvas& c) {
        const CanvasRect r{10, 20, 30, 40};
        c.DrawEllipse(&r);
        c.DrawRoundRect(&r);
    });
    // The line end in the search text skips the transform of the header, which goes on with
    // children on the same line.
    const auto first = shapes.find("Transform {\r\n"), second = shapes.find("Transform {\r\n", first + 1);
    ASSERT_NE(second, std::string::npos);
    // Ellipse and rounded box give the same bytes; the 2 takes off the closing ]} after the
    // second.
    EXPECT_EQ(shapes.substr(first, second - first), shapes.substr(second, shapes.size() - 2 - second));

    // A path that cannot be written makes the surface draw nothing.
    CVrmlCanvas nowhere(folder_.wide("missing/scene.wrl").c_str());
    EXPECT_FALSE(nowhere.is_Open());
    const CanvasRect r{0, 0, 1, 1};
    nowhere.DrawRectangle(&r);
}

}  // namespace
}  // namespace TavGraph
