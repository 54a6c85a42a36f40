// The chart: every data point and legend entry can be hit, pies take their series from the columns, the
// picture is the same in any device context, and a click selects.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include <wx/frame.h>

#include "platform/gdi/scopes.h"
#include "platform/ui/testing/testing.h"
#include "platform/ui/widgets/ChartCtrl.h"

namespace {

using ui::ChartCtrl;

void fill(ChartCtrl& chart) {
    chart.set_Data(2, 3, {1, 2, 3, 4, 5, 6});
    chart.set_RowLabel(0, u"Männer");
    chart.set_RowLabel(1, u"Frauen");
    for (int c = 0; c < 3; ++c)
        chart.set_ColumnLabel(c, u"Jahr " + std::u16string(1, u'1' + c));
    chart.set_Title(u"Geburten");
    chart.set_Footnote(u"kennedy.ged");
    chart.set_AxisTitles(u"Jahrzehnt", u"Anzahl");
    chart.show_Legend(true);
}

// Every part a scan of the rectangle hits: (type, first index, second index).
std::set<std::tuple<int, int, int>> hits(const ChartCtrl& chart, const RECT& bounds) {
    std::set<std::tuple<int, int, int>> found;
    for (int y = bounds.top; y < bounds.bottom; y += 3)
        for (int x = bounds.left; x < bounds.right; x += 3) {
            const ChartCtrl::Part part = chart.hit_Test(bounds, POINT{x, y});
            found.emplace(part.type, part.index1, part.index2);
        }
    return found;
}

int count_Type(const std::set<std::tuple<int, int, int>>& found, int type) {
    return static_cast<int>(
        std::count_if(found.begin(), found.end(), [&](const auto& hit) { return std::get<0>(hit) == type; }));
}

TEST(ChartCtrl, EveryPointAndLegendEntryIsHitForEachType) {
    struct Case {
        int type;
        bool seriesInRows;
        int points, legendEntries;
    };
    const Case cases[] = {
        {ChartCtrl::bars, true, 6, 2},    {ChartCtrl::bars3d, true, 6, 2}, {ChartCtrl::lines, true, 6, 2},
        {ChartCtrl::lines3d, true, 6, 2}, {ChartCtrl::pie, false, 6, 2},  // a pie names its wedges
    };
    const RECT bounds{0, 0, 360, 240};
    for (const Case& c : cases) {
        ChartCtrl chart;
        fill(chart);
        chart.set_ChartType(c.type);
        chart.set_SeriesInRows(c.seriesInRows);
        const auto found = hits(chart, bounds);
        EXPECT_EQ(count_Type(found, ChartCtrl::point), c.points) << c.type;
        // Legend entries by series, plus the legend's own frame.
        EXPECT_GE(count_Type(found, ChartCtrl::legend), c.legendEntries) << c.type;
        EXPECT_TRUE(found.count({ChartCtrl::title, 0, 0})) << c.type;
        EXPECT_TRUE(found.count({ChartCtrl::footnote, 0, 0})) << c.type;
        EXPECT_FALSE(found.count({ChartCtrl::none, 0, 0})) << c.type;
    }
}

// Twenty series, as an age distribution has them, one point each.
void fill_Long(ChartCtrl& chart) {
    constexpr int kSeries = 20;
    std::vector<double> values;
    for (int s = 0; s < kSeries; ++s)
        values.push_back(1 + s % 7);
    chart.set_Data(kSeries, 1, values);
    for (int s = 0; s < kSeries; ++s)
        chart.set_RowLabel(s, u"Alter " + std::u16string(1, u'A' + s));
    chart.set_Title(u"Altersverteilung");
    chart.show_Legend(true);
}

// A legend longer than the chart is high goes on in a second column: every entry stays inside the chart,
// and every series has a colour of its own, for the bars as for their legend entries.
TEST(ChartCtrl, ALongLegendStaysInsideTheChartInColoursOfItsOwn) {
    ChartCtrl chart;
    fill_Long(chart);
    const RECT bounds{0, 0, 480, 200};
    const auto found = hits(chart, bounds);
    std::set<int> entries;
    for (const auto& [type, index, unused] : found)
        if (type == ChartCtrl::legend && index > 0) entries.insert(index);
    EXPECT_EQ(entries.size(), 20u) << "legend entries outside the chart";

    CMemoryDC dc(CreateCompatibleDC(nullptr));
    CGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(dc.get(), 480, 200));
    CSelectObject selected(dc.get(), bitmap.get());
    chart.draw(dc.get(), bounds);
    std::set<COLORREF> colours;
    for (int y = 0; y < 200; y += 2)
        for (int x = 0; x < 480; x += 2)
            if (chart.hit_Test(bounds, POINT{x, y}).type == ChartCtrl::point)
                colours.insert(GetPixel(dc.get(), x, y));
    EXPECT_EQ(colours.size(), 20u) << "series share a colour";
}

TEST(ChartCtrl, EmptyTableDrawsTextsOnlyAndHasNoPoints) {
    ChartCtrl chart;
    chart.set_Title(u"Leer");
    const auto found = hits(chart, RECT{0, 0, 200, 100});
    EXPECT_EQ(count_Type(found, ChartCtrl::point), 0);
    EXPECT_TRUE(found.count({ChartCtrl::title, 0, 0}));
}

