// The chart's export as web pages with image maps: the zoom levels and the settings sheet as tables, then
// kennedy's descendants chart exported and judged by xmllint, the link checker and identify: the folders of
// the levels, the pictures' size, the areas of the person boxes and the areas that lead to the neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TavCore/charts/graph/CChartGraph.h"
#include "TavCore/charts/output/tests/ChartOutputFixture.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/html/CHtmlProject.h"
#include "TavCore/postscript/tests/ps_fixture.h"
#include "TavCore/reports/CSettingsSheet.h"
#include "TavCore/reports/imagemap/CImageMapExport.h"
#include "TavCore/reports/imagemap/CImageMapSettings.h"
#include "model/IExport.h"
#include "platform/com/ComPtr.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace core {
namespace {

namespace fs = std::filesystem;
using TavGraph::pstest::has_Tool;
using TavGraph::pstest::run;

// make_Levels divides the range from first to last into count - 1 equal steps and rounds each
// level to a whole zoom, both ends included.
TEST(ImageMapSettings, LevelsAreEvenlySpacedAndRounded) {
    struct Case {
        int first, last, count;
        std::vector<int> levels;
    };
    // From 0 to 10 in 4 the step is 10 / 3, so 3.33 and 6.67 become 3 and 7. A falling range stays
    // in falling order, a count of one gives the first zoom alone, and a count of zero or less
    // gives an empty list instead of dividing by a useless step count.
    const Case cases[] = {
        {20, 300, 5, {20, 90, 160, 230, 300}}, {50, 300, 1, {50}}, {0, 10, 4, {0, 3, 7, 10}},
        {300, 20, 3, {300, 160, 20}},          {20, 300, 0, {}},   {20, 300, -2, {}},
    };
    for (const Case& c : cases) {
        CImageMapSettings settings;
        settings.make_Levels(c.first, c.last, c.count);
        EXPECT_EQ(settings.levels, c.levels) << c.first << ".." << c.last << " in " << c.count;
    }
    // The defaults equal 20 to 300 in five levels. The export test further down expects the level
    // folders to follow from these same numbers.
    EXPECT_EQ(CImageMapSettings().levels, (std::vector<int>{20, 90, 160, 230, 300}));
}

TEST(ImageMapSettings, SmoothPagesAreDrawnAtTwiceTheSizeAndMappedBack) {
    CImageMapSettings settings;
    // Nothing has set the smooth switch yet, so this also pins that it is on by default.
    const SIZE smooth = settings.drawing_Size();
    // Width and height are packed into one number so that a single check covers both. A smooth
    // page is drawn at twice its size plus three pixels: 2 * 800 + 3 = 1603 and 2 * 600 + 3 =
    // 1203.
    EXPECT_EQ(smooth.cx * 10000 + smooth.cy, 1603 * 10000 + 1203);
    struct Case {
        LONG drawn, smooth, plain;
    };
    // Mapping back undoes the doubling and the three extra pixels: (203 - 3) / 2 = 100 and (1603 -
    // 3) / 2 = 800. A drawn 0 lies before those three pixels and must still give 0, not a negative
    // coordinate. Without smoothing a coordinate comes back unchanged.
    for (const Case c : {Case{203, 100, 203}, Case{3, 0, 3}, Case{0, 0, 0}, Case{1603, 800, 1603}}) {
        settings.smooth = true;
        EXPECT_EQ(settings.map_Back(c.drawn), c.smooth) << c.drawn;
        settings.smooth = false;
        EXPECT_EQ(settings.map_Back(c.drawn), c.plain) << c.drawn;
    }
    // The loop leaves the smooth switch off, so the drawing now has the plain page size.
    const SIZE plain = settings.drawing_Size();
    EXPECT_EQ(plain.cx * 10000 + plain.cy, 800 * 10000 + 600);
}

TEST(ImageMapSettings, TheSheetShowsTheSettingsAndGivesBackWhatTheUserChanged) {
    ComPtr<CSettingsSheet> sheet = com::make_object<CSettingsSheet>();
    CImageMapSettings settings;
    // Width and smoothing are moved away from their defaults of 800 and on. A read that skipped
    // them would leave the defaults in place and be noticed below.
    settings.pageWidth = 640;
    settings.smooth = false;
    settings.fill_Sheet(sheet.Get());
    // The dialog's view: the sections and labels in writing order.
    ULONG count = 0;
    ASSERT_EQ(sheet->CountProperties(&count), S_OK);
    EXPECT_EQ(count, 1u) << "one section holds everything";

    CImageMapSettings read;
    read.read_Sheet(sheet.Get());
    EXPECT_EQ(read.pageWidth, 640);
    EXPECT_EQ(read.pageHeight, 600);
    EXPECT_EQ(read.levels, settings.levels);
    EXPECT_FALSE(read.smooth);

    // The user asks for three levels from 50 to 150 and smooth pages.
    sheet->push_Section(load_String(4489));
    // The three numbers for the levels live in a section nested inside the outer one, so both
    // sections have to be opened, in this order, before they are written.
    sheet->push_Section(load_String(4477));
    sheet->write_Int(load_String(4504), 50);
    sheet->write_Int(load_String(4505), 150);
    sheet->write_Int(load_String(4346), 3);
    sheet->pop_Section();
    // The smooth switch belongs to the outer section, so the inner one is closed first. Written
    // one section deeper, it would not be where the settings look for it.
    sheet->write_Bool(load_String(8234), true);
    sheet->pop_Section();
    // The same object is read a second time, so the new levels have to replace the five it already
    // holds, not follow them.
    read.read_Sheet(sheet.Get());
    // Three levels leave two steps: (150 - 50) / 2 = 50.
    EXPECT_EQ(read.levels, (std::vector<int>{50, 100, 150}));
    EXPECT_TRUE(read.smooth);

    // An empty sheet reads as nothing to export.
    ComPtr<CSettingsSheet> empty = com::make_object<CSettingsSheet>();
    // The object still holds 640, three levels and smoothing from the reads above. The zero, the
    // empty list and the false therefore show that missing entries overwrite old values.
    read.read_Sheet(empty.Get());
    EXPECT_EQ(read.pageWidth, 0);
    EXPECT_TRUE(read.levels.empty());
    EXPECT_FALSE(read.smooth);
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so a missing page
// shows up as a failed search in the caller.
std::string text_Of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One area of an image map, in pixels of the saved picture and in the order of the coords
// attribute. The link is empty for a person box and filled for a way to a neighbouring page.
struct Area {
    int left, top, right, bottom;
    std::string href, alt;
};

// The value of an attribute inside an element, empty when it has none.
std::string attribute(const std::string& element, const std::string& name) {
    // The leading space keeps a name from matching the tail of a longer attribute name.
    const std::size_t at = element.find(" " + name + "=\"");
    if (at == std::string::npos) return "";
    // The 3 covers the space, the equals sign and the opening quote: for alt the value starts six
    // characters after the match.
    const std::size_t from = at + name.size() + 3;
    // The value ends at the next double quote, so a quote inside it must be written as an entity.
    // Entities are returned as they stand, not decoded.
    return element.substr(from, element.find('"', from) - from);
}

std::vector<Area> areas_Of(const std::string& page) {
    std::vector<Area> out;
    for (std::size_t at = page.find("<area "); at != std::string::npos; at = page.find("<area ", at + 1)) {
        // The element is cut at the next closing bracket, which relies on brackets inside names
        // being escaped.
        const std::string element = page.substr(at, page.find('>', at) - at);
        Area a{};
        // Fewer than four numbers is reported but does not stop the scan. The area is still added,
        // with zeros for what could not be read, so the counts in the tests stay right.
        if (std::sscanf(attribute(element, "coords").c_str(), "%d,%d,%d,%d", &a.left, &a.top, &a.right,
                        &a.bottom) != 4)
            ADD_FAILURE() << element;
        a.href = attribute(element, "href");
        a.alt = attribute(element, "alt");
        out.push_back(a);
    }
    return out;
}

// Loads the chart anew for each test and gives each its own temporary folder, so the pages of one
// export cannot be counted in another.
class ImageMapExport : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the sample file the tests are skipped instead of failed.
        if (!chart_.open("kennedy.ged", 105)) GTEST_SKIP() << "no kennedy.ged";
    }
    // The pages of a level folder, in number order.
    static std::vector<fs::path> pages_In(const fs::path& folder) {
        std::vector<fs::path> pages;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".html") pages.push_back(entry.path());
        // A directory is listed in no fixed order. The page numbers are padded to four digits, so
        // sorting by name also sorts by number.
        std::sort(pages.begin(), pages.end());
        return pages;
    }

    // Members are built in this order and destroyed in reverse, so the registry is there before
    // the chart and outlives it.
    tavtest::TestRegistry registry_;
    TavGraph::fixture::LoadedChart chart_;
    tavtest::TempFolder folder_;
};

