// The chart as a picture: its size and fitted drawing, the thumbnail centred on the button face, the
// metafiles, and the PostScript surfaces of the surface factory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "TavCore/charts/output/CTile.h"
#include "TavCore/charts/output/ChartCanvases.h"
#include "TavCore/charts/output/ChartPicture.h"
#include "TavCore/charts/output/tests/ChartOutputFixture.h"
#include "TavCore/postscript/CPsDocCanvas.h"
#include "TavCore/postscript/tests/ps_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/syscolor.h"

namespace TavGraph {
namespace {

TEST(ChartPictureSizes, FollowTheScreenAndTheRectangle) {
    // The second argument is the height, and the width follows the aspect: 2000 * 768 / 1000 =
    // 1536.
    EXPECT_EQ(CChartPicture::size_For({2000, 1000}, 768).cx, 1536);
    EXPECT_EQ(CChartPicture::size_For({2000, 1000}, 768).cy, 768);
    // 200 × 100 into 1000 × 100: the scale 200 : 200, the chart fills the height.
    EXPECT_EQ(CChartPicture::fit_Numerator({200, 100}, {1000, 100}), 200);
    // Now the width is the limit: the scale 100 : 200 halves the chart to 100 × 50. The numerator
    // belongs over the picture's width.
    EXPECT_EQ(CChartPicture::fit_Numerator({200, 100}, {100, 1000}), 100);
    struct Case {
        SIZE picture, box, fitted;
    } cases[] = {
        {{1000, 4000}, {256, 256}, {64, 256}},  // tall: the height is kept
        {{4000, 1000}, {256, 256}, {256, 64}},  // wide: the width is kept
        {{500, 500}, {100, 50}, {50, 50}},
    };
    for (const Case& c : cases) {
        // The aspect is kept inside the box: for 1000 × 4000 in 256 × 256 the width is 1000 * 256
        // / 4000 = 64. In the last case the box's lower side decides.
        const SIZE f = CChartThumbnail::fit(c.picture, c.box);
        EXPECT_EQ(f.cx, c.fitted.cx) << c.picture.cx << "x" << c.picture.cy;
        EXPECT_EQ(f.cy, c.fitted.cy) << c.picture.cx << "x" << c.picture.cy;
    }
}

class ChartPictures : public ::testing::Test {
protected:
    void SetUp() override {
        if (!chart_.open("kennedy.ged", 105)) GTEST_SKIP() << "no kennedy.ged";
    }
    fixture::LoadedChart chart_;
    tavtest::TempFolder folder_;
};

// The colour of a bitmap's pixel.
COLORREF pixel(HBITMAP bitmap, int x, int y) {
    // GetPixel reads from a device context, so the bitmap is selected into one of its own. A
    // bitmap can be in one context at a time, so the caller must have taken it out of its own
    // first. The old object goes back before the context is deleted.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}

TEST_F(ChartPictures, TheFaceDrawsTheWholeChartAndKeepsTheScale) {
    com::ComPtr<CChartPicture> picture = com::make_object<CChartPicture>(*chart_.chart, nullptr);
    EXPECT_EQ(picture->is_Empty(), S_OK);
    int width = 0, height = 0, w8 = 0, h8 = 0;
    ASSERT_EQ(picture->get_Size(&width, &height), S_OK);
    ASSERT_EQ(picture->get_Dimensions(&w8, &h8), S_OK);
    // The dimensions are an eighth of the size, rounded down: 1003 gives 125.
    EXPECT_EQ(w8, width >> 3);
    EXPECT_EQ(h8, height >> 3);
    // The pointer starts as something other than null, to show that the refused call clears it.
    void* rows = &width;
    EXPECT_EQ(picture->get_Rows(&rows), E_NOTIMPL);
    EXPECT_EQ(rows, nullptr);

    // Drawing into a rectangle fits the chart to it, so the scale is read before and after. The
    // picture must leave the chart as it found it.
    int n = 0, d = 0;
    chart_.chart->get_Scale(&n, &d);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made for the screen's context: a fresh memory context holds a monochrome
    // bitmap, and one made to match it would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 400, 400);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, 400, 400};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(picture->draw(dc, &all), S_OK);
    // The bitmap has to leave this context before pixel() can select it below.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    int n2 = 0, d2 = 0;
    chart_.chart->get_Scale(&n2, &d2);
    // The scales are compared by cross products, so 1 : 2 and 2 : 4 count as equal.
    EXPECT_EQ(n2 * d, n * d2);
    // Something was drawn into the rectangle.
    bool drawn = false;
    // Every second pixel in both directions is looked at, up to the first that is not the white
    // filled in before.
    for (int y = 0; y < 400 && !drawn; y += 2)
        for (int x = 0; x < 400 && !drawn; x += 2)
            drawn = (pixel(bitmap, x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_TRUE(drawn);
    DeleteObject(bitmap);
}

TEST_F(ChartPictures, TheThumbnailIsCentredOnTheButtonFace) {
    com::ComPtr<CChartThumbnail> thumbnail =
        com::make_object<CChartThumbnail>(*chart_.chart, nullptr, nullptr);
    // Extract needs the size that GetLocation hands over, so before that call it has to fail.
    HBITMAP none = nullptr;
    EXPECT_EQ(thumbnail->Extract(&none), E_FAIL);
    const SIZE size{200, 200};
    ASSERT_EQ(thumbnail->GetLocation(nullptr, 0, nullptr, &size, 32, nullptr), S_OK);
    HBITMAP bitmap = nullptr;
    ASSERT_EQ(thumbnail->Extract(&bitmap), S_OK);
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 200);
    EXPECT_EQ(info.bmHeight, 200);
    // Kennedy's descendants are wide: the button face shows above and below the picture.
    EXPECT_EQ(pixel(bitmap, 100, 0) & 0xFFFFFF, GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
    EXPECT_EQ(pixel(bitmap, 100, 199) & 0xFFFFFF, GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
    DeleteObject(bitmap);
}

TEST_F(ChartPictures, MetafilesOfTheTwoFormats) {
    void* handle = nullptr;
    ASSERT_EQ(get_Metafile(*chart_.chart, &handle, 14, nullptr), S_OK);
    ASSERT_NE(handle, nullptr);
    // With no buffer the call returns the number of bytes needed, so a metafile without much
    // drawing in it would fail here. The handle belongs to the caller, who deletes it.
    EXPECT_GT(GetEnhMetaFileBits(static_cast<HENHMETAFILE>(handle), 0, nullptr), 1000u);
    DeleteEnhMetaFile(static_cast<HENHMETAFILE>(handle));
    // The variable still holds the deleted handle, so the refused format must also set it to null.
    EXPECT_EQ(get_Metafile(*chart_.chart, &handle, 5, nullptr), E_FAIL);
    EXPECT_EQ(handle, nullptr);
    com::ComPtr<IPicture> picture;
    EXPECT_EQ(create_EmfPicture(*chart_.chart, &picture, nullptr), S_OK);
    EXPECT_NE(picture, nullptr);
}

TEST_F(ChartPictures, TheSurfaceFactoryMakesThePostScriptKinds) {
    // The page is A4 in points, 595 × 842 at 72 dots per inch. The tile object takes the printer
    // over, so a4 is empty after the move.
    auto a4 = std::make_unique<CSimplexPrinter>(CanvasRect{0, 0, 595, 842}, CanvasRect{0, 0, 595, 842},
                                                SIZE{72, 72}, false);
    com::ComPtr<CTile> tile = com::make_object<CTile>(*chart_.chart, nullptr, std::move(a4));
    // A dummy that is not null shows that an unknown kind clears the result. A known kind without
    // a tile object is refused with E_INVALIDARG instead.
    ICanvas* canvas = reinterpret_cast<ICanvas*>(1);
    EXPECT_EQ(create_PsCanvas(3, u"x.ps", static_cast<ITilePrint*>(tile.Get()), &canvas), E_FAIL);
    EXPECT_EQ(canvas, nullptr);
    EXPECT_EQ(create_PsCanvas(kPsDocument, u"x.ps", nullptr, &canvas), E_INVALIDARG);
    const std::string path = folder_.path("doc.ps");
    ASSERT_EQ(create_PsCanvas(kPsDocument, text::from_Utf8(path).c_str(),
                              static_cast<ITilePrint*>(tile.Get()), &canvas),
              S_OK);
    // The order is StartPage, drawing, EndPage and then Release, after which Ghostscript reads the
    // file.
    ASSERT_TRUE(canvas->StartPage(1));
    const CanvasRect r{50, 50, 200, 100};
    canvas->FillRectColor(RGB(0, 0, 200), &r);
    canvas->EndPage();
    tile = nullptr;  // the surface keeps the tile object and its printer
    canvas->Release();
    if (tavtest::judge_Present("gs")) {
        EXPECT_EQ(pstest::gs_Errors(path), "");
    }
}

TEST_F(ChartPictures, ThePostScriptKindsCarryTheDocumentInformation) {
    TAV_NEED_TOOLS("gs", "pdfinfo");
    auto a4 = std::make_unique<CSimplexPrinter>(CanvasRect{0, 0, 595, 842}, CanvasRect{0, 0, 595, 842},
                                                SIZE{72, 72}, false);
    // Unlike the test before, this tile object is given the tree as well as the chart.
    com::ComPtr<CTile> tile = com::make_object<CTile>(*chart_.chart, chart_.loaded.face.Get(), std::move(a4));
    const std::string path = folder_.path("doc.pdf");
    ICanvas* canvas = nullptr;
    ASSERT_EQ(
        create_PsCanvas(kPsPdf, text::from_Utf8(path).c_str(), static_cast<ITilePrint*>(tile.Get()), &canvas),
        S_OK);
    ASSERT_TRUE(canvas->StartPage(1));
    const CanvasRect r{50, 50, 200, 100};
    canvas->FillRectColor(RGB(0, 0, 200), &r);
    canvas->EndPage();
    // The surface is released before pdfinfo opens the file.
    canvas->Release();
    // The printer names the document; the user made it, now; without a user's name none stands there.
    const char* user = std::getenv("USER");
    const std::string info = pstest::run("pdfinfo '" + path + "'");
    EXPECT_NE(info.find("Title:           (SimplexPrinter)"), std::string::npos) << info;
    // USER may be unset or empty, and then there is no name to look for. The comma after the name
    // shows that more text follows it in the field.
    if (user && *user) {
        EXPECT_NE(info.find(std::string("Creator:         ") + user + ", "), std::string::npos) << info;
    }
    EXPECT_EQ(info.find("UNKNOWN"), std::string::npos) << info;
    const std::time_t now = std::time(nullptr);
    char year[8];
    std::strftime(year, sizeof year, "%Y", std::gmtime(&now));
    // The search for the year starts at the creation date, so a year elsewhere in front of it
    // cannot satisfy the check.
    const std::size_t created = info.find("CreationDate:");
    ASSERT_NE(created, std::string::npos) << info;
    EXPECT_NE(info.find(year, created), std::string::npos) << info;
    EXPECT_EQ(pstest::pdf_Pages(info), 1);
}

}  // namespace
}  // namespace TavGraph
