// A chart of a table of numbers: bars, lines (flat or with depth) or pies, with title, legend, axis titles
// and footnote. The chart draws into any device context (screen, metafile, bitmap, printer), so the same
// picture serves painting, export and printing; a click selects the part under the mouse.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/gdi/gdi_types.h"

namespace ui {

class ChartCtrl {
public:
    // Chart types by their numbers.
    enum Type : int { bars3d = 0, bars = 1, lines3d = 2, lines = 3, pie = 14 };
    // Part types a hit test answers.
    enum PartType : int { none = -1, chart = 0, title = 1, footnote = 2, legend = 3, plot = 4, point = 7 };
    struct Part {
        int type = none;
        // For a point: series and point, both from 1; for a legend entry: the series.
        int index1 = 0, index2 = 0, index3 = 0, index4 = 0;
    };

    ChartCtrl() = default;
    ~ChartCtrl();
    ChartCtrl(const ChartCtrl&) = delete;
    ChartCtrl& operator=(const ChartCtrl&) = delete;

    // The chart window as child `id` of `parent`.
    bool Create(wxWindow* parent, int id);
    // A chart that lives as long as its window: what a template's "ChartCtrl" item makes where no dialog
    // provides its own chart. Null when the window cannot be made.
    static wxWindow* create_Owned(wxWindow* parent, int id);
    wxWindow* window() const { return window_.get(); }

    // The table: rows by columns, row by row; labels and texts.
    void set_Data(int rows, int columns, std::vector<double> values);
    void set_RowLabel(int row, std::u16string label);
    void set_ColumnLabel(int column, std::u16string label);
    void set_Title(std::u16string text) { title_ = std::move(text); }
    void set_Footnote(std::u16string text) { footnote_ = std::move(text); }
    void set_AxisTitles(std::u16string x, std::u16string y);
    void show_Legend(bool shown) { legendShown_ = shown; }
    void set_ChartType(int type) { type_ = type; }
    int chart_Type() const { return type_; }
    // True: each row is a series (its columns the points); false: each column is one.
    void set_SeriesInRows(bool rows) { seriesInRows_ = rows; }
    bool series_InRows() const { return seriesInRows_; }
    void allow_Selections(bool parts, bool series);
    // The font face and pixel height of legend and axis titles (the title 1.5 times, the footnote half).
    void set_Font(std::u16string face, int height);
    int font_Height() const { return fontHeight_; }
    void set_Backdrop(COLORREF colour) { backdrop_ = colour; }

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    // The value of a cell; 0 outside the table.
    double get_Value(int row, int column) const;
    const std::u16string& get_Title() const { return title_; }
    const std::u16string& get_Footnote() const { return footnote_; }

    // Pasting values: tab-separated cells, one table row a line, from the top left; cells outside the table
    // or that hold no number leave their value. The number of values taken.
    int paste_Values(std::u16string_view text);
    // The same with the clipboard's text; 0 when it holds none.
    int paste();

    // Draws the whole chart into the rectangle.
    void draw(HDC dc, const RECT& bounds) const;
    // The part at a point of the rectangle the chart was drawn into.
    Part hit_Test(const RECT& bounds, POINT at) const;
    // The part the last click selected.
    const Part& selected() const { return selected_; }
    void select(const Part& part) { selected_ = part; }
    void Refresh();

    // Called after a click changed the selection and on a double-click.
    std::function<void()> on_Selected;
    std::function<void()> on_DoubleClick;

private:
    struct Layout;
    Layout layout(HDC dc, const RECT& bounds) const;
    int series_Count() const { return seriesInRows_ ? rows_ : columns_; }
    int point_Count() const { return seriesInRows_ ? columns_ : rows_; }
    double value(int series, int point) const;
    const std::u16string& series_Label(int series) const;
    const std::u16string& point_Label(int point) const;
    // The legend names the series, or a pie's wedges.
    int legend_Count() const;
    const std::u16string& legend_Label(int entry) const;
    void on_Click(wxPoint at, bool doubleClick);

    wxWeakRef<wxWindow> window_;
    int rows_ = 0, columns_ = 0;
    std::vector<double> values_;
    std::vector<std::u16string> rowLabels_, columnLabels_;
    std::u16string title_, footnote_, xTitle_, yTitle_;
    std::u16string face_ = u"DejaVu Sans";
    int fontHeight_ = 12;
    bool legendShown_ = false;
    bool seriesInRows_ = true;
    bool partSelections_ = true, seriesSelections_ = false;
    int type_ = bars;
    COLORREF backdrop_ = 0xFFFFFF;
    Part selected_;
};

}  // namespace ui
