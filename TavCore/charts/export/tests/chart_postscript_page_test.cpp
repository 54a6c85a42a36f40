// The PostScript export's page as Ghostscript renders it: the size the file asks for, not the printer's
// default paper, with the drawing inside its margins.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "TavCore/charts/export/ChartExport.h"
#include "TavCore/charts/output/tests/ChartOutputFixture.h"
#include "TavCore/postscript/tests/ps_fixture.h"
#include "platform/testing/TempFolder.h"

namespace TavGraph {
namespace {

TEST(ChartPostScriptPage, GhostscriptRendersThePageTheFileAsksFor) {
    if (!pstest::has_Tool("gs") || !pstest::has_Tool("identify")) {
        ADD_FAILURE() << "gs or identify missing";
        return;
    }
    tavtest::TestRegistry registry;
    fixture::LoadedChart chart;
    if (!chart.open("kennedy.ged", 105)) GTEST_SKIP() << "no kennedy.ged";
    tavtest::TempFolder folder;
    const std::string ps = folder.path("chart.ps");
    ASSERT_EQ(static_cast<IExport*>(chart.chart.get())->Export(text::from_Utf8(ps).c_str(), 0, nullptr),
              S_OK);
    const std::string media = pstest::run("grep -a -m1 '^%%DocumentMedia' '" + ps + "'");
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(media.c_str(), "%%%%DocumentMedia: Plain %d %d", &width, &height), 2) << media;
    const std::string png = folder.path("page.png");
    int status = 0;
    const std::string errors = pstest::run(
        "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r36 -sOutputFile='" + png + "' '" + ps + "' 2>&1",
        &status);
    ASSERT_EQ(status, 0) << errors;
    EXPECT_EQ(errors, "");
    int rendered = 0, renderedHeight = 0;
    const std::string size = pstest::run("identify -format '%w %h' '" + png + "'");
    ASSERT_EQ(std::sscanf(size.c_str(), "%d %d", &rendered, &renderedHeight), 2) << size;
    // 36 dpi: half a point a pixel.
    EXPECT_NEAR(rendered, width / 2, 1) << media << " rendered " << size;
    EXPECT_NEAR(renderedHeight, height / 2, 1) << media << " rendered " << size;
    // The drawing keeps the 2 cm margins (28 pixels at 36 dpi) on all four sides; a line may reach a pixel
    // into one.
    int drawnWidth = 0, drawnHeight = 0, left = 0, top = 0;
    const std::string drawn = pstest::run("identify -format '%@' '" + png + "'");
    ASSERT_EQ(std::sscanf(drawn.c_str(), "%dx%d+%d+%d", &drawnWidth, &drawnHeight, &left, &top), 4) << drawn;
    EXPECT_GE(left, 27) << drawn;
    EXPECT_GE(top, 27) << drawn;
    EXPECT_GE(rendered - left - drawnWidth, 27) << drawn << " of " << size;
    EXPECT_GE(renderedHeight - top - drawnHeight, 27) << drawn << " of " << size;
}

}  // namespace
}  // namespace TavGraph
