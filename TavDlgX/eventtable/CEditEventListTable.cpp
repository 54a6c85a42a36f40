/*
 * Shows an event list as a grid, with a row for each event, a column for each field and the
 * event's type in column 0. set_Fields builds the columns and drops the events, so set_Object
 * comes after it and makes the cell objects. The class counts rows from 1, with 0 for the header,
 * while the toolkit counts events from 0: rows shift by one between the two, columns do not.
 * events_, typeTexts_ and typeImages_ run in parallel; cells and caches are keyed by row and
 * column.
 */
#include "TavDlgX/eventtable/CEditEventListTable.h"

#include <algorithm>
#include <string>
#include <typeinfo>

#include <wx/dc.h>
#include <wx/imaglist.h>
#include <wx/settings.h>

#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/dialogs/MessageBox.h"
#include "TavDlgX/dialogs/ObjectHelpers.h"
#include "TavDlgX/edit/CEditImpl.h"
#include "TavDlgX/eventtable/EventFields.h"
#include "TavDlgX/lists/CTavImageList.h"
#include "model/IEnumEvents.h"
#include "model/IEnumFieldInfo.h"
#include "model/IEventType.h"
#include "model/IFieldInfoList.h"
#include "model/IObjectCollection.h"
#include "model/IObjectProvider.h"
#include "platform/com/EnumCursor.h"
#include "platform/com/StaticObject.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "streams/stringable.h"

namespace {

COLORREF to_ColorRef(const wxColour& colour) {
    return RGB(colour.Red(), colour.Green(), colour.Blue());
}

wxColour to_Colour(COLORREF colour) {
    return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// One selected cell as an object: the event of its row read by the description of its column.
class CCellValue final : public com::ComObject<IStringable> {
public:
    CCellValue(IFieldInfo* field, IEvent* event) : field_(field), event_(event) {}
    HRESULT get_String(const char16_t** text) override { return field_->get_Text(text, event_.Get()); }

private:
    // Own references, so a value handed out stays usable after the grid has loaded other events.
    // The text is read when it is asked for, not when the cell was selected.
    ComPtr<IFieldInfo> field_;
    ComPtr<IEvent> event_;
};

}  // namespace

// The edit-manager part of the grid: its host is the grid (owner window, tree, other object and context of
// set_Context); the hooks the grid has nothing for fail. Not counted: it lives as long as the grid.
class CEditEventListTable::CEditPart final : public com::UncountedFace<CEditImpl, IObjectProvider> {
public:
    explicit CEditPart(CEditEventListTable& grid) : grid_(grid) {}

    // IObjectProvider
    HRESULT get_Objects(IObjectList** out) override { return grid_.get_Objects(out); }