TEST(ChartCtrl, DrawsBarsInTheirSeriesColourIntoAMemoryContext) {
    ChartCtrl chart;
    fill(chart);
    const RECT bounds{0, 0, 400, 300};
    CMemoryDC dc(CreateCompatibleDC(nullptr));
    CGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(dc.get(), 400, 300));
    CSelectObject selected(dc.get(), bitmap.get());
    chart.draw(dc.get(), bounds);
    // The point a hit test finds is painted, and in another colour than the backdrop.
    std::set<COLORREF> colours;
    for (int y = 0; y < 300; y += 3)
        for (int x = 0; x < 400; x += 3)
            if (chart.hit_Test(bounds, POINT{x, y}).type == ChartCtrl::point)
                colours.insert(GetPixel(dc.get(), x, y));
    colours.erase(RGB(0xFF, 0xFF, 0xFF));
    EXPECT_GE(colours.size(), 2u);
}

// Bars and lines write their values beside the value axis, left of the plot.
TEST(ChartCtrl, ValuesStandBesideTheValueAxis) {
    for (int type : {ChartCtrl::bars, ChartCtrl::lines}) {
        ChartCtrl chart;
        fill(chart);
        chart.set_ChartType(type);
        const RECT bounds{0, 0, 400, 300};
        CMemoryDC dc(CreateCompatibleDC(nullptr));
        CGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(dc.get(), 400, 300));
        CSelectObject selected(dc.get(), bitmap.get());
        chart.draw(dc.get(), bounds);
        // The plot's left edge and height, where a hit test finds the plot.
        int left = bounds.right, top = bounds.bottom, bottom = bounds.top;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                if (chart.hit_Test(bounds, POINT{x, y}).type == ChartCtrl::plot) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_LT(left, bounds.right) << type;
        int written = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x + 2 < left; ++x)
                written += GetPixel(dc.get(), x, y) != RGB(0xFF, 0xFF, 0xFF);
        EXPECT_GT(written, 20) << type << ": no values beside the axis";
    }
}

TEST(ChartCtrl, ClickSelectsThePartUnderTheMouse) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Chart", wxPoint(20, 20), wxSize(480, 360));
    ChartCtrl chart;
    ASSERT_TRUE(chart.Create(frame, 8263));
    fill(chart);
    frame->Show();
    ui::testing::pump();
    const wxSize size = chart.window()->GetClientSize();
    const RECT bounds{0, 0, size.x, size.y};
    int selections = 0;
    chart.on_Selected = [&] { ++selections; };
    wxPoint pointAt, legendAt;
    for (int y = 0; y < size.y && (pointAt == wxPoint() || legendAt == wxPoint()); y += 2)
        for (int x = 0; x < size.x; x += 2) {
            const int type = chart.hit_Test(bounds, POINT{x, y}).type;
            if (type == ChartCtrl::point && pointAt == wxPoint()) pointAt = wxPoint(x, y);
            if (type == ChartCtrl::legend && legendAt == wxPoint()) legendAt = wxPoint(x, y);
        }
    for (auto [at, type] :
         {std::pair{pointAt, int(ChartCtrl::point)}, std::pair{legendAt, int(ChartCtrl::legend)}}) {
        wxMouseEvent click(wxEVT_LEFT_DOWN);
        click.SetPosition(at);
        click.SetEventObject(chart.window());
        chart.window()->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(chart.selected().type, type);
    }
    EXPECT_EQ(selections, 2);
    ui::testing::pump();
    ui::testing::screenshot(frame, "chart_ctrl");
    frame->Destroy();
}

TEST(ChartCtrl, PastedCellsFillTheTableFromTheTopLeft) {
    struct Case {
        const char16_t* text;
        int taken;
        std::vector<double> values;  // row by row afterwards
    };
    const Case cases[] = {
        {u"10\t20\t30\n40\t50\t60", 6, {10, 20, 30, 40, 50, 60}},
        {u"10\t20\r\n40", 3, {10, 20, 3, 40, 5, 6}},
        // Cells beyond the table and cells without a number keep the table as it was.
        {u"7\t8\t9\t99\n1\t2\t3\n5\t5\t5", 6, {7, 8, 9, 1, 2, 3}},
        {u"Jahr\t 2.5 \tx\n\t-1e2", 2, {1, 2.5, 3, 4, -100, 6}},
        {u"", 0, {1, 2, 3, 4, 5, 6}},
        {u"inf\tnan\t1e999", 0, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        ChartCtrl chart;
        fill(chart);
        EXPECT_EQ(chart.paste_Values(c.text), c.taken) << testing::PrintToString(std::u16string(c.text));
        std::vector<double> values;
        for (int r = 0; r < chart.rows(); ++r)
            for (int col = 0; col < chart.columns(); ++col)
                values.push_back(chart.get_Value(r, col));
        EXPECT_EQ(values, c.values) << testing::PrintToString(std::u16string(c.text));
    }
}

}  // namespace
