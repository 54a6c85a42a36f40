/*
 * Shows objects as the rows and fields as the columns of a grid. set_Objects takes the row source
 * and creates a table manager, whose configurations fill the choice; set_Columns and set_Rows then
 * fill columns_ and rows_ and resize the grid. The grid calls back through provide_Cell and
 * compare_Cells, and display_Cell answers from cache_. Row 0 and column 0 are headers, so entry i
 * of rows_ or columns_ belongs to number i + 1. A change of rows, columns or sort order must be
 * followed by reset_Caches, since cache_, rowOfId_ and current_ depend on them.
 */
#include "TavDlgX/table/CTableDlg.h"

#include <string>

#include <wx/choice.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "TavCommon/connections/AdviseList.h"
#include "TavCore/analysis/tables/TableDeliveries.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CBvlStaticText.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/edit/PersonCollection.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/persondlg/CPersonChooser.h"
#include "TavDlgX/persons/CFindDlg.h"
#include "TavDlgX/persons/PersonRows.h"
#include "TavDlgX/services/TextHelpers.h"
#include "TavDlgX/table/FieldSets.h"
#include "TavDlgX/table/TableFaces.h"
#include "model/IEnumFieldInfo.h"
#include "model/IEnumTableConfigs.h"
#include "model/IFieldInfoList.h"
#include "model/IIconSource.h"
#include "model/IObjectCollection.h"
#include "model/ITableConfigList.h"
#include "platform/com/EnumCursor.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/InfoColours.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/paint/Convert.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

namespace {

// The menu button's images; the status line's text with the counts of rows and columns.
constexpr int kTableIcon = 8971, kTableIconAway = 8972;
constexpr UINT kTextStatus = 5120;

COLORREF system_Colour(wxSystemColour index) {
    const wxColour colour = wxSystemSettings::GetColour(index);
    return RGB(colour.Red(), colour.Green(), colour.Blue());
}

// Goes through the base that choices and combo boxes share, so the callers do not depend on which
// of them the template makes.
wxItemContainer* items_Of(HWND window) {
    return ui::control_Of<wxItemContainer>(window);
}

// The grid's providers: the dialog computes cells through its cache and orders rows.
int provide_Cell(GridCell& cell, void* data) {
    static_cast<CTableDlg*>(data)->display_Cell(cell);
    return 0;
}

int compare_Cells(int a, int b, int column, void* data) {
    return static_cast<CTableDlg*>(data)->compare_Rows(a, b, column);
}

}  // namespace

// ---- faces

HRESULT CTableDlg::CFaces::Persons::get_Persons(IObjectCollection** out) {
    if (!out) return E_POINTER;
    PersonList persons;
    // A row that is no person is left out, so the collection can be shorter than the table. The
    // persons come in the order they were loaded, not in the order the grid shows after sorting.
    for (const ComPtr<IUnknown>& row : owner_->rows_) {
        ComPtr<IPerson> person;
        if (row && SUCCEEDED(row.As(&person))) persons.push_back(person);
    }
    *out =
        com::make_object<CPersonCollection>(std::move(persons), static_cast<IEditDialog*>(owner_)).Detach();
    return S_OK;
}

HRESULT CTableDlg::CFaces::Exporter::Export(const char16_t* path, LONG_PTR context, HWND owner) {
    ComPtr<IPersonManager> persons;
    const HRESULT hr = owner_->get_ExportPersons(&persons);
    if (FAILED(hr)) return hr;
    return owner_->Export(path, persons.Get(), reinterpret_cast<IUnknown*>(context), owner);
}

// ---- construction

CTableDlg::CTableDlg(IUnknown* context)
    : CEditDlg(kTableTemplate, context, nullptr), faces_(std::make_unique<CFaces>(this)) {}

CTableDlg::~CTableDlg() {
    // Serves a dialog that is deleted without passing through OnDestroy; after that call rowWatch_
    // is already null.
    if (rowWatch_) rowWatch_->clear();
    rowWatch_ = nullptr;
}