    // Host operations.
    HRESULT get_ParentWindow(HWND* out) override { return copy_Out(ui::hwnd_Of(&grid_), out); }
    HRESULT get_Tree(IUnknown** out) override { return grid_.get_Tree(out); }
    HRESULT get_Context(IUnknown** out) override { return grid_.get_Context(out); }
    // What the manager calls its object is the grid's other object, not the event list.
    HRESULT get_Object(IUnknown** out) override { return grid_.get_Other(out); }
    HRESULT get_Checker(IDataChecker**) override { return E_NOTIMPL; }
    HRESULT get_Person(IPerson**) override { return E_NOTIMPL; }
    HRESULT set_Objects(IUnknown*, IUnknown*) override { return E_NOTIMPL; }
    HRESULT create_TreeObject(REFCLSID, IUnknown**) override { return E_NOTIMPL; }
    int show_Question(HWND owner, DWORD style, UINT textId,
                      const std::vector<std::u16string>& texts) override {
        std::vector<std::u16string> inserts = texts;
        // The closing text goes behind the caller's inserts, so their positions stay as they are;
        // if it cannot be loaded, an empty insert keeps its place.
        const LPCWSTR closing = load_String(4667);
        inserts.push_back(closing ? closing : u"");
        return show_Box(owner, style, textId, inserts);
    }
    int show_Box(HWND owner, DWORD style, UINT textId, const std::vector<std::u16string>& texts) override {
        return show_MessageTexts(nullptr, owner, style, textId, texts);
    }

private:
    CEditEventListTable& grid_;
};

// Draws a cell's image from the grid's image list before its text: the type images of the first column and
// the pictures' icons.
class CEditEventListTable::ImageTextRenderer final : public wxGridCellStringRenderer {
public:
    explicit ImageTextRenderer(CEditEventListTable& grid) : grid_(grid) {}
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool selected) override {
        // Calls the base of the string renderer on purpose: it paints just the background. The
        // string renderer itself would also write the text across the full cell, under the image.
        wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, selected);
        wxRect text = rect;
        const int image = image_Of(row + 1, col);
        wxImageList* images = grid_.get_ImageList() ? grid_.get_ImageList()->images() : nullptr;
        if (images && image >= 0 && image < images->GetImageCount()) {
            const wxSize size = images->GetSize();
            // The image is centred in height: 16 pixels in a row of 20 start 2 below its top. With
            // a width of 16 the text starts 19 to the right, one pixel before the image and two
            // behind it, and its width shrinks by the same 19.
            images->Draw(image, dc, rect.x + 1, rect.y + (rect.height - size.y) / 2,
                         wxIMAGELIST_DRAW_TRANSPARENT);
            text.x += size.x + 3;
            text.width -= size.x + 3;
        }
        SetTextColoursAndFont(grid, attr, dc, selected);
        grid.DrawTextRectangle(dc, grid.GetCellValue(row, col), text, wxALIGN_LEFT, wxALIGN_CENTRE);
    }
    // Room for an image is added to cells without one too, since any of them may get an image
    // later.
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override {
        wxSize size = wxGridCellStringRenderer::GetBestSize(grid, attr, dc, row, col);
        if (grid_.get_ImageList() && grid_.get_ImageList()->images())
            size.x += grid_.get_ImageList()->images()->GetSize().x + 3;
        return size;
    }
    wxGridCellRenderer* Clone() const override { return new ImageTextRenderer(grid_); }

private:
    // The row counts from 1 here, which is why Draw adds one. The type column has no cell objects,
    // so its image comes from the list kept for each row; -1 stands for no image.
    int image_Of(int row, int column) {
        if (column == 0) return grid_.type_Image(row);
        CGridCellBaseEdit* cell = grid_.cell_At(row, column);
        return cell ? cell->get_Image() : -1;
    }
    CEditEventListTable& grid_;
};

// The toolkit's view of the grid: texts, looks, editors and renderers come from the cells.
class CEditEventListTable::Table final : public wxGridTableBase {
public:
    explicit Table(CEditEventListTable& grid) : grid_(grid), renderer_(new ImageTextRenderer(grid)) {}
    // Gives back the table's own references only. An attribute still in use keeps its renderer and
    // editor alive until it goes itself.
    ~Table() override {
        renderer_->DecRef();
        for (auto& entry : editors_)
            entry.second->DecRef();
    }
    // row_Count includes the header row: with three events it is 4, and the toolkit sees rows 0 to
    // 2.
    int GetNumberRows() override { return grid_.row_Count() - 1; }
    int GetNumberCols() override { return grid_.column_Count(); }
    wxString GetValue(int row, int col) override {
        if (col == 0) return ui::to_Wx(grid_.type_Text(row + 1));
        CGridCellBaseEdit* cell = grid_.cell_At(row + 1, col);
        return cell ? ui::to_Wx(cell->get_Text()) : wxString();
    }
    void SetValue(int row, int col, const wxString& value) override {
        if (CGridCellBaseEdit* cell = grid_.cell_At(row + 1, col)) cell->set_Text(ui::from_Wx(value).c_str());
    }
    bool IsEmptyCell(int row, int col) override { return GetValue(row, col).empty(); }
    wxString GetColLabelValue(int col) override { return ui::to_Wx(grid_.column_Title(col)); }
    bool CanHaveAttributes() override { return true; }
    // A new attribute is made on each call and its reference passes to the caller. SetRenderer and
    // SetEditor take over a reference as well, so each shared object is counted up before it is
    // set; without that the first released attribute would destroy it for the others.
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override {
        auto* attr = new wxGridCellAttr;
        if (col == 0) {
            attr->SetReadOnly();
            attr->SetBackgroundColour(to_Colour(grid_.readOnly_Colour()));
            renderer_->IncRef();
            attr->SetRenderer(renderer_);
            return attr;
        }
        CGridCellBaseEdit* cell = grid_.cell_At(row + 1, col);
        if (!cell) {
            attr->SetReadOnly();
            return attr;
        }
        cell->get_Text();
        attr->SetReadOnly(cell->is_ReadOnly());
        attr->SetBackgroundColour(to_Colour(cell->background()));
        renderer_->IncRef();
        attr->SetRenderer(renderer_);
        // One editor for each cell class: the toolkit hides the same editor it showed.
        wxGridCellEditor*& editor = editors_[typeid(*cell).name()];
        // The entry is a reference into the map: the first cell of a class finds null there and
        // stores its editor, whose first reference stays with the table until the destructor.
        if (!editor) editor = cell->create_Editor();
        editor->IncRef();
        attr->SetEditor(editor);
        return attr;
    }

private:
    CEditEventListTable& grid_;
    wxGridCellRenderer* renderer_;
    std::map<std::string, wxGridCellEditor*> editors_;
};

