// The chart's printing face over its tile object: the tile dialog before printing, draft pages, the printer
// handles, and kennedy's chart on 2 × 2 A4 sheets printed to the PDF file device (pdfinfo, pdftotext).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "TavCommon/printing/CTavPrinter.h"
#include "TavCore/charts/output/CChartPrinting.h"
#include "TavCore/charts/output/tests/ChartOutputFixture.h"
#include "TavCore/charts/tests/CountingCanvas.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/postscript/tests/ps_fixture.h"
#include "model/IGridLayout.h"
#include "model/IObjectFactory.h"
#include "platform/gdi/print.h"

namespace TavGraph {
namespace {

using pstest::has_Tool;
using pstest::run;

// A word that pdftotext found on a page, with its box in points from the page's top left corner.
struct PlacedWord {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;
};

struct SheetWords {
    double width = 0, height = 0;
    std::vector<PlacedWord> words;
};

// The pages and words of `pdftotext -bbox` output, in reading order.
std::vector<SheetWords> sheet_Words(const std::string& html) {
    std::vector<SheetWords> sheets;
    const std::regex page(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
    const std::regex word(R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" )re"
                          R"re(xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
    std::istringstream lines(html);
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_search(line, m, page)) {
            sheets.push_back({std::stod(m[1]), std::stod(m[2]), {}});
        } else if (!sheets.empty() && std::regex_search(line, m, word)) {
            sheets.back().words.push_back(
                {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5].str()});
        }
    }
    return sheets;
}

// The sheets of a printed PDF of `count` sheets in `columns` columns: each holds a part of the chart besides
// its marks, and the labels of the sheets right of the first column read in one line across the sheet's
// foot (not a letter a line down the left strip).
void expect_WholeSheets(const std::string& pdf, int columns, int count) {
    const std::vector<SheetWords> sheets = sheet_Words(run("pdftotext -bbox '" + pdf + "' -"));
    ASSERT_EQ(sheets.size(), static_cast<std::size_t>(count));
    for (std::size_t k = 0; k < sheets.size(); ++k) {
        SCOPED_TRACE("sheet " + std::to_string(k + 1));
        const SheetWords& sheet = sheets[k];
        const std::string own = std::to_string(k + 1) + "/" + std::to_string(count);
        // Words on a line of their own, away from the labels' lines, are the chart's.
        std::vector<double> labelLines;
        for (const PlacedWord& w : sheet.words)
            if (w.text == "Blatt") labelLines.push_back(w.yMin);
        EXPECT_TRUE(std::any_of(sheet.words.begin(), sheet.words.end(), [&](const PlacedWord& w) {
            return std::none_of(labelLines.begin(), labelLines.end(),
                                [&](double y) { return std::abs(y - w.yMin) < 1.0; });
        })) << "a blank sheet";
        if (k % columns == 0) continue;  // the first column has no left strip
        // The foot's label: "Blatt" and the sheet's number side by side on one line in the lowest tenth of
        // the sheet, each word wider than high.
        const auto at_Foot = [&](const PlacedWord& w) {
            return w.yMin > sheet.height * 0.9 && w.yMax <= sheet.height + 1 &&
                   w.xMax - w.xMin > w.yMax - w.yMin;
        };
        const auto side_By_Side = [](const PlacedWord& left, const PlacedWord& right) {
            return std::abs(left.yMin - right.yMin) < 1.0 && left.xMax < right.xMin &&
                   right.xMin - left.xMax < 10.0;
        };
        bool footLabel = false;
        for (const PlacedWord& word : sheet.words)
            for (const PlacedWord& number : sheet.words)
                footLabel = footLabel || (word.text == "Blatt" && number.text == own && at_Foot(word) &&
                                          at_Foot(number) && side_By_Side(word, number));
        std::string foot;
        for (const PlacedWord& w : sheet.words)
            if (w.yMin > sheet.height * 0.8) foot += w.text + "@" + std::to_string(w.yMin) + " ";
        EXPECT_TRUE(footLabel) << "no label at the foot: " << foot;
        // No label stands a letter a line down the left strip.
        const auto stacked = [&](const PlacedWord& w) {
            return w.text.size() == 1 && std::isalpha(static_cast<unsigned char>(w.text[0])) &&
                   w.xMax < sheet.width * 0.05;
        };
        EXPECT_LT(std::count_if(sheet.words.begin(), sheet.words.end(), stacked), 3);
    }
}

class ChartPrinting : public ::testing::Test {
protected:
    void SetUp() override {
        if (!chart_.open("kennedy.ged", 105)) GTEST_SKIP() << "no kennedy.ged";
        core::CCoreModule::get().set_ConfigureHook([this](REFIID kind, IUnknown*) {
            EXPECT_EQ(kind, IID_ITilePrint);
            ++dialogs_;
            return answer_;
        });
    }
    void TearDown() override { core::CCoreModule::get().set_ConfigureHook({}); }