TEST_F(ImageMapExport, TheDefaultsGiveFiveLevelsOfPagesThatTheToolsAccept) {
    TAV_NEED_TOOLS("xmllint", "identify", "python3");
    const std::string path = folder_.path("chart.html");
    // Goes through the export interface with default settings, unlike the page tests below, which
    // run the exporter with settings of their own.
    ASSERT_EQ(static_cast<IExport*>(chart_.chart.get())->Export(text::from_Utf8(path).c_str(), 0, nullptr),
              S_OK);
    const fs::path root = folder_.path("");
    for (const char* level : {"img0020", "img0090", "img0160", "img0230", "img0300"}) {
        SCOPED_TRACE(level);
        const std::vector<fs::path> pages = pages_In(root / level);
        // An empty folder would let the loop below pass without checking a single page.
        ASSERT_FALSE(pages.empty());
        // Comparing the sorted list with a running number shows that the pages start at 1 and have
        // no gaps, and that each has its picture.
        for (std::size_t p = 0; p < pages.size(); ++p) {
            char name[32];
            std::snprintf(name, sizeof name, "img%04zu", p + 1);
            EXPECT_EQ(pages[p].filename().string(), std::string(name) + ".html");
            EXPECT_TRUE(fs::exists(root / level / (std::string(name) + ".jpg"))) << name;
        }
        // Smooth pages are drawn at 1603 by 1203, but the saved picture must have the page size.
        EXPECT_EQ(run("identify -format '%w %h' '" + (root / level / "img0001.jpg").string() + "'"),
                  "800 600");
    }
    // Error output is merged into the result, so an empty string means that no complaint was made.
    // The path stays unquoted around the star so that the shell expands it.
    EXPECT_EQ(run("xmllint --html --noout " + (root / "img0090").string() + "/*.html 2>&1"), "");
    // The page the user named leads to every level; each level's pages lead back to it and to the others.
    const std::string index = text_Of(root / "chart.html");
    // A page inside a level folder reaches the others by going up one folder first, while the
    // index page links straight down.
    const std::string middle = text_Of(root / "img0160" / "img0001.html");
    for (const char* level : {"img0020", "img0090", "img0160", "img0230", "img0300"}) {
        EXPECT_NE(index.find("href=\"" + std::string(level) + "/img0001.html\""), std::string::npos) << level;
        if (std::string(level) == "img0160") continue;
        EXPECT_NE(middle.find("href=\"../" + std::string(level) + "/img0001.html\""), std::string::npos)
            << level;
    }
    EXPECT_NE(middle.find("href=\"../chart.html\""), std::string::npos) << middle;
    EXPECT_EQ(run("xmllint --html --noout " + (root / "chart.html").string() + " 2>&1"), "");
    int status = 0;
    // The exit status decides; the script's output is kept to explain a failure.
    const std::string broken =
        run("python3 " TAV_SOURCE_DIR "/../../html/tests/check_links.py '" + root.string() + "'", &status);
    EXPECT_EQ(status, 0) << broken;
}