CEditEventListTable::CEditEventListTable(wxWindow* parent, int id) : wxGrid(parent, id) {
    normalColour_ = to_ColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    readOnlyColour_ = to_ColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // A field kind missing from this table gets no cell object; its column then shows empty,
    // read-only cells.
    cellClasses_ = {{eventtable::kDateKind, &make_Cell<CGridCellDateEdit>},
                    {eventtable::kTextKind, &make_Cell<CGridCellAutoCompleteEdit>},
                    {eventtable::kPicturesKind, &make_Cell<CGridCellImageEdit>},
                    {eventtable::kNoteKind, &make_Cell<CGridCellNoteEdit>},
                    {eventtable::kSourcesKind, &make_Cell<CGridCellSourceEdit>}};
    // The toolkit's row labels are hidden, because column 0 takes their role with the type's text
    // and image.
    SetRowLabelSize(0);
    EnableDragRowSize(false);
    resize_Grid();
}

// Defined here, where CEditPart is a complete type, as the deletion through its unique_ptr needs.
CEditEventListTable::~CEditEventListTable() = default;

// Made on first use. The pointer comes without a reference and must not be used after the grid is
// gone.
IEditManager* CEditEventListTable::edit_Manager() {
    if (!editPart_) editPart_ = std::make_unique<CEditPart>(*this);
    return editPart_.get();
}

// Sets the out argument even on failure: a missing object gives null together with E_INVALIDARG.
HRESULT CEditEventListTable::hand_Out(IUnknown* object, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = object;
    if (!object) return E_INVALIDARG;
    object->AddRef();
    return S_OK;
}

// A new toolkit table for the current rows and columns; the type column stays in sight.
void CEditEventListTable::resize_Grid() {
    // The edit control uses an editor of the old table, so it is closed before that table is
    // replaced.
    if (IsCellEditControlEnabled()) DisableCellEditControl();
    ClearSelection();
    BeginBatch();
    if (GetNumberFrozenCols() > 0) FreezeTo(0, 0);
    table_ = new Table(*this);
    // The grid owns the table through the true argument and deletes the previous one in this call;
    // table_ is only a borrowed pointer. Counts are read from the new table here, so fields and
    // events must already be in their final state.
    SetTable(table_, true, wxGridSelectCells);
    if (column_Count() > 1) FreezeTo(0, 1);
    EndBatch();
    ForceRefresh();
}

HRESULT CEditEventListTable::get_FieldInfo(IFieldInfo** out, int column) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Column 0 is refused since the type column has no field; column 1 is fields_[0].
    if (column < 1 || column >= column_Count()) return E_INVALIDARG;
    *out = fields_[static_cast<size_t>(column - 1)].Get();
    (*out)->AddRef();
    return S_OK;
}

