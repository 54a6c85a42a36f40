/*
 * Connects the grid's cells with the toolkit's in-place editors. A cell creates its editor; when
 * an edit begins or ends, the editor looks the cell up again in the table by position, and the
 * cell reaches its value through the table's get_CellValue. Texts and images are cached in the
 * table, so whatever changes a value has to forget the cell and read it again. Cell rows are one
 * higher than toolkit rows: toolkit row 0 is cell row 1, while columns agree.
 */
#include "TavDlgX/eventtable/GridCellEditors.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/control.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

#include "TavDlgX/dialogs/ObjectHelpers.h"
#include "TavDlgX/dragdrop/DropData.h"
#include "TavDlgX/edit/CEditImpl.h"
#include "TavDlgX/eventtable/CEditEventListTable.h"
#include "TavDlgX/fields/StringEnumSource.h"
#include "TavDlgX/lists/CTavImageList.h"
#include "model/IConfigurable.h"
#include "model/IFeatureList.h"
#include "model/IObjectDrop.h"
#include "model/IText.h"
#include "model/IValidate.h"
#include "platform/ui/AutoComplete.h"
#include "platform/ui/Balloon.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "streams/stringable.h"

namespace {

// Null for a grid of another class; the editors then behave as plain ones.
CEditEventListTable* table_Of(wxGrid* grid) {
    return dynamic_cast<CEditEventListTable*>(grid);
}

// The toolkit's in-place text edit; the end of an edit runs the cell's validation, and a refused edit is
// opened again. With proposals, the column's list completes what is typed.
class CCellTextEditor final : public wxGridCellTextEditor {
public:
    explicit CCellTextEditor(bool proposals) : proposals_(proposals) {}

    void BeginEdit(int row, int col, wxGrid* grid) override {
        wxGridCellTextEditor::BeginEdit(row, col, grid);
        CEditEventListTable* table = table_Of(grid);
        // The cast yields null for cells without proposals, and the edit simply goes on without
        // completion.
        auto* cell = table ? dynamic_cast<CGridCellAutoCompleteEdit*>(table->cell_At(row + 1, col)) : nullptr;
        if (!proposals_ || !cell) return;
        ComPtr<IUnknown> list;
        ComPtr<IFeatureList> features;
        ComPtr<IEnumString> texts;
        // Each step may fail without harm to the edit that is already open; completion is attached
        // only when the whole chain from cell to string source succeeds.
        if (SUCCEEDED(cell->get_Proposals(&list)) && list && SUCCEEDED(list.As(&features)) &&
            SUCCEEDED(new_StringEnumSource(&texts, features.Get())))
            ui::attach_AutoComplete(ui::hwnd_Of(Text()), ui::kAutoSuggest, texts.Get());
    }

    void ApplyEdit(int row, int col, wxGrid* grid) override {
        // The base class stores the text in the grid first, so the validation below judges the
        // value as stored. A refusal does not take the value back; it only reopens the editor.
        wxGridCellTextEditor::ApplyEdit(row, col, grid);
        CEditEventListTable* table = table_Of(grid);
        CGridCellBaseEdit* cell = table ? table->cell_At(row + 1, col) : nullptr;
        if (!cell || cell->validate_Edit()) return;
        // The grid is still closing this editor, so reopening waits until the current event has
        // been handled. The call is queued on the grid and captures just the grid and the
        // position, not the cell, which might be gone by then.
        grid->CallAfter([grid, row, col] {
            grid->SetGridCursor(row, col);
            grid->EnableCellEditControl();
        });
    }

    wxGridCellEditor* Clone() const override { return new CCellTextEditor(proposals_); }

private:
    bool proposals_;
};

// A read-only edit with a "..." button at its right end; the button opens the value's own dialog.
class CCellExternalEditor final : public wxGridCellEditor {
public:
    // The toolkit knows one control per editor, so a panel carries the text and the button.
    // SetControl has to come before the base Create, which pushes the event handler onto that
    // control.
    void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* handler) override {
        auto* panel = new wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
        text_ = new wxTextCtrl(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxTE_READONLY | wxBORDER_NONE);
        button_ = new wxButton(panel, CGridCellExternalEdit::kButton, "...", wxDefaultPosition, wxDefaultSize,
                               wxBU_EXACTFIT);
        button_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { run_Dialog(); });
        panel->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            event.Skip();
            place_Button();
        });
        SetControl(panel);
        wxGridCellEditor::Create(parent, id, handler);
    }

    // The position is kept because the button is pressed later, in an event that does not tell
    // which cell is being edited.
    void BeginEdit(int row, int col, wxGrid* grid) override {
        grid_ = grid;
        row_ = row;
        column_ = col;
        text_->SetValue(grid->GetCellValue(row, col));
        text_->SetFocus();
    }
    // The value changes only through the dialog.
    bool EndEdit(int, int, const wxGrid*, const wxString&, wxString*) override { return false; }
    void ApplyEdit(int, int, wxGrid*) override {}
    void Reset() override {}
    wxString GetValue() const override { return text_->GetValue(); }
    wxGridCellEditor* Clone() const override { return new CCellExternalEditor; }

