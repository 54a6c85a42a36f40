/*
 * Shows one finished statistic in a modal window: two lists hold the row and column labels, and
 * the pair selected in them names the cell whose value and persons are shown. The data comes from
 * result_, which is also asked for IPersonManager (the counted persons) and IStatisticPersons (the
 * persons of one cell). OnInitDialog builds pages, handlers and layout before refresh_All fills
 * them. Totals are not stored but added up again from the cells. The methods here take row before
 * column, while get_Size and get_Cell take column before row.
 */
#include "TavDlgX/statistics/CStatInfoDlg.h"

#include <cstdio>

#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "model/IObjectCollection.h"
#include "model/IStatisticsTable.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Layout.h"

namespace {

wxListBox* list_Of(HWND window) {
    return ui::control_Of<wxListBox>(window);
}

// Decimal digits and the minus sign are ASCII, so widening char by char gives correct UTF-16.
std::u16string number_Text(long long value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string persons_Label() {
    const char16_t* text = load_String(4346);
    return text ? text : u"";
}

// A heading in the highlight colour and the dialog font in bold, half as tall again as its template.
void emphasize_Heading(wxWindow* heading, const wxFont& dialogFont) {
    if (!heading) return;
    heading->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    heading->SetFont(dialogFont.Bold());
    // The minimum size is what the layout reads, so this has to run before apply_Panes. A heading
    // 16 pixels high gets 24.
    heading->SetMinSize(wxSize(heading->GetMinSize().x, heading->GetSize().y * 3 / 2));
}

}  // namespace

CStatInfoDlg::CStatInfoDlg(IStatistics* result, IPersonManager* persons, IUnknown* context, HWND parent)
    : CEditDlg(kStatInfoTemplate, context, parent, true), result_(result), persons_(persons) {}

CStatInfoDlg::~CStatInfoDlg() = default;

bool CStatInfoDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    // A persons page in each of the three hosts, joined to the dialog as its sub-dialogs.
    for (int host : {kAllHost, kCountedHost, kIgnoredHost}) {
        host_Dialog(*this, host, 11, get_AppContextObject());
    }
    OnInit_Ids({kAllHost, kCountedHost, kIgnoredHost, 0});
    translate_Dialog(static_cast<int>(kStatInfoTemplate));
    // A new row changes the row total and the cell text; the column total depends on the column
    // alone and stays as it is. The handler for the columns works the other way round.
    Bind(
        wxEVT_LISTBOX,
        [this](wxCommandEvent&) {
            LONG row = 0, column = 0;
            if (SUCCEEDED(selected_Cell(&row, &column))) show_RowTotal(row, column);
        },
        kRows);
    Bind(
        wxEVT_LISTBOX,
        [this](wxCommandEvent&) {
            LONG row = 0, column = 0;
            if (SUCCEEDED(selected_Cell(&row, &column))) show_ColumnTotal(row, column);
        },
        kColumns);
    Bind(
        wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { show_SelectedCell(); }, kColumns);
    for (int heading : {kInfoHeading, kPersonsHeading})
        emphasize_Heading(ui::window_Of(GetDlgItem(heading)), wx()->GetFont());
    ui::apply_Panes(
        wx(),
        ui::vpane(7) << (ui::hpane(7)
                         << (ui::vpane(4) << ui::item(kInfoHeading) << ui::item(8644) << ui::item(kRowCount)
                                          << ui::item(8291) << ui::item(kColumnCount) << ui::item(8312)
                                          << ui::item(kCount))
                         << (ui::vpane(4) << ui::item(kRowsHeading) << ui::item(kRows, ui::grow)
                                          << ui::item(kRowTotal, ui::grow_h))
                         << (ui::vpane(4) << ui::item(kColumnsHeading) << ui::item(kColumns, ui::grow)
                                          << ui::item(kColumnTotal, ui::grow_h)))
                     << ui::item(kCell, ui::grow_h) << ui::item(kPersonsHeading)
                     << (ui::hpane(7) << (ui::vpane(4) << ui::item(8712) << ui::item(kAllHost, ui::grow))
                                      << (ui::vpane(4) << ui::item(8730) << ui::item(kCountedHost, ui::grow))
                                      << (ui::vpane(4) << ui::item(8477) << ui::item(kIgnoredHost, ui::grow)))
                     << (ui::hpane(7) << ui::item(IDOK) << ui::item(0, ui::grow_h) << ui::item(IDCANCEL)));
    // Any answer but S_OK counts as no stored size. For a work area of 1920 by 1040 at 0, 0 the
    // window becomes 576 by 624 and is placed at 672, 208.
    if (OnSizeInit() != S_OK) {
        // First run: 30 % by 60 % of the work area, centred.
        const int display = wxDisplay::GetFromWindow(wx());
        // A window that lies on no display is measured against display 0.
        const wxRect area =
            wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
        const int width = area.GetWidth() * 30 / 100, height = area.GetHeight() * 60 / 100;
        wx()->SetSize(area.GetLeft() + (area.GetWidth() - width) / 2,
                      area.GetTop() + (area.GetHeight() - height) / 2, width, height);
    }
    refresh_All();
    return true;
}