HRESULT CEditEventListTable::get_Event(IEvent** out, int row) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (row < 1 || row >= row_Count()) return E_INVALIDARG;
    *out = events_[static_cast<size_t>(row - 1)].Get();
    (*out)->AddRef();
    return S_OK;
}

HRESULT CEditEventListTable::get_CellValue(REFIID iid, void** out, int row, int column) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!in_Values(row, column)) return E_INVALIDARG;
    return fields_[static_cast<size_t>(column - 1)]->get_Value(iid, out,
                                                               events_[static_cast<size_t>(row - 1)].Get());
}

// Finding nothing is no error: the result is S_OK and the row is left untouched, so a caller has
// to set it to 0 beforehand. With several events of one tag the first row wins.
HRESULT CEditEventListTable::find_RowByTag(const char16_t* tag, int* row) {
    if (!tag || !row) return E_INVALIDARG;
    for (size_t i = 0; i < events_.size(); ++i) {
        const char16_t* eventTag = nullptr;
        if (SUCCEEDED(events_[i]->get_Type(&eventTag)) && eventTag &&
            text::compare_NoCase(eventTag, tag) == 0) {
            *row = static_cast<int>(i) + 1;
            break;
        }
    }
    return S_OK;
}

// Interface pointers to one object may differ, so identity is asked for instead of comparing
// addresses. A null object skips the loop and leaves the row untouched.
HRESULT CEditEventListTable::find_RowOfObject(IUnknown* object, int* row) {
    if (!row) return E_INVALIDARG;
    for (size_t i = 0; object && i < events_.size(); ++i)
        if (com::is_SameObject(events_[i].Get(), object)) {
            *row = static_cast<int>(i) + 1;
            break;
        }
    return S_OK;
}

HRESULT CEditEventListTable::select_Row(int row) {
    if (row < 1 || row >= row_Count()) return E_INVALIDARG;
    // The row that already holds the cursor is refused as well, which leaves its column and
    // selection alone. select_ByTag and select_Object pass this result on.
    if (GetGridCursorRow() + 1 == row) return E_INVALIDARG;
    // The cursor keeps its column when the row changes; from the type column, or without a cursor,
    // it goes to the first value column.
    const int column = GetGridCursorCol() >= 1 ? GetGridCursorCol() : 1;
    if (column >= column_Count()) return E_INVALIDARG;
    select_Cells({row, column, row, column});
    return S_OK;
}

HRESULT CEditEventListTable::select_ByTag(const char16_t* tag) {
    int row = 0;
    HRESULT hr = find_RowByTag(tag, &row);
    // An unknown tag ends here with S_OK and an unchanged selection.
    if (FAILED(hr) || row == 0) return hr;
    return select_Row(row);
}

HRESULT CEditEventListTable::select_Object(IUnknown* object) {
    int row = 0;
    HRESULT hr = find_RowOfObject(object, &row);
    if (FAILED(hr) || row == 0) return hr;
    return select_Row(row);
}

HRESULT CEditEventListTable::set_Context(IUnknown* tree, IUnknown* other, IUnknown* context) {
    tree_ = tree;
    other_ = other;
    context_ = context;
    return S_OK;
}

HRESULT CEditEventListTable::get_EventList(IEventList** out) {
    if (!out) return E_POINTER;
    *out = eventList_.Get();
    if (!eventList_) return E_NOINTERFACE;
    eventList_->AddRef();
    return S_OK;
}

HRESULT CEditEventListTable::set_Object(IUnknown* object) {
    // The caches know a cell by its position, not by its event: a text kept for row 2 would
    // otherwise appear for the new event in row 2.
    clear_Caches();
    events_.clear();
    if (!object) return clear_Events();
    eventList_ = nullptr;
    ComPtr<IEventList> list;
    HRESULT hr = object->QueryInterface(IID_PPV_ARGS(&list));
    if (FAILED(hr)) {
        clear_Events();
        return hr;
    }
    hr = load_Events(list.Get());
    // Cleared a second time because load_Events sizes the columns and thereby asks the new cells
    // for their texts.
    clear_Caches();
    return hr;
}