// Small pages, drawn as they are: kennedy's chart spans at least three pages each way at zoom 160.
class ImageMapPages : public ImageMapExport {
protected:
    // Smoothing is off so that drawing and picture coordinates are the same and the strips can be
    // checked to the pixel. Equal first and last zooms with a count of one give a single level,
    // 160 for the folder img0160. Settings and destination must be set before the run.
    HRESULT export_Pages(int width = 300, int height = 120, int zoom = 160) {
        settings_.pageWidth = width;
        settings_.pageHeight = height;
        settings_.smooth = false;
        settings_.make_Levels(zoom, zoom, 1);
        project_.set_Destination(text::from_Utf8(folder_.path("")));
        return CImageMapExport(project_, settings_, *chart_.chart).run();
    }
    std::string page(int n, int zoom = 160) const {
        char name[32];
        std::snprintf(name, sizeof name, "img%04d/img%04d.html", zoom, n);
        return text_Of(fs::path(folder_.path(name)));
    }
    // The red and blue of a picture's pixel, 0 to 255.
    std::string pixel(const char* picture, int x, int y) const {
        // The expression yields channels between 0 and 1, scaled here to 255. White therefore
        // reads as "255,255".
        return run("convert '" + folder_.path(picture) + "' -format '%[fx:int(255*p{" + std::to_string(x) +
                   "," + std::to_string(y) + "}.r)],%[fx:int(255*p{" + std::to_string(x) + "," +
                   std::to_string(y) + "}.b)]' info:");
    }

