/*
 * Shows a table in a toolkit grid without storing any cell: the toolkit asks the inner table
 * object, which calls fetch_Cell, which asks the display provider. Table row 0 is the header row
 * and toolkit row r is table row r + 1, so code on the border adds or subtracts one. rowMap_ turns
 * display rows into the provider's data rows; sorting only rearranges this map. Set the display
 * provider before the counts, because each count change measures the column titles through it.
 */
#include "TavDlgX/table/CTableGrid.h"

#include <algorithm>
#include <numeric>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/imaglist.h>

#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/ControlClasses.h"

namespace {

wxColour to_Colour(COLORREF colour) {
    return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// Templates name the grid by its window class; the table dialog makes its own grid in its place.
const ui::ControlClassRegistration kGridClass(u"MFCGridCtrl", [](wxWindow* parent, int id, const ui::Item&) {
    return static_cast<wxWindow*>(new CTableGrid(parent, id));
});

}  // namespace

// The row headers: the kind image of the row, then its text.
class CTableGrid::HeaderRenderer final : public wxGridCellStringRenderer {
public:
    explicit HeaderRenderer(CTableGrid& grid) : grid_(grid) {}
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool selected) override {
        // The base class paints only the background. The string renderer's own Draw would also
        // write the text, under the image.
        wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, selected);
        const GridCell cell = grid_.fetch_Cell(row + 1, col);
        wxRect text = rect;
        wxImageList* images = grid_.kind_Images();
        // A row without a usable image index gets its text at the left edge.
        if (images && cell.image >= 0 && cell.image < images->GetImageCount()) {
            const wxSize size = images->GetSize();
            images->Draw(cell.image, dc, rect.x + 1, rect.y + (rect.height - size.y) / 2,
                         wxIMAGELIST_DRAW_TRANSPARENT);
            // An image 16 pixels wide moves the text 19 pixels right and narrows it by as much.
            text.x += size.x + 3;
            text.width -= size.x + 3;
        }
        SetTextColoursAndFont(grid, attr, dc, selected);
        grid.DrawTextRectangle(dc, ui::to_Wx(cell.text), text, wxALIGN_LEFT, wxALIGN_CENTRE);
    }
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override {
        wxSize size = wxGridCellStringRenderer::GetBestSize(grid, attr, dc, row, col);
        if (wxImageList* images = grid_.kind_Images()) size.x += images->GetSize().x + 3;
        return size;
    }
    // Copies share the reference to the grid, so no renderer may be used after the grid is gone.
    wxGridCellRenderer* Clone() const override { return new HeaderRenderer(grid_); }

private:
    CTableGrid& grid_;
};

// The toolkit's view of the table: every value and attribute comes from the display provider. The toolkit's
// row r is the table's row r + 1; its column labels are the table's row 0.
class CTableGrid::Table final : public wxGridTableBase {
public:
    explicit Table(CTableGrid& grid) : grid_(grid) {}
    // The count includes the header row: 11 table rows are 10 toolkit rows, and an empty map gives
    // 0 instead of -1.
    int GetNumberRows() override { return std::max(grid_.row_Count() - 1, 0); }
    int GetNumberCols() override { return grid_.column_Count(); }
    wxString GetValue(int row, int col) override { return ui::to_Wx(grid_.fetch_Cell(row + 1, col).text); }
    void SetValue(int, int, const wxString&) override {}
    bool IsEmptyCell(int row, int col) override { return GetValue(row, col).empty(); }
    wxString GetColLabelValue(int col) override { return ui::to_Wx(grid_.fetch_Cell(0, col).text); }
    bool CanHaveAttributes() override { return true; }
    // The new attribute starts with one reference, which passes to the toolkit; the attribute in
    // turn owns its renderer.
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override {
        const GridCell cell = grid_.fetch_Cell(row + 1, col);
        auto* attr = new wxGridCellAttr;
        attr->SetReadOnly();
        // Zero means no colour of its own, so a provider can't ask for a black background.
        if (cell.background != 0) attr->SetBackgroundColour(to_Colour(cell.background));
        if (col == 0) attr->SetRenderer(new HeaderRenderer(grid_));
        return attr;
    }

private:
    CTableGrid& grid_;
};