void* CTableDlg::query_Face(REFIID iid) {
    if (iid == com::iid_of<IPersonManager>) return static_cast<IPersonManager*>(&faces_->persons);
    if (iid == com::iid_of<ISelection>) return static_cast<ISelection*>(&faces_->selection);
    if (iid == com::iid_of<ISelectionTarget>) return static_cast<ISelectionTarget*>(&faces_->navigator);
    if (iid == com::iid_of<IExport>) return static_cast<IExport*>(&faces_->exporter);
    if (iid == com::iid_of<IPersonListEvents>) return static_cast<IPersonListEvents*>(&faces_->rowEvents);
    if (iid == com::iid_of<IPersonEvents>) return static_cast<IPersonEvents*>(&faces_->rowEvents);
    return CEditDlg::query_Face(iid);
}

HRESULT CTableDlg::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kMenu);
    return S_OK;
}

// The pointer returned is not counted for the caller: context_ holds it and the next call may
// release it, so it must not be kept.
IUnknown* CTableDlg::context_Object() {
    context_ = nullptr;
    get_Context(&context_);
    return context_.Get();
}

// ---- window

void CTableDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    builder.custom(kGrid, [this](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
        // grid_ is a plain pointer, set while the controls are made; the parent window owns the
        // grid, as is usual for wx children. Until then it is null, which the methods using it
        // check.
        grid_ = new CTableGrid(parent, wxId);
        return grid_;
    });
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
    builder.custom(kStatus, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        auto* status = new CTavStatic(parent, wxId, ui::to_Wx(item.text), kBevelCenter);
        status->set_Vertical(true);
        return status;
    });
}

bool CTableDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kTableIcon, kTableIconAway);
        button->set_Menu(win::this_Module(), kMenu, hwnd());
    }
    setup_Grid();
    ui::apply_Panes(
        wx(),
        ui::vpane(4) << (ui::hpane(4)
                         << (ui::vpane(2) << ui::item(kTypeLabel) << ui::item(kConfigurations, ui::grow_h))
                         << ui::item(kMenuButton, ui::bottom))
                     << (ui::hpane(4) << ui::item(kGrid, ui::grow) << ui::item(kStatus, ui::grow_v)),
        0);
    // The grid scrolls: it holds the panel no larger than it is put.
    if (grid_) grid_->SetMinSize(grid_->ConvertDialogToPixels(wxSize(40, 24)));
    // The window's own minimum is lifted and the sizer asked again, so that the small minimum
    // given to the grid above takes effect instead of the size its rows and columns would need.
    wx()->SetMinSize(wxDefaultSize);
    if (wxSizer* sizer = wx()->GetSizer()) sizer->SetSizeHints(wx());
    // A choice and a combo box send different events for the same action, so both are bound for
    // the one control.
    for (wxEventType type : {wxEVT_CHOICE, wxEVT_COMBOBOX})
        Bind(
            wxEventTypeTag<wxCommandEvent>(type),
            [this](wxCommandEvent&) {
                wxItemContainer* list = items_Of(GetDlgItem(kConfigurations));
                const int index = list ? list->GetSelection() : wxNOT_FOUND;
                // The client data went in as an IFieldSet pointer, and a void pointer must be cast
                // back to that same type.
                if (index != wxNOT_FOUND)
                    set_Columns(static_cast<IFieldSet*>(list->GetClientData(static_cast<unsigned>(index))));
            },
            kConfigurations);
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kMenu, &point);
    });
    add_Commands();
    OnInit({});
    update_Enabling();
    return false;
}

void CTableDlg::OnDestroy() {
    // The subscription ends before the base class handles the destruction, so that events of the
    // row source no longer reach a dialog that is being taken down.
    if (rowWatch_) rowWatch_->clear();
    rowWatch_ = nullptr;
    CEditDlg::OnDestroy();
    reset_Caches();
}