private:
    // The button is a square, two pixels lower than the cell. For 100 by 20 its side is 18, it
    // starts at x = 81 and leaves one pixel free at the right; the text gets 80 pixels, which
    // leaves one between them. The lower bound of 1 keeps sizes positive in tiny cells.
    void place_Button() {
        const wxSize size = GetControl()->GetClientSize();
        const int side = std::max(size.y - 2, 1);
        button_->SetSize(size.x - side - 1, 1, side, side);
        text_->SetSize(0, 0, std::max(size.x - side - 2, 1), size.y);
    }

    void run_Dialog() {
        CEditEventListTable* table = table_Of(grid_);
        auto* cell =
            table ? dynamic_cast<CGridCellExternalEdit*>(table->cell_At(row_ + 1, column_)) : nullptr;
        if (!cell) return;
        cell->run_Dialog(ui::hwnd_Of(GetControl()));
        // The cell has already read its value again in run_Dialog, so this shows the state after
        // the dialog.
        text_->SetValue(ui::to_Wx(cell->get_Text()));
        text_->SetFocus();
        // The value changed outside the toolkit's edit: its listeners hear of it as of an edit.
        wxGridEvent changed(grid_->GetId(), wxEVT_GRID_CELL_CHANGED, grid_, row_, column_);
        // Sent whatever the dialog returned, so a handler cannot take the event as proof that the
        // value differs.
        grid_->GetEventHandler()->ProcessEvent(changed);
    }

    wxTextCtrl* text_ = nullptr;
    wxButton* button_ = nullptr;
    wxGrid* grid_ = nullptr;
    int row_ = 0, column_ = 0;
};

}  // namespace

// A cache hit fills text_ directly; a miss reads the value and stores it for the next call.
// Without a table the text is empty.
const std::u16string& CGridCellBaseEdit::get_Text() {
    if (!table_ || !table_->cached_Text(row_, column_, text_)) read_Text();
    return text_;
}

// A value that gives no text makes the cell read-only, with an empty text and the read-only
// colour; a later successful read lifts that again. A null text from a successful read is just
// empty. The result is cached in both cases, so an unreadable cell is not queried on each
// get_Text.
void CGridCellBaseEdit::read_Text() {
    ComPtr<IText> text;
    const char16_t* value = nullptr;
    const bool readable = SUCCEEDED(get_CellInterface(com::iid_of<IText>, com::void_pp(&text))) &&
                          SUCCEEDED(text->get_Text(&value));
    text_ = readable && value ? value : u"";
    if (!table_) return;
    if (readable)
        state_ &= ~kReadOnly;
    else
        state_ |= kReadOnly;
    background_ = readable ? table_->normal_Colour() : table_->readOnly_Colour();
    table_->cache_Text(row_, column_, text_);
}

// The text is read back instead of taken from the argument, so the cell shows what the value made
// of it, or the old value if the write failed. The returned code is that of the write, not of the
// reading.
HRESULT CGridCellBaseEdit::set_Text(const char16_t* text) {
    ComPtr<IText> value;
    HRESULT hr = get_CellInterface(com::iid_of<IText>, com::void_pp(&value));
    if (SUCCEEDED(hr)) hr = value->put_Text(text);
    if (table_) table_->forget_Cell(row_, column_);
    read_Text();
    return hr;
}

HRESULT CGridCellBaseEdit::get_CellInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return table_ ? table_->get_CellValue(iid, out, row_, column_) : E_FAIL;
}

HRESULT CGridCellBaseEdit::get_CellObject(IUnknown** out) {
    return get_CellInterface(IID_IUnknown, com::void_pp(out));
}

HRESULT CGridCellBaseEdit::get_Context(IUnknown** out) {
    return table_ ? table_->get_Context(out) : E_FAIL;
}

HRESULT CGridCellBaseEdit::get_Other(IUnknown** out) {
    return table_ ? table_->get_Other(out) : E_FAIL;
}

// A cell without an object or without a validator accepts each edit. Otherwise the two results are
// used separately: any code but S_OK shows the warning, while the flags alone decide acceptance,
// so a warned edit may still stand.
bool CGridCellBaseEdit::validate_Edit() {
    ComPtr<IUnknown> object;
    ComPtr<IValidate> validator;
    if (FAILED(get_CellObject(&object)) || !object ||
        FAILED(get_CellInterface(com::iid_of<IValidate>, com::void_pp(&validator))) || !validator)
        return true;
    LONG flags = 0;
    if (validator->Validate(object.Get(), &flags) != S_OK) show_Warning(object.Get());
    return accepts_Flags(flags);
}