// Every step runs even when an earlier one failed, and only the result of show_Counts is returned.
// The lists come first and select row 0 and column 0, so the cell text is set by the time the
// counts are written.
HRESULT CStatInfoDlg::refresh_All() {
    fill_Rows();
    fill_Columns();
    const HRESULT hr = show_Counts();
    fill_PersonLists();
    return hr;
}

// The pointer returned is kept alive by context_ alone. The next call releases it, so a caller
// that needs it longer must take a reference.
IUnknown* CStatInfoDlg::get_AppContextObject() {
    context_ = nullptr;
    get_Context(&context_);
    return context_.Get();
}

HRESULT CStatInfoDlg::show_PersonList(int host, IPersonManager* persons, IUnknown* tree) {
    ComPtr<IEditDialog> page;
    HRESULT hr = query_Control(GetDlgItem(host), com::iid_of<IEditDialog>, com::void_pp(&page));
    if (FAILED(hr) || !page) return FAILED(hr) ? hr : E_FAIL;
    return page->set_Objects(persons, tree);
}

HRESULT CStatInfoDlg::fill_PersonLists() {
    ComPtr<IUnknown> tree;
    // Without either the persons are shown without a tree.
    if (FAILED(get_Tree(&tree))) (void)find_Tree(persons_.Get(), &tree);
    // A result that doesn't answer these interfaces leaves the pointers null. The pages are still
    // called with null, so they are not skipped.
    ComPtr<IPersonManager> counted;
    if (result_) result_->QueryInterface(IID_PPV_ARGS(&counted));
    ComPtr<IStatisticPersons> cells;
    ComPtr<IPersonManager> ignored;
    if (result_ && SUCCEEDED(result_->QueryInterface(IID_PPV_ARGS(&cells))) && cells)
        cells->get_Cell(-1, -1, &ignored);
    HRESULT hr = show_PersonList(kAllHost, persons_.Get(), tree.Get());
    const HRESULT countedShown = show_PersonList(kCountedHost, counted.Get(), tree.Get());
    const HRESULT ignoredShown = show_PersonList(kIgnoredHost, ignored.Get(), tree.Get());
    // All three pages have been filled by now; the first failure in the order all, counted,
    // ignored is reported.
    for (HRESULT each : {countedShown, ignoredShown})
        if (SUCCEEDED(hr) && FAILED(each)) hr = each;
    return hr;
}

HRESULT CStatInfoDlg::show_Counts() {
    if (!result_) return E_FAIL;
    LONG columns = 0, rows = 0;
    result_->get_Size(&columns, &rows);
    ui::SetWindowText(GetDlgItem(kRowCount), number_Text(rows));
    ui::SetWindowText(GetDlgItem(kColumnCount), number_Text(columns));
    // Stays 0 when the result gives no persons or no collection, so the field shows "0" and the
    // method still returns S_OK.
    LONG counted = 0;
    ComPtr<IPersonManager> persons;
    ComPtr<IObjectCollection> collection;
    if (SUCCEEDED(result_->QueryInterface(IID_PPV_ARGS(&persons))) && persons &&
        SUCCEEDED(persons->get_Persons(&collection)) && collection)
        collection->get_Count(&counted);
    ui::SetWindowText(GetDlgItem(kCount), number_Text(counted));
    return S_OK;
}

HRESULT CStatInfoDlg::fill_Rows() {
    wxListBox* list = list_Of(GetDlgItem(kRows));
    if (!list || !result_) return E_FAIL;
    list->Clear();
    LONG columns = 0, rows = 0;
    result_->get_Size(&columns, &rows);
    const char16_t* const* labels = nullptr;
    result_->get_RowLabels(&labels);
    for (LONG r = 0; r < rows; ++r)
        list->Append(ui::to_Wx(labels && labels[r] ? labels[r] : u""));
    // SetSelection sends no wxEVT_LISTBOX, so the total for row 0 is requested directly below.
    // With an empty table that call writes a total of 0 and returns E_INVALIDARG, which
    // refresh_All ignores.
    if (rows > 0) list->SetSelection(0);
    return show_RowTotal(0, 0);
}

HRESULT CStatInfoDlg::fill_Columns() {
    wxListBox* list = list_Of(GetDlgItem(kColumns));
    if (!list || !result_) return E_FAIL;
    list->Clear();
    LONG columns = 0, rows = 0;
    result_->get_Size(&columns, &rows);
    const char16_t* const* labels = nullptr;
    result_->get_ColumnLabels(&labels);
    for (LONG c = 0; c < columns; ++c)
        list->Append(ui::to_Wx(labels && labels[c] ? labels[c] : u""));
    if (columns > 0) list->SetSelection(0);
    return show_ColumnTotal(0, 0);
}

