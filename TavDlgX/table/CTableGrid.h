// The table's grid: a virtual grid that asks a display provider for every cell it shows and sorts by
// permuting a map of row numbers, never by moving data. Its coordinates are those of the table: row 0 is the
// header row (the grid's column labels) and column 0 the row headers (a frozen first column); the toolkit's
// rows are the table's rows from 1.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/grid.h>

#include "TavDlgX/table/CTableCellCache.h"

class wxImageList;

// A rectangle of table cells; empty (invalid) when any bound is negative.
struct CellRange {
    int minRow = -1, minColumn = -1, maxRow = -1, maxColumn = -1;
    bool is_Valid() const {
        return minRow >= 0 && minColumn >= 0 && maxRow >= minRow && maxColumn >= minColumn;
    }
};

class CTableGrid : public wxGrid {
public:
    // Orders data rows a and b by a column: negative, 0 or positive.
    using CompareFunction = int (*)(int a, int b, int column, void* data);
    // Fills the cell of a data row.
    using DisplayFunction = int (*)(GridCell& cell, void* data);

    CTableGrid(wxWindow* parent, int id);
    ~CTableGrid() override;

    void set_CompareProvider(CompareFunction function, void* object);
    void set_DisplayProvider(DisplayFunction function, void* object);
    // Rows and columns with the headers; the row map becomes the identity.
    void set_RowCount(int rows);
    void set_ColumnCount(int columns);
    int row_Count() const { return static_cast<int>(rowMap_.size()); }
    int column_Count() const { return columns_; }
    // The data row behind a display row.
    int data_Row(int row) const;

    // Sorts rows 1 and up by the column; false without a compare function. The column click goes to
    // on_ColumnClick afterwards.
    bool sort_Rows(int column, bool ascending, void* data = nullptr);
    int sort_Column() const { return sortColumn_; }
    bool sort_Ascending() const { return sortAscending_; }

    // The cell as the display provider fills it for a display row.
    GridCell fetch_Cell(int row, int column);

    // The bounds of the selected cells; invalid without a selection.
    CellRange selected_Range() const;
    void select_Range(const CellRange& range);
    void select_AllCells();
    // Scrolls the display row into view.
    void show_Row(int row);
    // The selected cells as text: cells separated by tabs, rows ended by CR LF.
    std::u16string selection_Text();
    bool copy_Selection();

    void set_KindImages(wxImageList* images) { images_ = images; }
    wxImageList* kind_Images() const { return images_; }

    // A header click sorted the rows (the column), the selection changed (the first selected row).
    std::function<void(int column)> on_ColumnClick;
    std::function<void(int row)> on_SelectionChanged;

private:
    class Table;
    class HeaderRenderer;
    void resize_Grid();
    // Widens each column that is narrower than its header's text.
    void fit_Headers();
    void header_Click(wxGridEvent& event);
    void selection_Changed();

    CompareFunction compare_ = nullptr;
    void* compareObject_ = nullptr;
    DisplayFunction display_ = nullptr;
    void* displayObject_ = nullptr;
    std::vector<int> rowMap_;
    int columns_ = 0;
    int sortColumn_ = -1;
    bool sortAscending_ = true;
    wxImageList* images_ = nullptr;
    Table* table_ = nullptr;
    int shownRows_ = 0, shownColumns_ = 0;
};