HRESULT CEditEventListTable::set_Fields(IUnknown* object) {
    fields_.clear();
    fieldSet_ = nullptr;
    cells_.clear();
    ComPtr<IFieldSet> set;
    HRESULT hr = object ? object->QueryInterface(IID_PPV_ARGS(&set)) : E_INVALIDARG;
    ComPtr<IFieldInfoList> list;
    if (SUCCEEDED(hr)) {
        fieldSet_ = set;
        hr = set->get_Fields(&list);
    }
    if (SUCCEEDED(hr))
        for (com::CursorOf<IFieldInfoList> cursor(list.Get()); !cursor.at_End(); cursor.advance())
            fields_.emplace_back(cursor.get());
    // Runs after a failure too: fields_ is then empty or partly filled, and the toolkit's column
    // count has to agree with it. The events are dropped on the way, so set_Object has to follow.
    build_Columns();
    return hr;
}

HRESULT CEditEventListTable::build_Columns() {
    events_.clear();
    typeTexts_.clear();
    typeImages_.clear();
    cells_.clear();
    resize_Grid();
    return S_OK;
}

std::u16string CEditEventListTable::column_Title(int column) {
    const char16_t* name = nullptr;
    if (column < 1 || column >= column_Count() ||
        FAILED(fields_[static_cast<size_t>(column - 1)]->get_Name(&name)) || !name)
        return {};
    return name;
}

HRESULT CEditEventListTable::load_Events(IEventList* list) {
    if (!list) return E_INVALIDARG;
    events_.clear();
    typeTexts_.clear();
    typeImages_.clear();
    cells_.clear();
    eventList_ = list;
    ComPtr<IEnumEvents> items;
    // A failing enumeration does not end the method: the grid is still rebuilt, without rows if
    // nothing was fetched, and the error is returned at the end.
    HRESULT hr = list->enum_Events(&items);
    if (SUCCEEDED(hr) && items) {
        com::CEnumCursor<IEnumEvents> cursor;
        cursor.attach(items.Get());
        for (; !cursor.at_End(); cursor.advance())
            events_.emplace_back(cursor.get());
    }
    for (size_t i = 0; i < events_.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        std::u16string text;
        int image = -1;
        ComPtr<IEventType> type;
        if (SUCCEEDED(events_[i]->get_Type(&type)) && type) {
            const char16_t* name = nullptr;
            if (SUCCEEDED(type->get_DisplayText(&name)) && name) text = name;
            // The event's icon shows its type; the type's own when the event has none.
            if (images_ && (image = images_->add_Icon(events_[i].Get())) < 0)
                image = images_->add_Icon(type.Get());
        }
        // Pushed for an event without a type as well, with an empty text and -1, since type_Text
        // and type_Image index these vectors by the row of the event.
        typeTexts_.push_back(std::move(text));
        typeImages_.push_back(image);
        for (size_t j = 0; j < fields_.size(); ++j) {
            const LONG kind = eventtable::editor_KindOf(fields_[j].Get());
            const auto found = cellClasses_.find(kind);
            // No cell object is made for an unknown kind, and cell_At then returns null for that
            // position.
            if (found == cellClasses_.end()) continue;
            std::unique_ptr<CGridCellBaseEdit> cell = found->second();
            // Positions count from 1 on both axes: the first event and the first field give the
            // cell {1, 1}.
            cell->set_Coords(row, static_cast<int>(j) + 1);
            cell->set_Table(this);
            cells_[{row, static_cast<int>(j) + 1}] = std::move(cell);
        }
    }
    // Only now do events, type texts and cells fit together, and the new table reads them at once.
    resize_Grid();
    // Value columns are never narrower than a date.
    const int dateWidth = std::max(GetDefaultColSize() * 10 / 14, GetColMinimalAcceptableWidth());
    // With a default width of 80 the lower bound is 80 * 10 / 14 = 57 in whole numbers. Setting it
    // as minimum also keeps the user from dragging a column below it.
    for (int column = 1; column < column_Count(); ++column)
        SetColMinimalWidth(column, dateWidth);
    // False keeps the widths found from the contents from becoming minimal widths, so the user can
    // still narrow a wide column. The loop after it widens those that came out below the bound.
    AutoSizeColumns(false);
    for (int column = 1; column < column_Count(); ++column)
        if (GetColSize(column) < dateWidth) SetColSize(column, dateWidth);
    return hr;
}