HRESULT CStatInfoDlg::selected_Cell(LONG* row, LONG* column) {
    wxListBox* rows = list_Of(GetDlgItem(kRows));
    wxListBox* columns = list_Of(GetDlgItem(kColumns));
    // wxListBox reports -1 without a selection. On failure neither output is written, so callers
    // have to preset them or check the result.
    if (!rows || !columns || rows->GetSelection() < 0 || columns->GetSelection() < 0) return E_FAIL;
    *row = rows->GetSelection();
    *column = columns->GetSelection();
    return S_OK;
}

HRESULT CStatInfoDlg::show_SelectedCell() {
    LONG row = 0, column = 0;
    const HRESULT hr = selected_Cell(&row, &column);
    return FAILED(hr) ? hr : show_CellPersons(row, column);
}

HRESULT CStatInfoDlg::show_CellPersons(LONG row, LONG column) {
    ComPtr<IStatisticPersons> cells;
    ComPtr<IPersonManager> persons;
    if (!result_ || FAILED(result_->QueryInterface(IID_PPV_ARGS(&cells))) || !cells) return E_FAIL;
    // Column goes first here, the reverse of this method's own parameters. A call that succeeds
    // without persons is turned into E_FAIL.
    const HRESULT hr = cells->get_Cell(column, row, &persons);
    if (FAILED(hr) || !persons) return FAILED(hr) ? hr : E_FAIL;
    return show_Persons(persons.Get());
}

HRESULT CStatInfoDlg::show_Persons(IPersonManager* persons) {
    ComPtr<IUnknown> tree;
    // Without either the persons are shown without a tree.
    if (FAILED(get_Tree(&tree))) (void)find_Tree(persons_.Get(), &tree);
    return display_Object(com::iid_of<IPersonManager>, persons, tree.Get());
}

// Counts the persons of one cell by fetching its person set. A failure at any step gives 0, so a
// total can't tell an empty cell from one that could not be read.
LONG CStatInfoDlg::cell_Count(LONG row, LONG column) {
    ComPtr<IStatisticPersons> cells;
    ComPtr<IPersonManager> persons;
    ComPtr<IObjectCollection> collection;
    LONG count = 0;
    if (result_ && SUCCEEDED(result_->QueryInterface(IID_PPV_ARGS(&cells))) && cells &&
        SUCCEEDED(cells->get_Cell(column, row, &persons)) && persons &&
        SUCCEEDED(persons->get_Persons(&collection)) && collection)
        collection->get_Count(&count);
    return count;
}

HRESULT CStatInfoDlg::show_RowTotal(LONG row, LONG column) {
    if (!result_) return E_FAIL;
    LONG columns = 0, rows = 0;
    result_->get_Size(&columns, &rows);
    // Wider than the LONG of a single count, so adding many cells does not overflow.
    long long sum = 0;
    for (LONG c = 0; c < columns; ++c)
        sum += cell_Count(row, c);
    ui::SetWindowText(GetDlgItem(kRowTotal), persons_Label() + u" = " + number_Text(sum));
    // The column plays no part in the sum; it is passed on only so that the cell text follows the
    // selection.
    return show_Cell(row, column);
}

HRESULT CStatInfoDlg::show_ColumnTotal(LONG row, LONG column) {
    if (!result_) return E_FAIL;
    LONG columns = 0, rows = 0;
    result_->get_Size(&columns, &rows);
    long long sum = 0;
    for (LONG r = 0; r < rows; ++r)
        sum += cell_Count(r, column);
    ui::SetWindowText(GetDlgItem(kColumnTotal), persons_Label() + u" = " + number_Text(sum));
    return show_Cell(row, column);
}

HRESULT CStatInfoDlg::show_Cell(LONG row, LONG column) {
    if (!result_) return E_FAIL;
    LONG columns = 0, rows = 0;
    result_->get_Size(&columns, &rows);
    // Must come before the table is read, because the index below has no check of its own.
    if (row < 0 || column < 0 || row >= rows || column >= columns) return E_INVALIDARG;
    const double* values = nullptr;
    result_->get_Values(&values);
    // Values are stored column after column. With 3 rows, row 1 of column 2 is at 2 * 3 + 1 = 7.
    const double value = values ? values[column * rows + row] : 0.0;
    char number[64];
    // snprintf cuts a very large value to 63 characters instead of overrunning the buffer. A value
    // of 12.5 is shown as 12.50.
    std::snprintf(number, sizeof number, "%0.2f", value);
    const std::string digits(number);
    ui::SetWindowText(GetDlgItem(kCell), u"Wert = " + std::u16string(digits.begin(), digits.end()) + u", " +
                                             persons_Label() + u" = " + number_Text(cell_Count(row, column)));
    return S_OK;
}

HRESULT show_StatInfo(IStatistics* result, IPersonManager* persons, IUnknown* context, HWND parent) {
    CStatInfoDlg dialog(result, persons, context, parent);
    return dialog.DoModal() == IDOK ? S_OK : E_FAIL;
}
