// Kennedy's descendants in each layout style drawn into a bitmap, an SVG file and an EMF file; rsvg-convert
// and inkscape render the files, and ImageMagick compares their pixels with the bitmap.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TavCore/canvas/CDCCanvas.h"
#include "TavCore/canvas/CMetaCanvas.h"
#include "TavCore/canvas/files/CSvgCanvas.h"
#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/charts/nodes/CComposer.h"
#include "TavCore/charts/tests/ChartFixture.h"
#include "TavCore/charts/tests/CountingCanvas.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/RunTool.h"

namespace TavGraph {
namespace {

using tavtest::has_Tool;

std::string run(const std::string& command) {
    return tavtest::run_Shell(command + " 2>&1");
}

// The share of pixels whose grey value differs by more than a quarter once both images are blurred by a
// pixel: antialiasing of hairlines and tiny text stays below it, a box moved by a few pixels does not.
double difference(const std::string& a, const std::string& b) {
    const std::string out = run("convert " + a + " " + b +
                                " -background white -alpha remove -alpha off -blur 0x1 -compose difference "
                                "-composite -colorspace gray -threshold 25% -format '%[fx:mean]' info:");
    return std::atof(out.c_str());
}

void write_Png(CGraphTree& chart, const CanvasRect& box, const std::string& path) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), box.width, -box.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    {
        CDCCanvas canvas(dc, nullptr);
        canvas.FillRectColor(0xFFFFFF, &box);
        chart.draw(&canvas, box);
    }
    SelectObject(dc, old);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(bits), CAIRO_FORMAT_RGB24, box.width, box.height, box.width * 4);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// Records each box frame as the surface's transform puts it on the page: the bounding box of its corners.
class FrameRecorder : private testing::MemoryDC, public CDCCanvas {
public:
    FrameRecorder() : CDCCanvas(testing::MemoryDC::dc, nullptr) {}
    bool SetTransform(const XFORM* t) override {
        transform_ = *t;
        return CDCCanvas::SetTransform(t);
    }
    bool ResetTransform() override {
        transform_ = XFORM{1, 0, 0, 1, 0, 0};
        return CDCCanvas::ResetTransform();
    }
    void DrawRectangle(const CanvasRect* r) override { record(*r); }
    void DrawRoundRect(const CanvasRect* r) override { record(*r); }
    void DrawEllipse(const CanvasRect* r) override { record(*r); }
    void DrawWave(const CanvasRect* r) override { record(*r); }
    void DrawConcave(const CanvasRect* r) override { record(*r); }
    // A fan's line: from where it starts (the move before its arc) to where it ends (the line after it).
    void MoveTo(const POINT* p) override {
        position_ = *p;
        CDCCanvas::MoveTo(p);
    }
    void DrawAngleArc(const POINT* c, int radius, float start, float sweep) override {
        arcFrom_ = position_;
        inArc_ = true;
        CDCCanvas::DrawAngleArc(c, radius, start, sweep);
    }
    void LineTo(const POINT* p) override {
        if (inArc_) links.push_back({arcFrom_, *p});
        inArc_ = false;
        position_ = *p;
        CDCCanvas::LineTo(p);
    }

