// PostScript documents: the page settings of plain numbers, the DSC header and page setup from a printer's
// geometry, the one-page printer surface, and PDF of the paper's size made from a document.
#include <gtest/gtest.h>

#include <string>

#include "TavCore/postscript/CPsDocCanvas.h"
#include "TavCore/postscript/tests/ps_fixture.h"

namespace TavGraph {
namespace {

// Draws small pages through printer settings and canvases, then judges the result as text, with
// Ghostscript, and as PDF. The geometry given to CSimplexPrinter reappears in the DSC comments,
// converted from device units to points and measured from the bottom edge. Canvases live in an
// inner block and are finished before their file is read back. Text checks come ahead of the tool
// checks where the output can be judged without a tool.
TEST(PsSimplexPrinter, TurnsPaperAndPrintableAreaForLandscape) {
    // In landscape, width and height change places and the old bottom margin becomes the left
    // offset: 500 - 20 - 200 = 280. The old left margin of 10 becomes the top offset.
    struct Case {
        bool landscape;
        SIZE printable, paper, offset;
    } cases[] = {
        {false, {300, 200}, {400, 500}, {10, 20}},
        {true, {200, 300}, {500, 400}, {280, 10}},
    };
    for (const Case& c : cases) {
        CSimplexPrinter printer({10, 20, 300, 200}, {0, 0, 400, 500}, {300, 300}, c.landscape);
        SIZE printable{}, paper{}, offset{}, resolution{};
        printer.get_PrintableSize(printable);
        printer.get_PaperSize(paper);
        printer.get_PrintableOffset(offset);
        printer.get_Resolution(resolution);
        EXPECT_EQ(printable.cx, c.printable.cx);
        EXPECT_EQ(printable.cy, c.printable.cy);
        EXPECT_EQ(paper.cx, c.paper.cx);
        EXPECT_EQ(paper.cy, c.paper.cy);
        EXPECT_EQ(offset.cx, c.offset.cx);
        EXPECT_EQ(offset.cy, c.offset.cy);
        // Both axes have 300, so one expected number serves both orientations.
        EXPECT_EQ(resolution.cx, 300);
        EXPECT_EQ(printer.get_Name(), u"SimplexPrinter");
    }
}

class PsDocument : public testing::Test {
protected:
    // Writes `pages` pages with a frame and a label each and returns the file's text; finish's
    // answer goes to *ok when a pointer is given.
    std::string document(CPageSettings& settings, int pages, bool* ok = nullptr) {
        {
            // The inner block ends the canvas's life before folder_.read opens the same file.
            CPsDocCanvas doc(folder_.wide("doc.ps").c_str(), &settings, nullptr);
            doc.SelectPen(doc.FindPen(3, RGB(200, 0, 0), 0));
            for (int page = 1; page <= pages; ++page) {
                doc.StartPage(page);
                const CanvasRect r{100, 100, 1000, 500};
                doc.DrawFrame(&r);
                doc.SelectFont(doc.FindFont(u"DejaVu Sans", 60, 0, 0, 0));
                // One character is added to '0', so the page number must stay between 1 and 9.
                const std::u16string label =
                    u"Seite " + std::u16string(1, static_cast<char16_t>(u'0' + page));
                doc.TextOut(label.c_str(), -1, &r);
                doc.EndPage();
            }
            const bool done = doc.finish();
            if (ok) *ok = done;
        }
        return folder_.read("doc.ps");
    }
    tavtest::TempFolder folder_;
};

TEST_F(PsDocument, WritesTheHeaderAndPageSetupInPointsOfThePaper) {
    // At 300 dpi a unit is 0.24 points. The paper gives 595.2 by 841.9, written as 595 and 841;
    // the printable right edge gives 2430 * 0.24 = 583.2 and the top (3508 - 50) * 0.24 = 829.9,
    // both cut to whole points.
    CSimplexPrinter a4({50, 50, 2380, 3408}, {0, 0, 2480, 3508}, {300, 300}, false);
    bool ok = false;
    const std::string ps = document(a4, 2, &ok);
    ASSERT_TRUE(ok);
    const char* expected[] = {
        "%!PS-Adobe-3.0\n",
        "%%Title: (SimplexPrinter)\n",
        "%%BoundingBox: 12 12 583 829\n%%Pages: (atend)\n%%Orientation: Portrait\n",
        "%%DocumentMedia: Plain 595 841 0 ()\n",
        "%%PageBoundingBox: 12 12 583 829\n",
        "[{%%BeginFeature: *Resolution 300dpi\n<</HWResolution [300 300]\n",
        "<</PageSize[595 841]/ImagingBBox null>>setpagedevice\n",
        "%%Page: 1 1\n%%BeginPageSetup\n/pgsave save def\n%%EndPageSetup\n72 300 div 72 300 div scale\n50 50 "
        "translate\n",
        "pgsave restore\nshowpage\n%%Page: 2 2\n",
        "%%Pages: 2\n%%EOF\n",
    };
    // Each piece is searched from the start of the text, so order is checked only inside a piece,
    // such as the end of page 1 followed by page 2.
    for (const char* text : expected)
        EXPECT_NE(ps.find(text), std::string::npos) << text;
    TAV_NEED_TOOLS("gs");
    EXPECT_EQ(pstest::gs_Errors(folder_.path("doc.ps")), "");
}

TEST_F(PsDocument, WithoutResolutionWritesDeviceUnitsAndNoScale) {
    // With a resolution of zero the units pass through unchanged. The box's lower edge is 800 -
    // 700 = 100, since the printable area touches the paper's top.
    CSimplexPrinter plain({0, 0, 500, 700}, {0, 0, 600, 800}, {0, 0}, false);
    const std::string ps = document(plain, 1);
    EXPECT_NE(ps.find("%%BoundingBox: 0 100 500 800\n"), std::string::npos);
    EXPECT_NE(ps.find("*Resolution unknown\n<<\n"), std::string::npos);
    EXPECT_NE(ps.find("<</PageSize[600 800]"), std::string::npos);
    EXPECT_EQ(ps.find(" div scale\n"), std::string::npos);
}

TEST_F(PsDocument, APrinterPageScalesTheSourceOntoThePage) {
    {
        // The 4000 by 2000 source is fitted onto a 2000 by 1000 page, which gives the factors
        // 2000/4000 and 1000/2000 looked for below.
        CPsPrinterCanvas page(folder_.wide("page.ps").c_str(), {0, 0, 2000, 1000}, {0, 0, 2100, 1100},
                              {0, 0, 4000, 2000}, {300, 300}, false, nullptr);
        const CanvasRect r{0, 0, 4000, 2000};
        page.FillRectColor(RGB(0, 128, 0), &r);
        EXPECT_TRUE(page.finish());
    }
    const std::string ps = folder_.read("page.ps");
    // The position is kept so that the rectangle is searched only behind the scale that applies to
    // it.
    const std::size_t scale = ps.find("2000 4000 div 1000 2000 div scale\n");
    ASSERT_NE(scale, std::string::npos);
    // The source's coordinates: its bottom edge is the page's origin.
    EXPECT_NE(ps.find("0 0 4000 2000 rectfill\n", scale), std::string::npos);
    // The test starts no page itself, yet the finished document counts one.
    EXPECT_NE(ps.find("%%Pages: 1\n"), std::string::npos);
    if (tavtest::judge_Present("gs")) {
        EXPECT_EQ(pstest::gs_Errors(folder_.path("page.ps")), "");
    }
}

TEST_F(PsDocument, PdfHasThePaperSizeAndEveryPage) {
    TAV_NEED_TOOLS("gs", "pdfinfo");
    CSimplexPrinter a4({50, 50, 2380, 3408}, {0, 0, 2480, 3508}, {300, 300}, false);
    {
        CPdfCanvas pdf(folder_.wide("doc.pdf").c_str(), &a4, nullptr);
        for (int page = 1; page <= 3; ++page) {
            pdf.StartPage(page);
            pdf.SelectFont(pdf.FindFont(u"DejaVu Sans", 80, 0, 0, 0));
            const CanvasRect r{100, 100, 1200, 100};
            // Page 2 has words of its own, so finding them later proves that the middle page kept
            // its text.
            pdf.TextOut(page == 2 ? u"Zweite Seite" : u"Seite", -1, &r);
            pdf.EndPage();
        }
        EXPECT_TRUE(pdf.finish());
    }
    const std::string info = pstest::run("pdfinfo '" + folder_.path("doc.pdf") + "'");
    EXPECT_EQ(pstest::pdf_Pages(info), 3) << info;
    // 2480 units at 300 dpi are 595.2 points; only the whole part is compared.
    EXPECT_NE(info.find("595."), std::string::npos) << info;
    const std::string words = pstest::run("pdftotext '" + folder_.path("doc.pdf") + "' -");
    EXPECT_NE(words.find("Zweite Seite"), std::string::npos) << words;
}

}  // namespace
}  // namespace TavGraph