void CGridCellBaseEdit::show_Warning(IUnknown* object) {
    if (!table_) return;
    ui::Balloon balloon;
    balloon.title = table_->column_Title(column_);
    balloon.text = stringable_Text(object);
    balloon.icon = ui::Balloon::Icon::warning;
    balloon.owner = ui::hwnd_Of(table_->GetGridWindow());
    const wxRect rect = table_->CellToRect(row_ - 1, column_);
    // CellToRect ignores scrolling, so the centre is converted to window coordinates. A cell at
    // (100, 40) sized 80 by 20 has its centre at (140, 50); with the grid scrolled down by 30
    // pixels the balloon points to (140, 20).
    const wxPoint centre = table_->CalcScrolledPosition(rect.GetPosition() + rect.GetSize() / 2);
    balloon.anchor = {centre.x, centre.y};
    balloon.timeoutMs = 10000;
    balloon.show();
}

// Returns whether the value took the data. The cell is read again and the grid repainted even
// after a refusal, but the selection moves only on success.
bool CGridCellBaseEdit::drop_Data(IUnknown* data, bool select) {
    ComPtr<IObjectDrop> bound;
    if (FAILED(get_CellInterface(com::iid_of<IObjectDrop>, com::void_pp(&bound))) || !bound) return false;
    // Dropped or pasted data gives its text through the drop-data reader.
    ComPtr<IDataObject> dropped;
    // Declared outside the block below because data may borrow the pointer of text until drop_Data
    // has run.
    ComPtr<IUnknown> text, tree;
    if (data && SUCCEEDED(data->QueryInterface(IID_PPV_ARGS(&dropped)))) {
        if (table_) table_->get_Tree(&tree);
        CDropData reader(dropped.Get(), tree.Get());
        // If the reader finds no text, the original object is passed on and the bound cell decides
        // what to do with it.
        if (SUCCEEDED(reader.get_Text(&text))) data = text.Get();
    }
    BOOL changed = FALSE;
    const bool taken = SUCCEEDED(bound->drop_Data(data, &changed));
    if (taken && select && table_) table_->select_Cells({row_, column_, row_, column_});
    if (table_) table_->forget_Cell(row_, column_);
    read_Text();
    if (table_) table_->ForceRefresh();
    return taken;
}

// Toolkit editors are reference counted: the caller receives the first reference and gives it back
// with DecRef, not with delete.
wxGridCellEditor* CGridCellBaseEdit::create_Editor() {
    return new CCellTextEditor(false);
}

HRESULT CGridCellAutoCompleteEdit::get_Proposals(IUnknown** out) {
    return get_CellInterface(com::iid_of<IFeatureList>, com::void_pp(out));
}

wxGridCellEditor* CGridCellAutoCompleteEdit::create_Editor() {
    return new CCellTextEditor(true);
}

wxGridCellEditor* CGridCellExternalEdit::create_Editor() {
    return new CCellExternalEditor;
}

// Only a missing IConfigurable stops the dialog. The other object and the context are optional:
// when the table cannot supply them, null is passed on.
HRESULT CGridCellExternalEdit::run_Dialog(HWND parent) {
    ComPtr<IUnknown> object, other, context;
    HRESULT hr = get_CellInterface(com::iid_of<IConfigurable>, com::void_pp(&object));
    if (SUCCEEDED(hr)) {
        get_Other(&other);
        get_Context(&context);
        hr = configure(object.Get(), other.Get(), context.Get(), parent);
    }
    // The text is read again whatever the dialog did.
    if (table_) table_->forget_Cell(row_, column_);
    read_Text();
    return hr;
}

HRESULT CGridCellExternalEdit::configure(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    // The context travels as a plain number without a reference of its own; the ComPtr in
    // run_Dialog keeps it alive during the call.
    return configure_Object(object, parent, other, reinterpret_cast<LONG_PTR>(context));
}

// The value -1 means no image, and it is cached like a real index, so a cell without one is not
// asked again until the table forgets it.
int CGridCellImageEdit::get_Image() {
    int image = -1;
    if (!table_ || table_->cached_Image(row_, column_, image)) return image;
    ComPtr<IUnknown> object;
    if (table_->get_ImageList() && SUCCEEDED(get_CellObject(&object)) && object)
        image = table_->get_ImageList()->add_Icon(object.Get());
    table_->cache_Image(row_, column_, image);
    return image;
}

HRESULT CGridCellImageEdit::configure(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    const HRESULT hr = CGridCellExternalEdit::configure(object, other, context, parent);
    if (table_) {
        // Forgetting has to come before the repaint, otherwise the grid would draw the image
        // cached before the dialog.
        table_->forget_Cell(row_, column_);
        table_->ForceRefresh();
    }
    return hr;
}
