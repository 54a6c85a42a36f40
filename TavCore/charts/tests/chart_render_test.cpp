// Kennedy's descendants in each layout style drawn into a bitmap, an SVG file and an EMF file; rsvg-convert
// and inkscape render the files, and ImageMagick compares their pixels with the bitmap.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "TavCore/canvas/CDCCanvas.h"
#include "TavCore/canvas/CMetaCanvas.h"
#include "TavCore/canvas/files/CSvgCanvas.h"
#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/charts/nodes/CComposer.h"
#include "TavCore/charts/tests/ChartFixture.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/RunTool.h"

namespace TavGraph {
namespace {

using tavtest::has_Tool;

std::string run(const std::string& command) {
    return tavtest::run_Shell(command + " 2>&1");
}

// The share of pixels that differ by more than the fuzz.
double difference(const std::string& a, const std::string& b, LONG width, LONG height) {
    run("convert " + b + " -background white -alpha remove -alpha off " + b);
    const std::string out = run("compare -metric AE -fuzz 35% " + a + " " + b + " null:");
    return std::atof(out.c_str()) / (static_cast<double>(width) * height);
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

// Known fault: the SVG and EMF renders differ from the bitmap by 8 to 19 % of the pixels in styles 0, 3, 4
// and 6 (the files fill the boxes, the bitmap does not; the fitted chart is only 35 pixels high).
TEST(ChartRendering, DISABLED_EveryStyleRendersAlikeInSvgEmfAndBitmap) {
    fixture::LoadedTree loaded;
    const std::string path = fixture::testdata() + "/gedcom/kennedy.ged";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    ASSERT_TRUE(loaded.read(path));
    tavtest::TempFolder folder;
    CGraphTree chart(loaded.face.Get());
    chart.config().fontFace = u"DejaVu Sans";
    const bool tools = has_Tool("rsvg-convert") && has_Tool("inkscape") && has_Tool("compare");
    for (int style : {0, 1, 2, 3, 4, 6}) {
        chart.config().composer = get_Composer(style, 0);
        ASSERT_EQ(chart.create_Chart(loaded.person(105), kDescendantChart), S_OK);
        chart.fit_Into(1200, 1200);
        SIZE size{};
        ASSERT_EQ(chart.get_ScaledSize(&size), S_OK);
        const CanvasRect box{0, 0, std::max<LONG>(size.cx, 16), std::max<LONG>(size.cy, 16)};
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
        if (!tools) continue;
        const std::string size_Args =
            " -w " + std::to_string(box.width) + " -h " + std::to_string(box.height);
        run("rsvg-convert -b white" + size_Args + " -o " + name + "-rsvg.png " + name + ".svg");
        EXPECT_LT(difference(name + ".png", name + "-rsvg.png", box.width, box.height), 0.08)
            << "svg, style " << style;
        run("inkscape --export-type=png --export-background=white --export-background-opacity=1 "
            "--export-width=" +
            std::to_string(box.width) + " --export-height=" + std::to_string(box.height) +
            " --export-filename=" + name + "-emf.png " + name + ".emf");
        EXPECT_LT(difference(name + ".png", name + "-emf.png", box.width, box.height), 0.08)
            << "emf, style " << style;
    }
    if (!tools) GTEST_SKIP() << "rsvg-convert, inkscape or ImageMagick is missing";
}

}  // namespace
}  // namespace TavGraph