    // A font size at which the chart takes 2 × 2 sheets; false when none does.
    static bool make_TwoByTwo(CTileGrid& grid) {
        for (int font = 1; font < 4000; ++font) {
            grid.fontSize = font;
            if (grid.pages().cx == 2 && grid.pages().cy == 2) return true;
            if (grid.pages().cx > 2 && grid.pages().cy > 2) break;
        }
        return false;
    }
    // Kennedy's descendants in the first composer whose chart's aspect allows 2 × 2 portrait sheets; false
    // when none does.
    bool chart_OnTwoByTwo(CChartPrinting& printing) {
        for (int composer = 0; composer < kComposerCount; ++composer) {
            chart_.chart->config().composer = get_Composer(composer, 0);
            if (chart_.chart->create_Chart(chart_.loaded.person(105), kDescendantChart) != S_OK) return false;
            if (make_TwoByTwo(printing.tile().grid())) return true;
        }
        return false;
    }

    fixture::LoadedChart chart_;
    int dialogs_ = 0;
    HRESULT answer_ = S_OK;
    tavtest::TempFolder folder_;
};

TEST_F(ChartPrinting, BeginPrintingAsksTheTileDialogUnlessInDraft) {
    CChartPrinting printing(*chart_.chart, chart_.loaded.face.Get());
    EXPECT_EQ(printing.reserved_Slot4(), E_NOTIMPL);
    EXPECT_EQ(printing.reserved_Slot6(), E_NOTIMPL);
    LONG pages = -1;
    // Draft: no dialog, and the pages follow in draft.
    ASSERT_EQ(printing.get_PageCount(1, &pages, 0, 0), S_OK);
    EXPECT_EQ(dialogs_, 0);
    EXPECT_EQ(pages, printing.tile().grid().page_Count());
    EXPECT_GT(pages, 0);
    EXPECT_TRUE(printing.is_Draft());
    // Confirmed: normal pages; the printer's settings go to the pointers given.
    const DeviceNames* names = nullptr;
    const DeviceMode* mode = nullptr;
    ASSERT_EQ(printing.get_PageCount(0, &pages, reinterpret_cast<LONG_PTR>(&names),
                                     reinterpret_cast<LONG_PTR>(&mode)),
              S_OK);
    EXPECT_EQ(dialogs_, 1);
    EXPECT_FALSE(printing.is_Draft());
    EXPECT_NE(names, nullptr);
    EXPECT_NE(mode, nullptr);
    // Cancelled: E_FAIL, the count and the draft flag stay.
    printing.get_PageCount(1, &pages, 0, 0);
    answer_ = S_FALSE;
    pages = -7;
    EXPECT_EQ(printing.get_PageCount(0, &pages, 0, 0), E_FAIL);
    EXPECT_EQ(pages, -7);
    EXPECT_TRUE(printing.is_Draft());
    EXPECT_EQ(printing.show_PrinterProperties(nullptr, nullptr), E_FAIL);
    answer_ = S_OK;
    EXPECT_EQ(printing.show_PrinterProperties(nullptr, nullptr), S_OK);
}

TEST_F(ChartPrinting, TheTilesPrintableFaceTakesAnotherPrinter) {
    CChartPrinting printing(*chart_.chart, chart_.loaded.face.Get());
    ComPtr<IPrintable> face;
    ASSERT_EQ(static_cast<ITilePrint*>(&printing.tile())->QueryInterface(IID_PPV_ARGS(&face)), S_OK);
    EXPECT_EQ(face->reserved_Slot4(), S_OK);
    EXPECT_EQ(face->Print(nullptr, 0), S_OK);
    EXPECT_EQ(face->reserved_Slot6(), E_NOTIMPL);
    LONG pages = 0;
    EXPECT_EQ(face->get_PageCount(0, &pages, 0, 0), E_NOTIMPL);

    // A print device on A3 paper at 300 dots per inch: the tile object reads its geometry.
    auto printer = com::make_object<CTavPrinter>();
    const char16_t* name = nullptr;
    ASSERT_EQ(printer->get_Name(&name), S_OK);  // the default printer
    const DeviceNames* names = nullptr;
    const DeviceMode* mode = nullptr;
    ASSERT_EQ(printer->get_DevHandles(&names, &mode), S_OK);
    ASSERT_TRUE(names && mode);
    auto a3 = std::make_unique<DeviceMode>(*mode);
    a3->dmPaperWidth = 29700;
    a3->dmPaperLength = 42000;
    a3->dmOrientation = DMORIENT_PORTRAIT;
    a3->dmResolution = 300;
    ASSERT_EQ(printer->set_DevHandles(std::make_unique<DeviceNames>(*names), std::move(a3)), S_OK);
    printing.tile().set_FontSize(400);
    ASSERT_EQ(face->show_PrinterProperties(static_cast<IPrintDevice*>(printer.Get()), nullptr), S_OK);
    LONG width = 0, height = 0;
    ASSERT_EQ(printing.tile().get_PaperMM(&width, &height), S_OK);
    EXPECT_NEAR(width, 2970, 1);
    EXPECT_NEAR(height, 4200, 1);
    ASSERT_EQ(printing.tile().get_Paper(&width, &height), S_OK);
    EXPECT_NEAR(width, 3508, 1);
    // The margins start again from the new printer's defaults: a cut of 5 mm.
    EXPECT_EQ(printing.tile().grid().cut.cx, 50 * 300 / 254);
    EXPECT_EQ(printing.tile().grid().cut.cy, 50 * 300 / 254);
    EXPECT_EQ(printing.tile().is_Valid(), S_OK);
}

TEST_F(ChartPrinting, APageWithoutTileObjectOrSheetFails) {
    CChartPrinting printing(*chart_.chart, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(printing.PrintPage(dc, dc, 1), E_FAIL);  // no tile object yet
    LONG pages = 0;
    ASSERT_EQ(printing.get_PageCount(1, &pages, 0, 0), S_OK);
    EXPECT_EQ(printing.PrintPage(dc, dc, pages + 1), E_FAIL);
    EXPECT_EQ(printing.PrintPage(dc, dc, 0), E_FAIL);
    DeleteDC(dc);
}

TEST_F(ChartPrinting, KennedyOnTwoByTwoA4SheetsPrintsFourLabelledPages) {
    TAV_NEED_TOOLS("pdfinfo", "pdftotext");
    CChartPrinting printing(*chart_.chart, chart_.loaded.face.Get());
    ASSERT_TRUE(printing.tile().grid().is_Valid()) << text::to_Utf8(printing.tile().grid().dump());
    ASSERT_TRUE(chart_OnTwoByTwo(printing)) << text::to_Utf8(printing.tile().grid().dump());
    const std::string pdf = folder_.path("tiles.pdf");
    printing.set_OutputFile(text::from_Utf8(pdf));
    EXPECT_EQ(printing.Print(nullptr, 0), S_OK);
    EXPECT_EQ(dialogs_, 1);
    EXPECT_EQ(pstest::pdf_Pages(run("pdfinfo '" + pdf + "'")), 4);
    const std::string words = run("pdftotext '" + pdf + "' -");
    // The top labels of the second row name their sheets.
    EXPECT_NE(words.find("3/4 -1/2,2/2-"), std::string::npos) << words;
    EXPECT_NE(words.find("4/4 -2/2,2/2-"), std::string::npos) << words;
    // The chart's names reach the sheets.
    EXPECT_NE(words.find("Kennedy"), std::string::npos);
    expect_WholeSheets(pdf, 2, 4);
}

// The sheets are laid out on the tile object's printer: printed, they go to that printer's paper, not to
// the default printer's, whose other size and resolution put them partly off the page (sheets blank, the
// foot's label halfway up amid the chart).
TEST_F(ChartPrinting, TheSheetsArePrintedOnThePaperTheyAreLaidOutFor) {
    TAV_NEED_TOOLS("pdfinfo", "pdftotext");
    CChartPrinting printing(*chart_.chart, chart_.loaded.face.Get());
    ComPtr<IPrintable> face;
    ASSERT_EQ(static_cast<ITilePrint*>(&printing.tile())->QueryInterface(IID_PPV_ARGS(&face)), S_OK);
    // The default printer on A3 paper across at 300 dots per inch.
    auto printer = com::make_object<CTavPrinter>();
    const char16_t* name = nullptr;
    ASSERT_EQ(printer->get_Name(&name), S_OK);
    const DeviceNames* names = nullptr;
    const DeviceMode* mode = nullptr;
    ASSERT_EQ(printer->get_DevHandles(&names, &mode), S_OK);
    ASSERT_TRUE(names && mode);
    auto a3 = std::make_unique<DeviceMode>(*mode);
    a3->dmPaperWidth = 29700;
    a3->dmPaperLength = 42000;
    a3->dmOrientation = DMORIENT_LANDSCAPE;
    a3->dmResolution = 300;
    ASSERT_EQ(printer->set_DevHandles(std::make_unique<DeviceNames>(*names), std::move(a3)), S_OK);
    ASSERT_EQ(face->show_PrinterProperties(static_cast<IPrintDevice*>(printer.Get()), nullptr), S_OK);
    ASSERT_TRUE(chart_OnTwoByTwo(printing)) << text::to_Utf8(printing.tile().grid().dump());

    const std::string pdf = folder_.path("a3.pdf");
    printing.set_OutputFile(text::from_Utf8(pdf));
    ASSERT_EQ(printing.Print(nullptr, 0), S_OK);
    const std::string info = run("pdfinfo -f 1 -l 4 '" + pdf + "'");
    EXPECT_EQ(pstest::pdf_Pages(info), 4);
    EXPECT_NE(info.find("Page    4 size:  1190.55 x 841.89 pts"), std::string::npos) << info;
    expect_WholeSheets(pdf, 2, 4);
}

// Counts what a drawing puts on a sheet; its pages begin and end as a printer's do.
class CInkCanvas final : public testing::CountingCanvas {
public:
    bool StartPage(int) override { return true; }
    bool EndPage() override { return true; }
    void DrawRectangle(const CanvasRect* rect) override {
        ++shapes;
        CountingCanvas::DrawRectangle(rect);
    }
    void DrawEllipse(const CanvasRect* rect) override {
        ++shapes;
        CountingCanvas::DrawEllipse(rect);
    }
    int shapes = 0;
};

// Every sheet whose part of the chart holds a box gets that box drawn: kennedy's charts of every kind,
// tiled over about 18 sheets of A4 and A3, upright and across.
TEST_F(ChartPrinting, NoSheetWithABoxComesOutBlank) {
    CChartPrinting printing(*chart_.chart, chart_.loaded.face.Get());
    CTileGrid& grid = printing.tile().grid();
    ASSERT_TRUE(grid.is_Valid());
    const struct {
        const char* name;
        SIZE paper;  // 300 dpi
    } papers[] = {
        {"A4", {2480, 3508}}, {"A4 across", {3508, 2480}}, {"A3", {3508, 4961}}, {"A3 across", {4961, 3508}}};
    for (const auto& paper : papers)
        for (int kind = 0; kind < kChartKinds; ++kind) {
            ASSERT_EQ(chart_.chart->create_Chart(chart_.loaded.person(105), kind), S_OK);
            SIZE size{};
            chart_.chart->get_Size(&size);
            grid.set_Printer(u"test", SIZE{paper.paper.cx - 200, paper.paper.cy - 200}, paper.paper,
                             SIZE{100, 100}, SIZE{300, 300});
            grid.set_Drawing(size, chart_.chart->config().fontSize);
            grid.fit_Pages(18);
            // Sheets count from 1.
            for (int k = 1; k <= grid.page_Count(); ++k) {
                int column = 0, row = 0;
                CanvasRect region{};
                ASSERT_TRUE(grid.sheet(k, column, row, region));
                const CanvasRect target = grid.sheet_Target(k);
                // Whether a box lies in the sheet's part, at the scale the sheet draws at.
                bool boxed = false;
                chart_.chart->fit_To(target);
                chart_.chart->root()->for_Each([&](CGraphNode& node) {
                    if (node.box->state_Flags() & CChartNode::kNotDrawn) return;
                    const CanvasRect& r = node.box->drawn_Rect();
                    if (r.x < region.x + region.width && region.x < r.x + r.width &&
                        r.y < region.y + region.height && region.y < r.y + r.height)
                        boxed = true;
                });
                CInkCanvas canvas;
                ASSERT_EQ(chart_.chart->draw_Fitted(&canvas, target, region), S_OK);
                if (boxed) {
                    EXPECT_GT(canvas.shapes + static_cast<int>(canvas.texts.size()), 0)
                        << paper.name << " kind " << kind << " sheet " << k << "/" << grid.page_Count();
                }
            }
        }
}

// Notes the device's clip at each box a sheet draws, and the label strips.
class CClipCanvas final : public testing::CountingCanvas {
public:
    // A device as large as the sheet, so that its clip is the sheet's.
    explicit CClipCanvas(SIZE sheet) : sheet_(CreateBitmap(sheet.cx, sheet.cy, 1, 1, nullptr)) {
        old_ = SelectObject(GetDC(), sheet_);
    }
    ~CClipCanvas() override {
        SelectObject(GetDC(), old_);
        DeleteObject(sheet_);
    }
    bool StartPage(int) override {
        ++pages;
        return true;
    }
    bool EndPage() override { return true; }
    void DrawRectangle(const CanvasRect* rect) override {
        note_Clip();
        CountingCanvas::DrawRectangle(rect);
    }
    void DrawEllipse(const CanvasRect* rect) override {
        note_Clip();
        CountingCanvas::DrawEllipse(rect);
    }
    bool DrawText(const char16_t* text, int count, const CanvasRect* rect) override {
        if (text && std::u16string_view(text, count).starts_with(u"Blatt")) labels.push_back({pages, *rect});
        return CountingCanvas::DrawText(text, count, rect);
    }
    void note_Clip() {
        RECT box{};
        if (GetClipBox(GetDC(), &box) != NULLREGION) clips.push_back({pages, box});
    }
    int pages = 0;
    std::vector<std::pair<int, RECT>> clips;
    std::vector<std::pair<int, CanvasRect>> labels;

private:
    HBITMAP sheet_;
    HGDIOBJ old_;
};

// A sheet's boxes are cut at its printable region: nothing of a box that crosses into the cut strips lies
// under the sheet's label, which is drawn there after the chart, outside the clip.
TEST_F(ChartPrinting, TheBoxesOfASheetStayOutOfItsCutStrips) {
    CChartPrinting printing(*chart_.chart, chart_.loaded.face.Get());
    CTile& tile = printing.tile();
    CTileGrid& grid = tile.grid();
    ASSERT_EQ(chart_.chart->create_Chart(chart_.loaded.person(105), 1), S_OK);
    grid.set_Printer(u"test", SIZE{2280, 3308}, SIZE{2480, 3508}, SIZE{100, 100}, SIZE{300, 300});
    ASSERT_TRUE(tile.set_FontSize(400) == S_OK);
    ASSERT_GT(grid.pages().cy, 1);
    CClipCanvas canvas(SIZE{2480, 3508});
    ASSERT_TRUE(tile.print_All(&canvas, nullptr));
    ASSERT_EQ(canvas.pages, grid.page_Count());
    ASSERT_FALSE(canvas.clips.empty());
    for (const auto& [k, box] : canvas.clips) {
        int column = 0, row = 0;
        CanvasRect region{};
        ASSERT_TRUE(grid.sheet(k, column, row, region));
        EXPECT_GE(box.left, region.x) << "sheet " << k;
        EXPECT_GE(box.top, region.y) << "sheet " << k;
        EXPECT_LE(box.right, region.x + region.width) << "sheet " << k;
        EXPECT_LE(box.bottom, region.y + region.height) << "sheet " << k;
    }
    // The labels stand in the strips above and left of the region, which the boxes no longer reach.
    EXPECT_FALSE(canvas.labels.empty());
}

// The copy grid that the tile dialog sets on the tile object's grid layout is what the sheets print: the
// print size grows by the counts, every cell gets the whole chart, and the sheets go to PDF. A grid chart's
// own tile object prints the grid too.
TEST_F(ChartPrinting, TheCopyGridOfTheTileDialogIsPrinted) {
    CChartPrinting printing(*chart_.chart, chart_.loaded.face.Get());
    CTile& tile = printing.tile();
    ComPtr<IUnknown> made;
    ASSERT_EQ(static_cast<IObjectFactory*>(&tile)->create_Object(IID_IGridLayout, &made), S_OK);
    ComPtr<IGridLayout> layout;
    ASSERT_EQ(made.As(&layout), S_OK);
    ASSERT_EQ(layout->set_Grid(2, 3), S_OK);
    // The tile object keeps one grid: asked again, it gives the same.
    ComPtr<IUnknown> again;
    ASSERT_EQ(static_cast<IObjectFactory*>(&tile)->create_Object(IID_IGridLayout, &again), S_OK);
    EXPECT_EQ(again.Get(), made.Get());
    // The largest font size at which the grid takes one sheet.
    LONG pages = 0;
    int font = 0;
    for (int size = 1; size < 2000; ++size) {
        ASSERT_EQ(tile.set_FontSize(size), S_OK);
        if (tile.is_Valid() != S_OK || FAILED(tile.get_PageCount(&pages))) continue;
        if (pages > 1) break;
        if (pages == 1) font = size;
    }
    ASSERT_GT(font, 0);
    ASSERT_EQ(tile.set_FontSize(font), S_OK);
    LONG gridWidth = 0, gridHeight = 0;
    ASSERT_EQ(tile.get_PrintSize(&gridWidth, &gridHeight), S_OK);
    CInkCanvas copies;
    ASSERT_TRUE(tile.print_All(&copies, nullptr));
    // One copy: a sixth of the size, and each cell holds the whole chart.
    ASSERT_EQ(layout->set_Grid(1, 1), S_OK);
    LONG width = 0, height = 0;
    ASSERT_EQ(tile.get_PrintSize(&width, &height), S_OK);
    EXPECT_NEAR(2 * width, gridWidth, 2);
    EXPECT_NEAR(3 * height, gridHeight, 3);
    // The chart drawn once.
    CInkCanvas single;
    ASSERT_EQ(static_cast<IGraphTree*>(chart_.chart.get())->draw(&single, nullptr), S_OK);
    ASSERT_GT(single.shapes, 0);
    EXPECT_EQ(copies.shapes, 6 * single.shapes);
    ASSERT_EQ(layout->set_Grid(2, 3), S_OK);

    // The grid's own tile object: a tile over the grid, of its size.
    ComPtr<IGraphTree> grid;
    ASSERT_EQ(made.As(&grid), S_OK);
    ComPtr<ITilePrint> gridTiles;
    ASSERT_EQ(grid->get_TilePrint(&gridTiles), S_OK);
    ASSERT_EQ(gridTiles->set_FontSize(font), S_OK);
    ComPtr<IUnknown> tree;
    EXPECT_EQ(gridTiles->get_Tree(&tree), S_OK);
    ASSERT_EQ(gridTiles->get_PrintSize(&width, &height), S_OK);
    EXPECT_EQ(width, gridWidth);
    EXPECT_EQ(height, gridHeight);

    if (!has_Tool("pdfinfo") || !has_Tool("pdftotext")) return;
    // Kennedy's chart as 2 × 2 copies over 2 × 2 sheets, printed to PDF: each sheet holds about one copy.
    // A composer whose chart takes 2 × 2 sheets takes them with 2 × 2 copies too (the aspect is the same).
    ASSERT_EQ(layout->set_Grid(1, 1), S_OK);
    ASSERT_TRUE(chart_OnTwoByTwo(printing)) << text::to_Utf8(tile.grid().dump());
    ASSERT_EQ(layout->set_Grid(2, 2), S_OK);
    ASSERT_TRUE(make_TwoByTwo(tile.grid())) << text::to_Utf8(tile.grid().dump());
    const std::string pdf = folder_.path("copies.pdf");
    printing.set_OutputFile(text::from_Utf8(pdf));
    ASSERT_EQ(printing.Print(nullptr, 0), S_OK);
    ASSERT_EQ(pstest::pdf_Pages(run("pdfinfo '" + pdf + "'")), 4);
    for (int page = 1; page <= 4; ++page) {
        const std::string words =
            run("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -");
        EXPECT_NE(words.find("Kennedy"), std::string::npos) << "sheet " << page << ": " << words;
    }
}

}  // namespace
}  // namespace TavGraph