HRESULT CTableDlg::setup_Grid() {
    if (!grid_) return E_FAIL;
    windowColour_ = system_Colour(wxSYS_COLOUR_WINDOW);
    faceColour_ = system_Colour(wxSYS_COLOUR_BTNFACE);
    const wxColour info = ui::info_Face();
    infoColour_ = RGB(info.Red(), info.Green(), info.Blue());
    grid_->SetDefaultCellFont(wx()->GetFont());
    grid_->SetLabelFont(wx()->GetFont());
    grid_->SetLabelBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    grid_->SetDefaultCellBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    grid_->set_ColumnCount(10);
    grid_->set_RowCount(1);
    // The images are sized to fit the header line: a label height of 20 gives a side of 17, while
    // a height of 9 gives 6, which is raised to 8.
    const int side = std::max(grid_->GetColLabelSize() - 3, 8);
    kindImages_ = std::make_unique<wxImageList>(side, side, true);
    // The map holds positions in the image list, so a new list must start with an empty map.
    kindIndex_.clear();
    grid_->set_KindImages(kindImages_.get());
    grid_->set_DisplayProvider(&provide_Cell, this);
    grid_->set_CompareProvider(&compare_Cells, this);
    // A click on a column header can change which object stands in which grid row. rowOfId_ holds
    // grid rows and would lead show_Id to the wrong line if it were kept.
    grid_->on_ColumnClick = [this](int) { reset_Caches(); };
    // A row without an object is passed over and leaves the current object as it was.
    grid_->on_SelectionChanged = [this](int row) {
        if (IUnknown* object = row_Object(row)) set_Current(object);
    };
    return S_OK;
}

void CTableDlg::add_Commands() {
    ui::CommandMap& map = commands();
    // Wraps a condition as an update handler. The condition is evaluated at each update, not when
    // the map is built, so it sees the state of that moment.
    const auto when = [](std::function<bool()> condition) {
        return [condition = std::move(condition)](ui::CmdUI& state) { state.Enable(condition()); };
    };
    map.on(kCopy, [this] {
        if (grid_) grid_->copy_Selection();
    });
    map.on_update(kCopy, when([this] { return grid_ && grid_->selected_Range().is_Valid(); }));
    map.on(kSelectAll, [this] {
        if (grid_) grid_->select_AllCells();
    });
    map.on(kFind, [this] {
        ComPtr<IUnknown> tree;
        (void)get_Tree(&tree);  // null without a tree
        // The person found need not be in the table; show_Id then leaves no current object.
        ComPtr<IPerson> found;
        if (SUCCEEDED(run_FindPersonDlg(manager_.Get(), tree.Get(), &found, context_Object(), hwnd())))
            show_Object(found.Get());
    });
    map.on(kChoose, [this] {
        // The person chooser over the table's persons.
        ComPtr<IPerson> chosen;
        if (rowSource_ && SUCCEEDED(choose_Person(chosen.GetAddressOf(), rowSource_.Get(), hwnd())))
            show_Object(chosen.Get());
    });
    map.on(kPersonList, [this] {
        ComPtr<IUnknown> tree;
        (void)get_Tree(&tree);  // null without a tree
        DisplayObjectW(com::iid_of<IPersonManager>, rowSource_.Get(), tree.Get(),
                       reinterpret_cast<LONG_PTR>(context_Object()), hwnd());
    });
    map.on_update(kPersonList, when([this] { return rowSource_ != nullptr; }));
    // The menu's "Export" item exports as the export command does.
    for (UINT id : {kExport, kExportItem})
        map.on(id, [this] { export_Table(context_Object(), hwnd()); });
}

// ---- objects

HRESULT CTableDlg::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    // Only S_OK goes on: a success code such as S_FALSE ends here as well and leaves rows, columns
    // and subscription untouched.
    if (hr != S_OK) return hr;
    ComPtr<IPersonManager> source;
    source.Attach(
        static_cast<IPersonManager*>(query_ObjectOrOther(com::iid_of<IPersonManager>, object, other)));
    rowSource_ = source;
    // The table manager is made anew on each call. When that fails, manager_ stays null and the
    // choice is empty; the rows are still read, but update_Enabling disables the controls.
    manager_ = nullptr;
    ComPtr<IUnknown> made;
    if (SUCCEEDED(create_Object(com::iid_of<ITableManager>, &made)) && made) made.As(&manager_);
    watch_Rows();
    fill_Configurations(manager_.Get());
    select_FirstConfiguration();
    // Comes after the manager is in place, because set_Rows ends with update_Enabling, which needs
    // both manager_ and rowSource_.
    set_Rows(source.Get());
    ShowHint(kMenuButton, get_ClassKey().c_str());
    return S_OK;
}

