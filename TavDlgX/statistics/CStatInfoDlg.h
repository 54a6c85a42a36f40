// The modal "Statistik" dialog (template 8901): the current statistic as a table, with row and column
// totals, one cell's value and persons, and the person lists of all, counted and ignored persons.
#pragma once

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IPersonManager.h"
#include "model/IStatistics.h"

inline constexpr UINT kStatInfoTemplate = 8901;

class CStatInfoDlg : public CEditDlg {
public:
    static constexpr int kRowCount = 8643, kColumnCount = 8290, kCount = 8309, kRows = 8640, kRowTotal = 8641,
                         kColumns = 8283, kColumnTotal = 8284, kCell = 8482, kAllHost = 8711,
                         kCountedHost = 8729, kIgnoredHost = 8476;
    // The headings have ids of their own: the language object sets a label's text by its id.
    static constexpr int kInfoHeading = 5004, kRowsHeading = 5005, kColumnsHeading = 5006,
                         kPersonsHeading = 5007;

    CStatInfoDlg(IStatistics* result, IPersonManager* persons, IUnknown* context, HWND parent);
    ~CStatInfoDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"StatInfoDlg"; }

    HRESULT refresh_All();
    HRESULT show_Counts();
    // The persons page in the host shows the persons with the tree.
    HRESULT show_PersonList(int host, IPersonManager* persons, IUnknown* tree);
    // All persons, the counted ones and the ignored ones (cell -1, -1) into their pages.
    HRESULT fill_PersonLists();
    HRESULT fill_Rows();
    HRESULT fill_Columns();
    HRESULT show_RowTotal(LONG row, LONG column);
    HRESULT show_ColumnTotal(LONG row, LONG column);
    HRESULT show_Cell(LONG row, LONG column);
    // The selected row and column; E_FAIL without a selection in both lists.
    HRESULT selected_Cell(LONG* row, LONG* column);
    // The persons of the selected cell shown (a double click in the column list); E_FAIL without a
    // selection in both lists.
    HRESULT show_SelectedCell();
    HRESULT show_CellPersons(LONG row, LONG column);
    // The persons in the library's person display, with the tree and the dialog's window.
    HRESULT show_Persons(IPersonManager* persons);

protected:
    bool OnInitDialog() override;

private:
    LONG cell_Count(LONG row, LONG column);
    IUnknown* get_AppContextObject();

    ComPtr<IStatistics> result_;
    ComPtr<IPersonManager> persons_;
    ComPtr<IUnknown> context_;
};

// Runs the dialog modally: S_OK when it closes with OK, else E_FAIL.
HRESULT show_StatInfo(IStatistics* result, IPersonManager* persons, IUnknown* context, HWND parent);
