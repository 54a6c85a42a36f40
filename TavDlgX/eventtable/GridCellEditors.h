// The cell classes of the event table: each cell stands for the value of one event in one column, reached
// through the table. The text cells edit in place (dates, and place or cause texts with their proposal
// list); pictures, sources and notes show a read-only edit with a "..." button that opens the value's own
// dialog. An edit that ends is checked by the cell value's validator; its findings show in a balloon.
#pragma once

#include <memory>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/gdi/gdi_types.h"
#include "platform/win/types.h"

class CEditEventListTable;
class wxGridCellEditor;

class CGridCellBaseEdit {
public:
    // The cell's state flag of a value that cannot be read.
    static constexpr UINT kReadOnly = 8;

    CGridCellBaseEdit() = default;
    virtual ~CGridCellBaseEdit() = default;
    CGridCellBaseEdit(const CGridCellBaseEdit&) = delete;
    CGridCellBaseEdit& operator=(const CGridCellBaseEdit&) = delete;

    void set_Coords(int row, int column) {
        row_ = row;
        column_ = column;
    }
    int row() const { return row_; }
    int column() const { return column_; }
    void set_Table(CEditEventListTable* table) { table_ = table; }
    CEditEventListTable* table() const { return table_; }

    // The display text: the table's cached text, else the cell value's IText; the cell is read-only (with
    // the button-face colour) when it cannot be read.
    const std::u16string& get_Text();
    // Writes the text into the value through the table, then reads it back.
    HRESULT set_Text(const char16_t* text);
    UINT state() const { return state_; }
    bool is_ReadOnly() const { return (state_ & kReadOnly) != 0; }
    COLORREF background() const { return background_; }
    // The cell's image index in the table's image list; -1 for none.
    virtual int get_Image() { return -1; }

    // The end of an in-place edit: true accepts it. A validator's findings show as a warning balloon.
    bool validate_Edit();
    // Hands dropped or pasted data to the cell's value; selects the cell when it was taken and select is
    // set; the cell is refreshed in every case once its value was reached. True when every step succeeded.
    bool drop_Data(IUnknown* data, bool select);

    HRESULT get_CellObject(IUnknown** out);
    HRESULT get_Context(IUnknown** out);
    HRESULT get_Other(IUnknown** out);
    // A warning balloon at the cell: the column title over the object's text.
    void show_Warning(IUnknown* object);
    // The cell's value asked for an interface through the table.
    HRESULT get_CellInterface(REFIID iid, void** out);

    // The toolkit's editor for the cell; a new reference for each call.
    virtual wxGridCellEditor* create_Editor();

    // The validator flags that accept an edit, and those that refuse it when they come alone.
    static bool accepts_Flags(LONG flags) { return flags == 0 || (flags & 0xC9) != 0; }

protected:
    void read_Text();

    CEditEventListTable* table_ = nullptr;
    int row_ = 0, column_ = 0;
    UINT state_ = 0;
    COLORREF background_ = 0;
    std::u16string text_;
};

class CGridCellDateEdit final : public CGridCellBaseEdit {};

// A text edit with the column's proposal list as its auto-completion.
class CGridCellAutoCompleteEdit final : public CGridCellBaseEdit {
public:
    // The proposal list of the cell (IFeatureList) asked of the table.
    HRESULT get_Proposals(IUnknown** out);
    wxGridCellEditor* create_Editor() override;
};

// A value edited in its own dialog: a read-only edit with a "..." button.
class CGridCellExternalEdit : public CGridCellBaseEdit {
public:
    static constexpr int kButton = 8352;

    wxGridCellEditor* create_Editor() override;
    // Opens the dialog of the cell value's configuration face, then reads the cell text again.
    HRESULT run_Dialog(HWND parent);
    virtual HRESULT configure(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);
};

class CGridCellImageEdit final : public CGridCellExternalEdit {
public:
    int get_Image() override;
    HRESULT configure(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) override;
};

class CGridCellNoteEdit final : public CGridCellExternalEdit {};
class CGridCellSourceEdit final : public CGridCellExternalEdit {};

// Creates the cell of a class; one function for each class.
using GridCellFactory = std::unique_ptr<CGridCellBaseEdit> (*)();
template <class Cell>
std::unique_ptr<CGridCellBaseEdit> make_Cell() {
    return std::make_unique<Cell>();
}