HRESULT CTableDlg::watch_Rows() {
    if (rowWatch_) rowWatch_->clear();
    rowWatch_ = nullptr;
    if (!rowSource_ || is_Disposed()) return S_FALSE;
    // The subscription holds the row source: it goes with the window (OnDestroy), before the document that
    // owns the source can close.
    HRESULT hr = create_ConnectionList(&rowWatch_);
    if (FAILED(hr) || !rowWatch_) return FAILED(hr) ? hr : E_FAIL;
    IUnknown* self = static_cast<IEditDialog*>(this);
    // query_Face answers both event interfaces with faces_->rowEvents. One working subscription is
    // enough for success; if both fail, the error of the first is returned.
    const HRESULT lists = rowWatch_->advise(rowSource_.Get(), self, com::iid_of<IPersonListEvents>);
    const HRESULT persons = rowWatch_->advise(rowSource_.Get(), self, com::iid_of<IPersonEvents>);
    return SUCCEEDED(lists) || SUCCEEDED(persons) ? S_OK : lists;
}

HRESULT CTableDlg::reload_Rows() {
    if (!IsWindow()) return S_FALSE;
    const ComPtr<IPersonManager> source = rowSource_;
    return set_Rows(source.Get());
}

HRESULT CTableDlg::fill_Configurations(ITableManager* manager) {
    wxItemContainer* list = items_Of(GetDlgItem(kConfigurations));
    if (list) list->Clear();
    if (!manager || !list) return S_OK;
    ComPtr<ITableConfigList> configs;
    HRESULT hr = manager->get_Configs(&configs);
    if (FAILED(hr)) return hr;
    for (com::CursorOf<ITableConfigList> cursor(configs.Get()); !cursor.at_End(); cursor.advance()) {
        // A configuration whose name cannot be read is left out of the choice, so positions there
        // need not match those in the manager's list.
        ComPtr<IStringable> name;
        const char16_t* text = nullptr;
        if (!cursor.get() || FAILED(cursor.get()->QueryInterface(IID_PPV_ARGS(&name))) ||
            FAILED(name->get_String(&text)))
            continue;
        // The manager keeps its configurations: the list holds plain pointers.
        list->Append(ui::to_Wx(text ? text : u""), static_cast<void*>(static_cast<IFieldSet*>(cursor.get())));
    }
    return S_OK;
}

HRESULT CTableDlg::select_FirstConfiguration() {
    if (!manager_) return E_POINTER;
    ComPtr<ITableConfigList> configs;
    LONG count = 0;
    HRESULT hr = manager_->get_Configs(&configs);
    if (FAILED(hr)) return hr;
    if (!configs || FAILED(configs->get_Count(&count)) || count <= 0) return E_FAIL;
    // The list counts its items from 1, so 1 is the first configuration and not the second.
    ComPtr<ITableConfig> first;
    if (FAILED(hr = configs->get_Item(1, &first))) return hr;
    return set_Columns(first.Get());
}

HRESULT CTableDlg::set_Rows(IPersonManager* source) {
    // Takes a reference of its own before rowSource_ is replaced, since the caller may pass the
    // very pointer that rowSource_ holds.
    ComPtr<IPersonManager> held = source;
    rows_.clear();
    rowSource_ = held;
    if (held) {
        ComPtr<IObjectCollection> collection;
        if (SUCCEEDED(held->get_Persons(&collection)) && collection)
            for (com::CEnumCursor<IEnumObjects> cursor(collection.Get()); !cursor.at_End(); cursor.advance())
                rows_.emplace_back(cursor.get());
    }
    // One row more than there are objects, for the header: 25 objects give 26 grid rows, and an
    // empty table keeps the header alone.
    if (grid_) grid_->set_RowCount(static_cast<int>(rows_.size()) + 1);
    refresh();
    return update_Enabling();
}