CTableGrid::CTableGrid(wxWindow* parent, int id) : wxGrid(parent, id), rowMap_{} {
    table_ = new Table(*this);
    // With true the grid owns the table and deletes it; table_ is only a borrowed pointer.
    SetTable(table_, true, wxGridSelectCells);
    // The toolkit's row labels are hidden because column 0 serves as the row header.
    SetRowLabelSize(0);
    EnableEditing(false);
    EnableDragRowSize(false);
    Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &CTableGrid::header_Click, this);
    Bind(wxEVT_GRID_RANGE_SELECTED, [this](wxGridRangeSelectEvent& event) {
        event.Skip();
        // Ranges being deselected raise this event too and are not reported.
        if (event.Selecting()) selection_Changed();
    });
    Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& event) {
        event.Skip();
        // A click on one cell selects it, as a drag over cells does.
        CallAfter([this] {
            // This runs after the event, when the cursor has reached the clicked cell; during the
            // event it is still on the old one. An existing selection, such as a dragged block, is
            // left alone.
            if (!IsSelection() && GetGridCursorRow() >= 0 && GetGridCursorCol() >= 0)
                SelectBlock(GetGridCursorRow(), GetGridCursorCol(), GetGridCursorRow(), GetGridCursorCol());
        });
    });
}

CTableGrid::~CTableGrid() = default;

void CTableGrid::set_CompareProvider(CompareFunction function, void* object) {
    compare_ = function;
    compareObject_ = object;
}

// The object is handed back unchanged at each call, so it must live as long as the grid can paint.
void CTableGrid::set_DisplayProvider(DisplayFunction function, void* object) {
    display_ = function;
    displayObject_ = object;
}

// Counts the header row too. Each call puts the map back to 0, 1, 2 and so on, which drops a
// sorted order; a caller that wants to keep the order must sort again.
void CTableGrid::set_RowCount(int rows) {
    rowMap_.resize(static_cast<size_t>(std::max(rows, 0)));
    std::iota(rowMap_.begin(), rowMap_.end(), 0);
    resize_Grid();
}

void CTableGrid::set_ColumnCount(int columns) {
    columns_ = std::max(columns, 0);
    resize_Grid();
}

void CTableGrid::fit_Headers() {
    // A field's name is a path ("Person.Name.Vorname"), longer than the toolkit's column.
    constexpr int kHeaderMargin = 8;
    wxClientDC dc(GetGridColLabelWindow());
    dc.SetFont(GetLabelFont());
    BeginBatch();
    for (int column = 0; column < GetNumberCols(); ++column) {
        const int wanted = dc.GetTextExtent(GetColLabelValue(column)).x + kHeaderMargin;
        // Columns are only widened: a title of 130 pixels needs 138, and a column already wider
        // stays.
        if (GetColSize(column) < wanted) SetColSize(column, wanted);
    }
    EndBatch();
}

// Tells the toolkit the table's new size: all old rows and columns go, the new ones come.
void CTableGrid::resize_Grid() {
    ClearSelection();
    const int rows = table_->GetNumberRows(), columns = table_->GetNumberCols();
    BeginBatch();
    if (GetNumberFrozenCols() > 0) FreezeTo(0, 0);
    if (shownRows_ > 0) {
        // The deletion needs the old count, kept in shownRows_, since the table already reports
        // the new one.
        wxGridTableMessage removed(table_, wxGRIDTABLE_NOTIFY_ROWS_DELETED, 0, shownRows_);
        ProcessTableMessage(removed);
    }
    if (shownColumns_ > 0) {
        wxGridTableMessage removed(table_, wxGRIDTABLE_NOTIFY_COLS_DELETED, 0, shownColumns_);
        ProcessTableMessage(removed);
    }
    if (columns > 0) {
        wxGridTableMessage added(table_, wxGRIDTABLE_NOTIFY_COLS_APPENDED, columns);
        ProcessTableMessage(added);
    }
    if (rows > 0) {
        wxGridTableMessage added(table_, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, rows);
        ProcessTableMessage(added);
    }
    shownRows_ = rows;
    shownColumns_ = columns;
    // The row headers stay in sight when the table scrolls sideways.
    if (columns > 1) FreezeTo(0, 1);
    // The new columns have the toolkit's width.
    fit_Headers();
    EndBatch();
    ForceRefresh();
}

// With the map 0, 3, 1, 2, display row 1 gives data row 3. Rows outside the table give -1.
int CTableGrid::data_Row(int row) const {
    return row >= 0 && row < row_Count() ? rowMap_[static_cast<size_t>(row)] : -1;
}

GridCell CTableGrid::fetch_Cell(int row, int column) {
    GridCell cell;
    cell.row = row;
    cell.column = column;
    if (rowMap_.empty() || !display_ || row < 0 || row >= row_Count()) return cell;
    // The selection is kept by display position, so it is asked before the row is mapped.
    cell.state = row >= 1 && IsInSelection(row - 1, column) ? 1u : 0u;
    // The provider sees data rows only.
    cell.row = rowMap_[static_cast<size_t>(row)];
    display_(cell, displayObject_);
    // Callers get back the display row they asked for.
    cell.row = row;
    return cell;
}