    CImageMapSettings settings_;
    CHtmlProject project_;
};

TEST_F(ImageMapPages, AMiddlePageLeadsToItsEightNeighboursInOrder) {
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_EQ(export_Pages(), S_OK);
    // Page 1's way down names the page below it, one row further.
    int columns = 0;
    // Pages are numbered row by row, so the page below page 1 is columns + 1. A link to
    // img0005.html gives 5 - 1 = 4 columns.
    for (const Area& a : areas_Of(page(1)))
        if (a.alt == "Nach unten") columns = std::stoi(a.href.substr(3, 4)) - 1;
    const int pages = static_cast<int>(pages_In(folder_.path("img0160")).size());
    // Also stops the test when no way down was found: columns is then 0, and the next line would
    // divide by it.
    ASSERT_GE(columns, 3);
    ASSERT_GE(pages / columns, 3);
    // The second page of the second row. With four columns it is page 6, and three rows and
    // columns are enough to give it neighbours all round.
    const int middle = columns + 2;
    auto name = [](int n) {
        char text[32];
        std::snprintf(text, sizeof text, "img%04d.html", n);
        return std::string(text);
    };
    // The inner part of a middle page: the 18 pixel strips of its neighbours on every side.
    struct Expected {
        const char* alt;
        int target;
        int left, top, right, bottom;
    };
    // The strips' inner edges are 300 - 18 = 282 and 120 - 18 = 102. Sides come first, then
    // corners, and the side strips stop where the corners begin. With four columns, page 6 leads
    // to 1 at the upper left and 11 at the lower right.
    const Expected expected[] = {
        {"Nach links", middle - 1, 0, 18, 18, 102},
        {"Nach rechts", middle + 1, 282, 18, 300, 102},
        {"Nach oben", middle - columns, 18, 0, 282, 18},
        {"Nach unten", middle + columns, 18, 102, 282, 120},
        {"Nach links/Nach oben", middle - columns - 1, 0, 0, 18, 18},
        {"Nach links/Nach unten", middle + columns - 1, 0, 102, 18, 120},
        {"Nach rechts/Nach oben", middle - columns + 1, 282, 0, 300, 18},
        {"Nach rechts/Nach unten", middle + columns + 1, 282, 102, 300, 120},
    };
    std::vector<Area> ways;
    // The link separates the two kinds of area. Person boxes must keep inside the strips, so that
    // they never cover a way to a neighbour.
    for (const Area& a : areas_Of(page(middle))) {
        if (!a.href.empty())
            ways.push_back(a);
        else
            EXPECT_TRUE(a.left >= 18 && a.right <= 282 && a.top >= 18 && a.bottom <= 102) << a.alt;
    }
    // Stops here on a wrong count, so the loop cannot index past the expected table.
    ASSERT_EQ(ways.size(), std::size(expected));
    for (std::size_t i = 0; i < ways.size(); ++i) {
        const Expected& e = expected[i];
        const Area& a = ways[i];
        EXPECT_EQ(a.alt, e.alt) << i;
        EXPECT_EQ(a.href, name(e.target)) << e.alt;
        EXPECT_EQ((std::vector<int>{a.left, a.top, a.right, a.bottom}),
                  (std::vector<int>{e.left, e.top, e.right, e.bottom}))
            << e.alt;
    }
}

TEST_F(ImageMapPages, AChartOnOnePageHasNoWaysToNeighboursAndNoShadedStrips) {
    if (HasFatalFailure() || IsSkipped()) return;
    TAV_NEED_TOOLS("convert");
    // A large page at a low zoom holds the whole chart; the next check confirms it before anything
    // is concluded from page 1.
    ASSERT_EQ(export_Pages(4000, 1000, 20), S_OK);
    ASSERT_EQ(pages_In(folder_.path("img0020")).size(), 1u);
    const std::vector<Area> areas = areas_Of(page(1, 20));
    // Family nodes and nodes without a person have no area, so they are left out of the count.
    std::size_t boxes = 0;
    for (const TavGraph::CGraphNode* node : chart_.chart->all_Nodes())
        boxes += node->kind != TavGraph::CNodeKind::family && node->person ? 1 : 0;
    EXPECT_EQ(areas.size(), boxes) << "an area for every person box";
    for (const Area& a : areas) {
        EXPECT_EQ(a.href, "") << a.alt;
        EXPECT_TRUE(a.left >= 0 && a.right <= 4000 && a.top >= 0 && a.bottom <= 1000 && a.left < a.right &&
                    a.top < a.bottom)
            << a.alt;
    }
    // The page's edges stay white.
    for (const auto& [x, y] :
         {std::pair{1, 500}, std::pair{3998, 500}, std::pair{2000, 1}, std::pair{2000, 998}})
        EXPECT_EQ(pixel("img0020/img0001.jpg", x, y), "255,255") << x << "," << y;
}