HRESULT CTableDlg::set_Columns(IFieldSet* configuration) {
    ComPtr<IFieldSet> held = configuration;
    columns_.clear();
    configuration_ = held;
    if (held) {
        ComPtr<IFieldInfoList> fields;
        if (SUCCEEDED(held->get_Fields(&fields)) && fields)
            for (com::CursorOf<IFieldInfoList> cursor(fields.Get()); !cursor.at_End(); cursor.advance())
                columns_.emplace_back(cursor.get());
    }
    // The headers the grid measures are those of the new fields.
    reset_Caches();
    // Column 0 shows the object's own text, so 6 fields give 7 columns; a null configuration
    // leaves only that one.
    if (grid_) grid_->set_ColumnCount(static_cast<int>(columns_.size()) + 1);
    return refresh();
}

HRESULT CTableDlg::update_Status() {
    const char16_t* formatted =
        format_String(kTextStatus, static_cast<int>(rows_.size()), static_cast<int>(columns_.size()));
    const std::u16string text = formatted ? formatted : u"";
    if (auto* status = dynamic_cast<CTavStatic*>(ui::window_Of(GetDlgItem(kStatus)))) {
        status->set_Text(ui::to_Wx(text));
        // The new text may need another width. Without this call the layout would go by the best
        // size remembered for the old text.
        status->InvalidateBestSize();
        wx()->Layout();
    }
    return reset_Caches();
}

HRESULT CTableDlg::reset_Caches() {
    // Forgetting the current object makes the next selection count as new even for the same
    // object, because set_Current compares with this pointer.
    current_ = nullptr;
    cache_.clear();
    rowOfId_.clear();
    return S_OK;
}

HRESULT CTableDlg::refresh() {
    reset_Caches();
    if (grid_) grid_->ForceRefresh();
    return update_Status();
}

HRESULT CTableDlg::update_Enabling() {
    return enable_Controls(rowSource_ && manager_);
}

HRESULT CTableDlg::enable_Controls(bool enable) {
    for (int id : {kMenuButton, kStatus})
        if (wxWindow* control = ui::window_Of(GetDlgItem(id))) control->Enable(enable);
    if (grid_) grid_->Enable(enable);
    return enable_Controls(enable, {kTypeLabel, kConfigurations, kGrid});
}

// ---- cells

IUnknown* CTableDlg::row_Object(int row) const {
    // Translates a grid row into the row as loaded, which differ once the table is sorted. The
    // result counts from 1, so data row 3 is rows_[2]; 0 and numbers past the end give null.
    const int data = grid_ ? grid_->data_Row(row) : row;
    return data >= 1 && data <= static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(data - 1)].Get()
                                                               : nullptr;
}

int CTableDlg::kind_Image(IUnknown* object) {
    ComPtr<IIconSource> icons;
    LONG id = 0;
    if (!kindImages_ || !object || FAILED(object->QueryInterface(IID_PPV_ARGS(&icons))) ||
        FAILED(icons->get_IconId(&id)))
        return -1;
    // There is one image per icon id, shared by the rows that have this id, so an icon is
    // converted and scaled only once.
    if (auto found = kindIndex_.find(id); found != kindIndex_.end()) return found->second;
    HICON icon = nullptr;
    int index = -1;
    if (SUCCEEDED(icons->get_Icon(&icon)) && icon) {
        const wxBitmap bitmap = ui::to_Bitmap(icon);
        if (bitmap.IsOk()) {
            const wxSize size = kindImages_->GetSize();
            index = kindImages_->Add(wxBitmap(bitmap.ConvertToImage().Scale(size.x, size.y)));
        }
    }
    // A failure is stored too, as -1, so that an icon that cannot be had is not tried again for
    // every row.
    kindIndex_[id] = index;
    return index;
}