    std::vector<CanvasRect> frames;
    std::vector<std::pair<POINT, POINT>> links;

private:
    void record(const CanvasRect& r) {
        double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
        for (const POINT p : {POINT{r.x, r.y}, POINT{r.x + r.width, r.y}, POINT{r.x, r.y + r.height},
                              POINT{r.x + r.width, r.y + r.height}}) {
            const double x = p.x * transform_.eM11 + p.y * transform_.eM21 + transform_.eDx;
            const double y = p.x * transform_.eM12 + p.y * transform_.eM22 + transform_.eDy;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        const auto whole = [](double v) { return static_cast<LONG>(std::lround(v)); };
        frames.push_back(CanvasRect{whole(left), whole(top), whole(right - left), whole(bottom - top)});
    }
    XFORM transform_{1, 0, 0, 1, 0, 0};
    POINT position_{0, 0}, arcFrom_{0, 0};
    bool inArc_ = false;
};

// A fan box is turned onto its ring once: on the page it covers its drawn rectangle, the one hit testing
// uses, also when the chart is shifted (the fan's centre moves with it).
TEST(ChartRendering, FanBoxesLandOnTheirDrawnRectangles) {
    fixture::LoadedTree loaded;
    const std::string path = fixture::testdata() + "/gedcom/kennedy.ged";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    ASSERT_TRUE(loaded.read(path));
    CGraphTree chart(loaded.face.Get());
    chart.config().composer = get_Composer(6, 0);
    ASSERT_EQ(chart.create_Chart(loaded.person(105), kDescendantChart), S_OK);
    for (const POINT shift : {POINT{0, 0}, POINT{300, -120}}) {
        ASSERT_EQ(chart.set_Scale(1, 2), S_OK);
        ASSERT_EQ(chart.shift(shift.x, shift.y), S_OK);
        FrameRecorder canvas;
        ASSERT_TRUE(chart.draw(&canvas, CanvasRect{-100000, -100000, 200000, 200000}));
        int turned = 0;
        for (CGraphNode* node : chart.all_Nodes()) {
            if (!(node->box->state_Flags() & CChartNode::kAngleSet) || !node->box->object()) continue;
            if (node->box->angle() > 0.05f || node->box->angle() < -0.05f) ++turned;
            const CanvasRect& want = node->box->drawn_Rect();
            const bool found =
                std::any_of(canvas.frames.begin(), canvas.frames.end(), [&](const CanvasRect& r) {
                    return std::abs(r.x - want.x) <= 2 && std::abs(r.y - want.y) <= 2 &&
                           std::abs(r.width - want.width) <= 2 && std::abs(r.height - want.height) <= 2;
                });
            EXPECT_TRUE(found) << "box at " << want.x << "," << want.y << " shift " << shift.x;
        }
        EXPECT_GT(turned, 10);
        // One line a parent and child, from the parent's box to the child's, both as hit testing has them.
        const std::vector<CGraphNode*> nodes = chart.all_Nodes();
        std::size_t expected = 0;
        for (CGraphNode* node : nodes)
            for (CGraphNode* child : node->children)
                if (node->box->state_Flags() & child->box->state_Flags() & CChartNode::kAngleSet) ++expected;
        EXPECT_EQ(canvas.links.size(), expected);
        const auto on_ABox = [&](POINT p) {
            return std::any_of(nodes.begin(), nodes.end(), [p](CGraphNode* node) {
                const CanvasRect& r = node->box->drawn_Rect();
                return p.x >= r.x - 2 && p.x <= r.x + r.width + 2 && p.y >= r.y - 2 &&
                       p.y <= r.y + r.height + 2;
            });
        };
        for (const auto& [from, to] : canvas.links) {
            EXPECT_TRUE(on_ABox(from)) << "line from " << from.x << "," << from.y;
            EXPECT_TRUE(on_ABox(to)) << "line to " << to.x << "," << to.y;
        }
    }
}

// Every style draws the same boxes in a bitmap, an SVG file and an EMF file; the fan style turns each box
// onto its ring once, about a centre that moves with the chart.
TEST(ChartRendering, EveryStyleRendersAlikeInSvgEmfAndBitmap) {
    fixture::LoadedTree loaded;
    const std::string path = fixture::testdata() + "/gedcom/kennedy.ged";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    ASSERT_TRUE(loaded.read(path));
    tavtest::TempFolder folder;
    CGraphTree chart(loaded.face.Get());
    chart.config().fontFace = u"DejaVu Sans";
    const int styles[] = {0, 1, 2, 3, 4, 6};
    std::string svgRenders;
    std::string emfActions;
    std::vector<CanvasRect> boxes;
    for (int style : styles) {
        chart.config().composer = get_Composer(style, 0);
        ASSERT_EQ(chart.create_Chart(loaded.person(105), kDescendantChart), S_OK);
        // Each style at about 600,000 pixels: a wide chart fitted into 1200 × 1200 would have boxes of
        // a few pixels, where antialiasing alone tells the renders apart.
        SIZE whole{};
        ASSERT_EQ(chart.get_Size(&whole), S_OK);
        const double area = static_cast<double>(whole.cx) * static_cast<double>(whole.cy);
        ASSERT_EQ(chart.set_Scale(static_cast<int>(std::sqrt(0.6e6 / area) * 4096), 4096), S_OK);
        SIZE size{};
        ASSERT_EQ(chart.get_ScaledSize(&size), S_OK);
        const CanvasRect box{0, 0, std::max<LONG>(size.cx, 16), std::max<LONG>(size.cy, 16)};
        boxes.push_back(box);
        const std::string name = folder.path("style" + std::to_string(style));
        write_Png(chart, box, name + ".png");
        {
            com::ComPtr<CSvgCanvas> svg =
                com::make_object<CSvgCanvas>(text::from_Utf8(name + ".svg").c_str(), box);
            svg->FillRectColor(0xFFFFFF, &box);
            ASSERT_TRUE(chart.draw(svg.Get(), box));
            svg->finish_Document();
        }
        {
            CMetaCanvas emf(box, kEnhancedMetafile, text::from_Utf8(name + ".emf").c_str());
            emf.FillRectColor(0xFFFFFF, &box);
            ASSERT_TRUE(chart.draw(&emf, box));
        }
        ASSERT_GT(std::filesystem::file_size(name + ".emf"), 1000u);
        const std::string width = std::to_string(box.width);
        const std::string height = std::to_string(box.height);
        svgRenders += "rsvg-convert -b white -w " + width + " -h " + height + " -o " + name + "-rsvg.png " +
                      name + ".svg & ";
        emfActions += "file-open:" + name +
                      ".emf;export-type:png;export-background:white;"
                      "export-background-opacity:1;export-width:" +
                      width + ";export-height:" + height + ";export-filename:" + name +
                      "-emf.png;export-do;file-close;";
    }
    TAV_NEED_TOOLS("rsvg-convert", "inkscape", "compare");
    // One inkscape for every file, the SVG renders beside it.
    run(svgRenders + "inkscape --actions='" + emfActions + "'; wait");
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const std::string name = folder.path("style" + std::to_string(styles[i]));
        EXPECT_LT(difference(name + ".png", name + "-rsvg.png"), 0.04) << "svg, style " << styles[i];
        EXPECT_LT(difference(name + ".png", name + "-emf.png"), 0.04) << "emf, style " << styles[i];
    }
    // The measure sees a chart moved by three pixels.
    const std::string name = folder.path("style0");
    run("convert " + name + ".png -background white -virtual-pixel white -distort SRT '0,0 1 0 3,3' " + name +
        "-moved.png");
    EXPECT_GT(difference(name + ".png", name + "-moved.png"), 0.04);
}

}  // namespace
}  // namespace TavGraph