bool CTableGrid::sort_Rows(int column, bool ascending, void* data) {
    if (!compare_) return false;
    BeginBatch();
    sortColumn_ = column;
    sortAscending_ = ascending;
    SetSortingColumn(column, ascending);
    // The selection stays on positions, which would hold other rows after the sort.
    ClearSelection();
    if (row_Count() > 2) {
        CompareFunction compare = compare_;
        // An object given by the caller takes the place of the registered one for this sort only.
        void* context = data ? data : compareObject_;
        // The header row keeps its place. A merge sort: a field that orders inconsistently leaves the rows
        // in some order, never the map broken.
        std::stable_sort(rowMap_.begin() + 1, rowMap_.end(), [&](int a, int b) {
            // Descending order swaps the arguments instead of negating the result, so equal rows
            // still count as equal. They keep their previous order, so sorting by one column and
            // then another leaves ties in the first order.
            return ascending ? compare(a, b, column, context) < 0 : compare(b, a, column, context) < 0;
        });
    }
    if (on_ColumnClick) on_ColumnClick(column);
    EndBatch();
    ForceRefresh();
    return true;
}

void CTableGrid::header_Click(wxGridEvent& event) {
    // Clicks on the row headers' labels are not the table's; a column label sorts by its column, again by
    // the same column the other way round.
    if (event.GetRow() >= 0 || event.GetCol() < 0) {
        event.Skip();
        return;
    }
    const int column = event.GetCol();
    // Column 2 clicked twice sorts up, then down; a click on column 5 then starts upwards again.
    sort_Rows(column, column == sortColumn_ ? !sortAscending_ : true);
}

// Gives the smallest rectangle around all selected blocks, in table rows. Toolkit rows 2 to 3 and
// 7 to 8 give 3 to 9, so it can hold unselected cells. Without a selection the range is not valid.
CellRange CTableGrid::selected_Range() const {
    CellRange range;
    for (const wxGridBlockCoords& block : GetSelectedBlocks()) {
        if (!range.is_Valid()) {
            range = {block.GetTopRow() + 1, block.GetLeftCol(), block.GetBottomRow() + 1,
                     block.GetRightCol()};
            continue;
        }
        range.minRow = std::min(range.minRow, block.GetTopRow() + 1);
        range.minColumn = std::min(range.minColumn, block.GetLeftCol());
        range.maxRow = std::max(range.maxRow, block.GetBottomRow() + 1);
        range.maxColumn = std::max(range.maxColumn, block.GetRightCol());
    }
    return range;
}

void CTableGrid::select_Range(const CellRange& range) {
    ClearSelection();
    if (!range.is_Valid() || range.maxRow < 1) return;
    // The header row can't be selected: table rows 0 to 5 become toolkit rows 0 to 4.
    const int top = std::max(range.minRow, 1) - 1;
    SelectBlock(top, range.minColumn, range.maxRow - 1, range.maxColumn);
    SetGridCursor(top, range.minColumn);
    selection_Changed();
}

void CTableGrid::select_AllCells() {
    SelectAll();
    selection_Changed();
}

void CTableGrid::show_Row(int row) {
    if (row >= 1 && row < row_Count()) MakeCellVisible(row - 1, 0);
}

void CTableGrid::selection_Changed() {
    const CellRange range = selected_Range();
    // Reports the topmost selected table row; an empty selection reports nothing.
    if (on_SelectionChanged && range.is_Valid()) on_SelectionChanged(range.minRow);
}

std::u16string CTableGrid::selection_Text() {
    const CellRange range = selected_Range();
    std::u16string text;
    if (!range.is_Valid()) return text;
    for (int row = range.minRow; row <= range.maxRow; ++row) {
        for (int column = range.minColumn; column <= range.maxColumn; ++column) {
            if (column > range.minColumn) text += u'\t';
            // Unselected cells inside the rectangle leave an empty field, so columns stay aligned:
            // "a" at row 2, column 1 and "b" at row 3, column 2 give "a", tab, line end, tab, "b",
            // line end.
            if (IsInSelection(row - 1, column)) text += fetch_Cell(row, column).text;
        }
        text += u"\r\n";
    }
    return text;
}

bool CTableGrid::copy_Selection() {
    const std::u16string text = selection_Text();
    // Nothing selected leaves the clipboard's content as it was.
    if (text.empty()) return false;
    wxClipboardLocker locked;
    if (!locked) return false;
    // The clipboard takes ownership of the data object; the locker closes the clipboard on return.
    return wxTheClipboard->SetData(new wxTextDataObject(ui::to_Wx(text)));
}