HRESULT CEditEventListTable::clear_Events() {
    eventList_ = nullptr;
    events_.clear();
    typeTexts_.clear();
    typeImages_.clear();
    cells_.clear();
    clear_Caches();
    resize_Grid();
    return S_OK;
}

HRESULT CEditEventListTable::clear_Caches() {
    texts_.clear();
    images_ByCell_.clear();
    return S_OK;
}

HRESULT CEditEventListTable::next_Cell() {
    // Closing the edit control first stores what was typed in the cell being left.
    if (IsCellEditControlEnabled()) DisableCellEditControl();
    const int row = GetGridCursorRow(), column = GetGridCursorCol();
    if (row < 0 || column < 0) return S_FALSE;
    // Positions here are the toolkit's own, so no shift is needed. Behind the last column the
    // cursor goes to column 1 of the next row, skipping the type column; in the last cell it
    // stays, still with S_OK.
    if (column + 1 < GetNumberCols())
        GoToCell(row, column + 1);
    else if (row + 1 < GetNumberRows())
        GoToCell(row + 1, 1);
    return S_OK;
}

void CEditEventListTable::set_ImageList(CTavImageList* images) {
    images_ = images;
    // One pixel above and below the image: a height of 16 gives rows of at least 18. Without
    // images the bound is lifted.
    SetRowMinimalAcceptableHeight(images && images->images() ? images->images()->GetSize().y + 2 : 0);
}

bool CEditEventListTable::cached_Text(int row, int column, std::u16string& text) const {
    const auto found = texts_.find({row, column});
    // An empty text counts as not cached, so the caller has to fetch it again; cached_Image, in
    // contrast, returns whatever is stored, -1 included.
    if (found == texts_.end() || found->second.empty()) return false;
    text = found->second;
    return true;
}

bool CEditEventListTable::cached_Image(int row, int column, int& image) const {
    const auto found = images_ByCell_.find({row, column});
    if (found == images_ByCell_.end()) return false;
    image = found->second;
    return true;
}

// Both caches are dropped together, so text and image of a changed cell are read anew at the next
// drawing.
void CEditEventListTable::forget_Cell(int row, int column) {
    texts_.erase({row, column});
    images_ByCell_.erase({row, column});
}

CGridCellBaseEdit* CEditEventListTable::cell_At(int row, int column) {
    const auto found = cells_.find({row, column});
    return found == cells_.end() ? nullptr : found->second.get();
}

const std::u16string& CEditEventListTable::type_Text(int row) const {
    // The method returns a reference, so the empty result needs an object that outlives the call.
    static const std::u16string kNone;
    return row >= 1 && row < row_Count() ? typeTexts_[static_cast<size_t>(row - 1)] : kNone;
}

int CEditEventListTable::type_Image(int row) const {
    return row >= 1 && row < row_Count() ? typeImages_[static_cast<size_t>(row - 1)] : -1;
}

