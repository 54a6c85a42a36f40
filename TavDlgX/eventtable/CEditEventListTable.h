// The event table's grid: the events of one person or family, one row for each event (the type's name and
// image in the fixed first column) and one column for each value description of a field set. Each value cell
// gets the cell class of its description's editor kind (GridCellEditors.h); the cells read and write their
// values through the grid. Table coordinates: row 0 is the header (the toolkit's column labels), column 0
// the frozen type column; the toolkit's row r is the table's row r + 1.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/grid.h>

#include "TavDlgX/eventtable/GridCellEditors.h"
#include "model/IEvent.h"
#include "model/IEventList.h"
#include "model/IFieldInfo.h"
#include "model/IObjectList.h"
#include "model/ITableConfig.h"
#include "platform/com/ComPtr.h"

class CTavImageList;
struct IEditManager;

class CEditEventListTable : public wxGrid {
public:
    CEditEventListTable(wxWindow* parent, int id);
    ~CEditEventListTable() override;

    // The selected value cells (the fixed row and column left out) as an object list, row by row.
    HRESULT get_Objects(IObjectList** out);
    // The column's description reads the row's event in the interface.
    HRESULT get_CellValue(REFIID iid, void** out, int row, int column);
    HRESULT get_FieldInfo(IFieldInfo** out, int column);
    HRESULT get_Event(IEvent** out, int row);
    HRESULT get_RowEvent(IEvent** out, int row) { return get_Event(out, row); }
    // S_OK found or not; the row is written only when found.
    HRESULT find_RowByTag(const char16_t* tag, int* row);
    HRESULT find_RowOfObject(IUnknown* object, int* row);
    // E_INVALIDARG when the row holds the focus already.
    HRESULT select_Row(int row);
    HRESULT select_ByTag(const char16_t* tag);
    HRESULT select_Object(IUnknown* object);
    HRESULT set_Context(IUnknown* tree, IUnknown* other, IUnknown* context);
    HRESULT get_EventList(IEventList** out);
    HRESULT set_Object(IUnknown* object);
    HRESULT set_Fields(IUnknown* object);
    HRESULT load_Events(IEventList* list);
    HRESULT clear_Events();
    HRESULT clear_Caches();
    HRESULT build_Columns();
    // Ends the running in-place edit and moves on as the Tab key does.
    HRESULT next_Cell();

    // The edit manager with which the cells open persons and objects from the grid; it also answers
    // IEditConfirm and IObjectProvider (the selected cells). It lives as long as the grid.
    IEditManager* edit_Manager();

    // Services for the cells.
    HRESULT get_Tree(IUnknown** out) { return hand_Out(tree_.Get(), out); }
    HRESULT get_Other(IUnknown** out) { return hand_Out(other_.Get(), out); }
    HRESULT get_Context(IUnknown** out) { return hand_Out(context_.Get(), out); }
    CTavImageList* get_ImageList() const { return images_; }
    void set_ImageList(CTavImageList* images);
    // The text cache: found only with a non-empty text.
    bool cached_Text(int row, int column, std::u16string& text) const;
    void cache_Text(int row, int column, const std::u16string& text) { texts_[{row, column}] = text; }
    bool cached_Image(int row, int column, int& image) const;
    void cache_Image(int row, int column, int image) { images_ByCell_[{row, column}] = image; }
    void forget_Cell(int row, int column);
    COLORREF normal_Colour() const { return normalColour_; }
    COLORREF readOnly_Colour() const { return readOnlyColour_; }
    // The header text of a column.
    std::u16string column_Title(int column);

    // Hands data to the cell: nothing for an invalid or read-only cell.
    bool paste_Data(int row, int column, IUnknown* data, bool select);
    // Clears the values of the selected cells; S_FALSE without a selection.
    HRESULT clear_Selection();
    // The selected value cells; invalid (minRow < 0) without one.
    struct Range {
        int minRow = -1, minColumn = -1, maxRow = -1, maxColumn = -1;
        bool is_Valid() const {
            return minRow >= 1 && minColumn >= 1 && maxRow >= minRow && maxColumn >= minColumn;
        }
    };
    Range selected_Range() const;
    void select_Cells(const Range& range);

    // The cell object at (row, column); null for the fixed row and column and cells of no class.
    CGridCellBaseEdit* cell_At(int row, int column);
    int row_Count() const { return static_cast<int>(events_.size()) + 1; }
    int column_Count() const { return static_cast<int>(fields_.size()) + 1; }
    // The type text and image of a row.
    const std::u16string& type_Text(int row) const;
    int type_Image(int row) const;

private:
    class CEditPart;
    class Table;
    class ImageTextRenderer;
    static HRESULT hand_Out(IUnknown* object, IUnknown** out);
    void resize_Grid();
    bool in_Values(int row, int column) const {
        return row >= 1 && row < row_Count() && column >= 1 && column < column_Count();
    }

    ComPtr<IUnknown> tree_, other_, context_;
    ComPtr<IFieldSet> fieldSet_;
    std::vector<ComPtr<IFieldInfo>> fields_;
    ComPtr<IEventList> eventList_;
    std::vector<ComPtr<IEvent>> events_;
    std::vector<std::u16string> typeTexts_;
    std::vector<int> typeImages_;
    std::map<LONG, GridCellFactory> cellClasses_;
    std::map<std::pair<int, int>, std::unique_ptr<CGridCellBaseEdit>> cells_;
    std::map<std::pair<int, int>, std::u16string> texts_;
    std::map<std::pair<int, int>, int> images_ByCell_;
    COLORREF normalColour_ = 0, readOnlyColour_ = 0;
    CTavImageList* images_ = nullptr;
    Table* table_ = nullptr;
    std::unique_ptr<CEditPart> editPart_;
};
