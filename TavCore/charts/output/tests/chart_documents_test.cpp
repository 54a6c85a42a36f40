// Kennedy's and royal92's charts in the tree, partner-row and fan styles as EPS, PostScript and PDF, judged
// by Ghostscript, qpdf and poppler; one chart's PDF rendered by pdftoppm against our own bitmap of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TavCore/charts/output/ChartBitmap.h"
#include "TavCore/charts/output/tests/ChartOutputFixture.h"
#include "TavCore/postscript/CEpsCanvas.h"
#include "TavCore/postscript/DrawingOutput.h"
#include "TavCore/postscript/tests/ps_fixture.h"

namespace TavGraph {
namespace {

using pstest::has_Tool;
using pstest::run;

// One chart to export. The fixture hands file, start and style to the chart's open; case_Name
// builds the test's name from file and style, and name is looked for in the text of the finished
// PDF.
struct DocumentCase {
    const char* file;
    LONG start;
    int style;
    const char* name;  // a name on the chart
};

// GoogleTest takes letters, digits and underscores in a parameter's name, so the file name is cut
// at its first dot. The style number keeps the cases of one file apart, as two equal names would
// be refused: kennedy.ged with style 2 would become kennedy_style2.
std::string case_Name(const ::testing::TestParamInfo<DocumentCase>& info) {
    std::string file = info.param.file;
    return file.substr(0, file.find('.')) + "_style" + std::to_string(info.param.style);
}

// The search goes on one character after the last hit, so overlapping hits count too: "aa" is
// found twice in "aaa".
int count_Of(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class ChartDocuments : public ::testing::TestWithParam<DocumentCase> {
protected:
    // A skip or a failed assertion here keeps the test body from running, so the body can count on
    // an open chart and a filled extent_.
    void SetUp() override {
        TAV_NEED_TOOLS("gs", "pdfinfo", "pdffonts", "pdftotext");
        if (!chart_.open(GetParam().file, GetParam().start, GetParam().style))
            GTEST_SKIP() << "no " << GetParam().file;
        // The extent is the chart's scaled size from the origin. The three exports and the
        // expected page sizes all start from it, so they must agree on the aspect.
        SIZE drawn{};
        ASSERT_EQ(chart_.chart->get_ScaledSize(&drawn), S_OK);
        extent_ = CanvasRect{0, 0, drawn.cx, drawn.cy};
    }
    // The callback captures this, so it must not outlive the fixture. The exports call it with
    // their own canvas, and so the same drawing code serves all three formats.
    DrawInto draw() {
        return [this](ICanvas& canvas) { return chart_.chart->draw(&canvas, extent_); };
    }
    fixture::LoadedChart chart_;
    CanvasRect extent_{};
    tavtest::TempFolder folder_;
};

TEST_P(ChartDocuments, EpsPostScriptAndPdfAreClean) {
    const std::string eps = folder_.path("chart.eps"), ps = folder_.path("chart.ps"),
                      pdf = folder_.path("chart.pdf");
    ASSERT_TRUE(write_DrawingEps(text::from_Utf8(eps).c_str(), extent_, 0, nullptr, draw()));
    EXPECT_EQ(pstest::gs_Errors(eps), "");
    // The head of the file is enough, since the bounding box is looked for among the first
    // comments. The height comes from the canvas's own rule for a width of 512, so the check ties
    // the header to that rule and not to a fixed number.
    EXPECT_NE(run("head -c 4000 '" + eps + "'")
                  .find("%%BoundingBox: 0 0 512 " + std::to_string(CEpsCanvas::height_For(512, extent_))),
              std::string::npos);

    ASSERT_TRUE(
        print_DrawingToPs(text::from_Utf8(ps).c_str(), PsPrintLayout{}, extent_, false, nullptr, draw()));
    EXPECT_EQ(pstest::gs_Errors(ps), "");

    ASSERT_EQ(export_DrawingPdf(text::from_Utf8(pdf).c_str(), extent_, nullptr, draw()), S_OK);
    const std::string info = run("pdfinfo '" + pdf + "'");
    EXPECT_EQ(pstest::pdf_Pages(info), 1) << info;
    // The longer side of the page is 3250 points. A tall chart gets its width from the aspect,
    // rounded down: 1000 × 4000 gives 3250 * 1000 / 4000 = 812. The LL makes the product 64 bits
    // wide.
    const bool wide = extent_.width >= extent_.height;
    const int width = wide ? 3250 : static_cast<int>(3250LL * extent_.width / extent_.height);
    // The blank before the width keeps a longer number with the same last digits from matching, as
    // 1812 would for 812.
    EXPECT_NE(info.find(" " + std::to_string(width) + " x " +
                        std::to_string(CEpsCanvas::height_For(width, extent_)) + " pts"),
              std::string::npos)
        << info;
    const std::string fonts = run("pdffonts '" + pdf + "'");
    // pdffonts prints two heading lines and then one line per font, so five line ends mean three
    // fonts. Empty output gives -2 and fails the next check.
    const int rows = count_Of(fonts, "\n") - 2;
    EXPECT_GT(rows, 0) << fonts;
    EXPECT_EQ(count_Of(fonts, "Type 3"), rows) << fonts;
    EXPECT_EQ(count_Of(fonts, " yes no "), rows) << fonts;  // embedded, not subset
    // The name is found when the character codes of the embedded fonts lead back to readable text;
    // a page that merely looks right would not do. The dash sends the text to standard output.
    const std::string words = run("pdftotext '" + pdf + "' -");
    EXPECT_NE(words.find(GetParam().name), std::string::npos) << words.substr(0, 400);
    if (tavtest::judge_Present("qpdf")) {
        // The status starts as a failure, so a run that never sets it cannot pass. qpdf exits with
        // 0 when it has neither errors nor warnings.
        int status = 1;
        const std::string out = run("qpdf --check '" + pdf + "'", &status);
        EXPECT_EQ(status, 0) << out;
    }
}

// Two files in three styles each. The last field has to be text that the chart draws from that
// start person, not just a name somewhere in the file.
INSTANTIATE_TEST_SUITE_P(
    Files, ChartDocuments,
    ::testing::Values(DocumentCase{"kennedy.ged", 105, fixture::kTreeStyle, "Kennedy"},
                      DocumentCase{"kennedy.ged", 105, fixture::kPartnerRowStyle, "Kennedy"},
                      DocumentCase{"kennedy.ged", 105, fixture::kFanStyle, "Kennedy"},
                      DocumentCase{"royal92.ged", 1, fixture::kTreeStyle, "Victoria"},
                      DocumentCase{"royal92.ged", 1, fixture::kPartnerRowStyle, "Victoria"},
                      DocumentCase{"royal92.ged", 1, fixture::kFanStyle, "Victoria"}),
    case_Name);

// The PDF rendered by pdftoppm matches our own anti-aliased bitmap of the chart at the same size: two
// generations, so that names and frames keep a few pixels at 1200 pixels wide. A bitmap drawn two pixels
// too high (the chart shifted by the oversampled band start) differs in about 5.3 % of the pixels.
TEST(ChartDocumentRender, ThePdfLooksLikeOurBitmap) {
    TAV_NEED_TOOLS("pdftoppm", "compare", "identify");
    fixture::LoadedChart chart;
    if (!chart.open("kennedy.ged", 105)) GTEST_SKIP() << "no kennedy.ged";
    // open has already laid out a chart, so the new limit needs a second create_Chart. The size is
    // read after that, or it would belong to the larger chart.
    chart.chart->config().maxGenerations = 2;
    ASSERT_EQ(chart.chart->create_Chart(chart.loaded.person(105), kDescendantChart), S_OK);
    SIZE drawn{};
    ASSERT_EQ(chart.chart->get_ScaledSize(&drawn), S_OK);
    // With the margin that the bitmap export leaves round the chart.
    const LONG margin = scaled_ExportMargin(*chart.chart);
    // The margin counts on both sides: 1000 × 400 with a margin of 10 gives 1020 × 420.
    const CanvasRect extent{0, 0, drawn.cx + 2 * margin, drawn.cy + 2 * margin};
    tavtest::TempFolder folder;
    const std::string pdf = folder.path("chart.pdf"), ours = folder.path("ours.png");
    ASSERT_EQ(export_DrawingPdf(text::from_Utf8(pdf).c_str(), extent, nullptr,
                                [&](ICanvas& canvas) {
                                    // The shift must be a named local. An unnamed object would be
                                    // destroyed at the end of its own statement, before draw runs.
                                    const CMarginShift shifted(*chart.chart, margin);
                                    return chart.chart->draw(&canvas, extent);
                                }),
              S_OK);
    const int width = 1200;
    // The height is passed as 0 and read back from the written file, so that the PDF can be
    // rendered at just that size.
    ASSERT_TRUE(export_Bitmap(*chart.chart, text::from_Utf8(ours).c_str(), width, 0, true, false, nullptr));
    const std::string size = run("identify -format '%w %h' '" + ours + "'");
    // For "1200 640" the blank is at 4 and the number is read from 5. Empty output gives 0, which
    // the next assertion stops.
    const int height = std::atoi(size.c_str() + size.find(' ') + 1);
    ASSERT_GT(height, 0) << size;
    // Both sides are forced, because the comparison needs two pictures of equal size. With
    // -singlefile the output is theirs.png, without a page number.
    run("pdftoppm -png -singlefile -scale-to-x " + std::to_string(width) + " -scale-to-y " +
        std::to_string(height) + " '" + pdf + "' '" + folder.path("theirs") + "'");
    // AE counts the pixels that differ by more than the fuzz, so smoothing at the edges of letters
    // and lines is let through. At 1200 × 640 the limit of 0.05 is 38400 pixels, just under the
    // share that a shift of two pixels gives.
    const std::string out =
        run("compare -metric AE -fuzz 35% '" + ours + "' '" + folder.path("theirs.png") + "' null:");
    EXPECT_LT(std::atof(out.c_str()) / (static_cast<double>(width) * height), 0.05) << out;
}

}  // namespace
}  // namespace TavGraph