HRESULT CTableDlg::cell_Content(GridCell& cell) {
    // cell.row is the row as loaded and indexes rows_ directly, unlike the grid rows that
    // row_Object takes. Because of the header a row equal to the size is still valid: with 25
    // objects the rows 0 to 25 are filled and 26 gives E_INVALIDARG.
    const int row = cell.row, column = cell.column;
    if (row < 0 || column < 0 || row > static_cast<int>(rows_.size()) ||
        column > static_cast<int>(columns_.size()))
        return E_INVALIDARG;
    if (row == 0) {
        const char16_t* name = nullptr;
        if (column >= 1 && columns_[static_cast<size_t>(column - 1)])
            columns_[static_cast<size_t>(column - 1)]->get_Name(&name);
        cell.text = name ? name : u"";
        return S_OK;
    }
    IUnknown* object = rows_[static_cast<size_t>(row - 1)].Get();
    if (column == 0) {
        cell.text = tavdlgx::string_Of(object);
        cell.image = kind_Image(object);
        return S_OK;
    }
    // A field that fails for the object gives an empty cell in the face colour, whereas a null
    // text from a successful call gives an empty cell in the window colour. The two cases can so
    // be told apart on screen.
    const char16_t* text = nullptr;
    IFieldInfo* field = columns_[static_cast<size_t>(column - 1)].Get();
    if (field && object && SUCCEEDED(field->get_Text(&text, object))) {
        cell.text = text ? text : u"";
        cell.background = windowColour_;
    } else {
        cell.text.clear();
        cell.background = faceColour_;
    }
    return S_OK;
}

void CTableDlg::display_Cell(GridCell& cell) {
    auto [entry, added] = cache_.find_Or_Add(cell);
    // Null comes back only from a cache of capacity 0; the cell is then computed directly on each
    // request.
    if (!entry) {
        cell_Content(cell);
        return;
    }
    // The content is computed only for an entry just added. Later requests get the stored text, so
    // a change in the object shows only after reset_Caches or once the entry was reused.
    if (added) cell_Content(*entry);
    // Selection and focus are the grid's, never the cache's.
    entry->state = cell.state;
    cell = *entry;
}

int CTableDlg::compare_Rows(int a, int b, int column) {
    // Column 0 orders by loading sequence: rows 3 and 5 give -2, so 3 comes first. Sorting by it
    // brings back the order in which the source gave the rows.
    if (column == 0) return a - b;
    // The header, rows out of range and a comparison that fails count as equal, so the sort always
    // gets a usable answer.
    if (column < 1 || column > static_cast<int>(columns_.size()) || a < 1 || b < 1 ||
        a > static_cast<int>(rows_.size()) || b > static_cast<int>(rows_.size()))
        return 0;
    LONG result = 0;
    IFieldInfo* field = columns_[static_cast<size_t>(column - 1)].Get();
    if (!field || FAILED(field->compare_Objects(&result, rows_[static_cast<size_t>(a - 1)].Get(),
                                                rows_[static_cast<size_t>(b - 1)].Get())))
        return 0;
    return static_cast<int>(result);
}

// ---- current object and navigation

HRESULT CTableDlg::clear_Current() {
    current_ = nullptr;
    return S_OK;
}

HRESULT CTableDlg::set_Current(IUnknown* object) {
    // Repeated reports of the same object, as when the selection moves along one row, end here
    // without a notice.
    if (object == current_.Get()) return S_OK;
    // Set before the notices go out, so a listener that leads back here with the same object finds
    // nothing more to do.
    current_ = object;
    notify_Current(object);
    return busy_Notify()->set_Progress(object, reinterpret_cast<LONG_PTR>(rowSource_.Get()));
}

HRESULT CTableDlg::notify_Current(IUnknown* object) {
    // The person selected, with the rows it came from.
    return object_Notify()->OnDialogChange(object, reinterpret_cast<LONG_PTR>(rowSource_.Get()));
}

HRESULT CTableDlg::rebuild_IdMap() {
    rowOfId_.clear();
    // These are grid rows, which row_Object translates, so the map gives positions in the present
    // sort order. With two rows of the same id the later one wins.
    for (int row = 1; row <= static_cast<int>(rows_.size()); ++row) {
        ComPtr<IPerson> person;
        LONG id = 0;
        IUnknown* object = row_Object(row);
        if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&person))) &&
            SUCCEEDED(person->get_Id(&id)))
            rowOfId_[id] = row;
    }
    return S_OK;
}