// Several selected blocks become the one rectangle around them: the cells {2, 1} and {4, 3} give
// rows 2 to 4 and columns 1 to 3, with cells in between that were not selected. Without a block
// the cursor's cell counts as the selection.
CEditEventListTable::Range CEditEventListTable::selected_Range() const {
    Range range;
    bool any = false;
    for (const wxGridBlockCoords& block : GetSelectedBlocks()) {
        const Range part{block.GetTopRow() + 1, block.GetLeftCol(), block.GetBottomRow() + 1,
                         block.GetRightCol()};
        if (!any) {
            range = part;
            any = true;
            continue;
        }
        range.minRow = std::min(range.minRow, part.minRow);
        range.minColumn = std::min(range.minColumn, part.minColumn);
        range.maxRow = std::max(range.maxRow, part.maxRow);
        range.maxColumn = std::max(range.maxColumn, part.maxColumn);
    }
    if (!any && GetGridCursorRow() >= 0 && GetGridCursorCol() >= 0)
        range = {GetGridCursorRow() + 1, GetGridCursorCol(), GetGridCursorRow() + 1, GetGridCursorCol()};
    // Only value cells: the fixed row and column stay out.
    range.minRow = std::max(range.minRow, 1);
    range.minColumn = std::max(range.minColumn, 1);
    range.maxRow = std::min(range.maxRow, row_Count() - 1);
    range.maxColumn = std::min(range.maxColumn, column_Count() - 1);
    // The clamps can cross, so validity is tested after them: a selection in the type column alone
    // ends with minColumn 1 and maxColumn 0.
    return range.is_Valid() ? range : Range{};
}

// Takes rows counted from 1 and subtracts one for the toolkit. An invalid range only removes the
// selection.
void CEditEventListTable::select_Cells(const Range& range) {
    ClearSelection();
    if (!range.is_Valid()) return;
    SetGridCursor(range.minRow - 1, range.minColumn);
    SelectBlock(range.minRow - 1, range.minColumn, range.maxRow - 1, range.maxColumn);
    MakeCellVisible(range.minRow - 1, range.minColumn);
}

HRESULT CEditEventListTable::get_Objects(IObjectList** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    std::vector<ComPtr<IUnknown>> items;
    const Range range = selected_Range();
    // Without a valid range the loop is skipped and the collection is made from an empty vector.
    // Otherwise the values follow row by row, and a single failure gives up the whole result.
    for (int row = range.minRow; range.is_Valid() && row <= range.maxRow; ++row)
        for (int column = range.minColumn; column <= range.maxColumn; ++column) {
            ComPtr<IEvent> event;
            ComPtr<IFieldInfo> field;
            HRESULT hr = get_RowEvent(&event, row);
            if (SUCCEEDED(hr)) hr = get_FieldInfo(&field, column);
            if (FAILED(hr)) return hr;
            items.push_back(com::make_object<CCellValue>(field.Get(), event.Get()));
        }
    // The vector moves into a counted holder that is passed to the collection, because the local
    // one ends with this call.
    auto holder = com::make_object<core::CVectorHolder<ComPtr<IUnknown>>>(std::move(items));
    ComPtr<IObjectCollection> collection;
    HRESULT hr = core::make_Collection(collection.GetAddressOf(), holder.Get(),
                                       core::HeldItems<IUnknown>{holder.Get()});
    return FAILED(hr) ? hr : collection->QueryInterface(IID_PPV_ARGS(out));
}

bool CEditEventListTable::paste_Data(int row, int column, IUnknown* data, bool select) {
    CGridCellBaseEdit* cell = cell_At(row, column);
    // Missing and read-only cells are turned away before the data is looked at.
    if (!cell || cell->is_ReadOnly()) return false;
    return cell->drop_Data(data, select);
}

// Clears as much as it can: a failing cell does not stop the others, and the last failure is the
// result. S_FALSE means that nothing was selected.
HRESULT CEditEventListTable::clear_Selection() {
    const Range range = selected_Range();
    if (!range.is_Valid()) return S_FALSE;
    HRESULT result = S_OK;
    for (int row = range.minRow; row <= range.maxRow; ++row)
        for (int column = range.minColumn; column <= range.maxColumn; ++column) {
            ComPtr<IFieldValue> value;
            // A field without IFieldValue cannot be cleared; it is passed over and does not count
            // as a failure.
            if (FAILED(fields_[static_cast<size_t>(column - 1)]->QueryInterface(IID_PPV_ARGS(&value))))
                continue;
            const HRESULT hr = value->clear_Value(events_[static_cast<size_t>(row - 1)].Get());
            if (FAILED(hr)) result = hr;
            // Forgotten after a failure too, so the next drawing shows what the event really
            // holds.
            forget_Cell(row, column);
        }
    ForceRefresh();
    return result;
}