TEST_F(ImageMapPages, TheFirstPageShadesOnlyTheStripsItSharesWithItsNeighbours) {
    if (HasFatalFailure() || IsSkipped()) return;
    TAV_NEED_TOOLS("convert");
    ASSERT_EQ(export_Pages(), S_OK);
    // The first page has neighbours to the right and below only. The strips are drawn in the highlight
    // colour: less red than blue, unlike white or the chart's greys.
    auto shaded = [&](int x, int y) {
        // White and grey have equal red and blue. The margin of 20 keeps small colour shifts from
        // JPEG compression from counting as shading. Output without a comma, as from a failed
        // command, counts as not shaded.
        const std::string rb = pixel("img0160/img0001.jpg", x, y);
        const std::size_t comma = rb.find(',');
        return comma != std::string::npos &&
               std::stoi(rb.substr(0, comma)) + 20 < std::stoi(rb.substr(comma + 1));
    };
    // x 295 lies in the right strip, 282 to 300, and y 115 in the bottom strip, 102 to 120. The
    // two white pixels lie where a left and a top strip would be.
    EXPECT_TRUE(shaded(295, 60));
    EXPECT_TRUE(shaded(150, 115));
    EXPECT_EQ(pixel("img0160/img0001.jpg", 5, 60), "255,255");
    EXPECT_EQ(pixel("img0160/img0001.jpg", 150, 5), "255,255");
}

TEST_F(ImageMapPages, ANameWithQuotesAndMarkupIsEscapedInItsArea) {
    if (HasFatalFailure() || IsSkipped()) return;
    TAV_NEED_TOOLS("xmllint");
    TavGraph::fixture::LoadedChart odd;
    // The name carries an ampersand, both angle brackets and a double quote, the characters that
    // would break an attribute or the markup around it.
    ASSERT_TRUE(odd.loaded.read_Text(folder_,
                                     "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Anna & <Bea>/O\"Co/\n"
                                     "1 SEX F\n0 TRLR\n"));
    odd.chart = std::make_unique<TavGraph::CGraphTree>(odd.loaded.face.Get());
    odd.chart->config().fontFace = u"DejaVu Sans";
    ASSERT_EQ(odd.chart->create_Chart(odd.loaded.person(1), TavGraph::kDescendantChart), S_OK);
    // export_Pages would draw the fixture's chart, so the export is set up by hand for this one.
    // Smoothing keeps its default here.
    settings_.pageWidth = 800;
    settings_.pageHeight = 600;
    settings_.make_Levels(90, 90, 1);
    project_.set_Destination(text::from_Utf8(folder_.path("")));
    ASSERT_EQ(CImageMapExport(project_, settings_, *odd.chart).run(), S_OK);
    const std::string html = page(1, 90);
    // The fragments are looked for one by one, and xmllint then judges the page as a whole.
    EXPECT_NE(html.find("&amp;"), std::string::npos) << html;
    EXPECT_NE(html.find("&lt;Bea&gt;"), std::string::npos) << html;
    EXPECT_NE(html.find("O&quot;Co"), std::string::npos) << html;
    EXPECT_EQ(run("xmllint --html --noout '" + folder_.path("img0090/img0001.html") + "' 2>&1"), "");
}

TEST_F(ImageMapPages, APictureThatCannotBeSavedFailsTheExport) {
    if (HasFatalFailure() || IsSkipped()) return;
    // A folder where the first page's picture belongs.
    fs::create_directories(folder_.path("img0160/img0001.jpg"));
    // A folder already has the picture's name, so no file can be written there, and the error has
    // to reach the caller.
    EXPECT_TRUE(FAILED(export_Pages()));
    // The run ends at the failing page; page 2 is not written.
    EXPECT_FALSE(fs::exists(folder_.path("img0160/img0002.html")));
}

}  // namespace
}  // namespace core