HRESULT CTableDlg::find_Row(int* row, LONG id) {
    if (!row) return E_POINTER;
    // A difference in size means the map is not built yet, as after reset_Caches. If some rows
    // have no id or share one, the map stays smaller than rows_ and is built again on each search.
    if (rowOfId_.size() != rows_.size()) rebuild_IdMap();
    const auto found = rowOfId_.find(id);
    if (found == rowOfId_.end()) return E_FAIL;
    *row = found->second;
    return S_OK;
}

HRESULT CTableDlg::show_Id(LONG id) {
    // Cleared first, so that a selection change the grid reports for this row passes the
    // comparison in set_Current even if the object was current before.
    current_ = nullptr;
    int row = 0;
    // An id that is not in the table is no error: clear_Current returns S_OK and the grid's
    // selection stays as it is.
    if (FAILED(find_Row(&row, id)) || !grid_) return clear_Current();
    // The range runs from the header column to the last field, so 6 fields select the columns 0 to
    // 6 of the row.
    grid_->select_Range({row, 0, row, static_cast<int>(columns_.size())});
    grid_->show_Row(row);
    return S_OK;
}

HRESULT CTableDlg::show_Object(IUnknown* object) {
    if (!object) return clear_Current();
    ComPtr<IPerson> person;
    LONG id = 0;
    HRESULT hr = object->QueryInterface(IID_PPV_ARGS(&person));
    if (SUCCEEDED(hr)) hr = person->get_Id(&id);
    return FAILED(hr) ? hr : show_Id(id);
}

// ---- selection

HRESULT CTableDlg::get_SelectedPerson(IPerson** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // A range over several rows is represented by its topmost one.
    const CellRange range = grid_ ? grid_->selected_Range() : CellRange{};
    IUnknown* object = range.is_Valid() ? row_Object(range.minRow) : nullptr;
    if (!object) return E_FAIL;
    return object->QueryInterface(IID_PPV_ARGS(out));
}

HRESULT CTableDlg::get_SelectedPersons(IPersonManager** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const CellRange range = grid_ ? grid_->selected_Range() : CellRange{};
    if (!range.is_Valid()) return E_FAIL;
    auto selected = std::make_shared<PersonList>();
    // Starts at 1 to pass over the header row. The persons come in the order shown, and rows that
    // are no persons are skipped, so the result can be empty although S_OK is returned.
    for (int row = std::max(range.minRow, 1); row <= range.maxRow; ++row) {
        ComPtr<IPerson> person;
        if (IUnknown* object = row_Object(row);
            object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&person))))
            selected->push_back(person);
    }
    *out = com::make_object<CPersonListObject>(std::move(selected)).Detach();
    return S_OK;
}

HRESULT CTableDlg::get_SelectedFields(IFieldSet** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const CellRange range = grid_ ? grid_->selected_Range() : CellRange{};
    if (!range.is_Valid()) return E_FAIL;
    std::vector<ComPtr<IFieldInfo>> fields;
    // Column 0 holds no field, so the range is cut to the real ones: a selection of the columns 0
    // to 3 gives the first three fields.
    for (int column = std::max(range.minColumn, 1);
         column <= std::min(range.maxColumn, static_cast<int>(columns_.size())); ++column)
        fields.push_back(columns_[static_cast<size_t>(column - 1)]);
    return make_FieldSet(std::move(fields), out);
}

HRESULT CTableDlg::get_Selected(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == com::iid_of<ITableManager> && manager_) return manager_->QueryInterface(iid, out);
    // With a configuration set, the answer is that whole configuration, whatever is selected. The
    // second test for IFieldSet below is reached only without one and goes by the selected
    // columns.
    if (iid == com::iid_of<IFieldSet> && configuration_) return configuration_->QueryInterface(iid, out);
    if (iid == com::iid_of<IPerson>) return get_SelectedPerson(reinterpret_cast<IPerson**>(out));
    if (iid == com::iid_of<IPersonManager>)
        return get_SelectedPersons(reinterpret_cast<IPersonManager**>(out));
    if (iid == com::iid_of<IFieldSet>) return get_SelectedFields(reinterpret_cast<IFieldSet**>(out));
    return E_NOINTERFACE;
}
