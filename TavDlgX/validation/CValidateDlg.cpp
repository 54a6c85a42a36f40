/*
 * Shows a validation report as a modal dialog: a virtual list of messages, the text of the
 * selected one, and two hosted panels for the objects it refers to. The rows live in items_, which
 * show_Report fills and the list reads back by row number through row_Text and row_Image.
 * Selecting a row leads to show_Item, activating it runs the open command, which configures the
 * object behind it. Copy and save take the text of the whole report, not of the rows. Whoever
 * changes items_ must keep the list's item count in step with it.
 */
#include "TavDlgX/validation/CValidateDlg.h"

#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "TavCore/formats/FilterText.h"
#include "TavCore/foundation/module/LinkedModule.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/diagnostics/WideFileStream.h"
#include "TavDlgX/dragdrop/ObjectCollector.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/windows/WorkArea.h"
#include "general/IGeneral.h"
#include "model/IConfigurable.h"
#include "model/IEditDialog.h"
#include "model/IValidationMessageList.h"
#include "platform/com/DataSource.h"
#include "platform/com/guid.h"
#include "platform/text/codepage.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/InfoColours.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/images/ImageStrip.h"
#include "platform/win/globalmem.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

namespace {

// The state images: three 16-pixel images side by side, no transparent colour.
constexpr int kStateBitmap = 8218, kStateWidth = 16;
constexpr COLORREF kNoTransparentColour = 0xFFFFFFFF;
// The column headings.
constexpr UINT kColumnTexts[] = {4635, 4636, 4637};
// Percentages of the list's client width, one for each heading above; they add up to 100.
constexpr int kColumnShares[] = {70, 15, 15};
// The one entry of the save dialog's types.
constexpr GUID kTextFileClass = com::make_guid("BB573983-2FC8-4331-82A1-4518AE29C47F");
// The entry of zeros ends the table.
constexpr CFileFilter kTextFilters[] = {{4419, u"*.txt", &kTextFileClass}, {0, nullptr, nullptr}};
// The wide text-file stream's mode: UTF-16 after a byte-order mark, so that every character of the report
// reaches the file.
constexpr unsigned kUnicodeFile = 0x40;

// Gives null for a null object, one without IStringable or one that fails to answer. The text is
// neither copied nor to be freed by the caller, so use it while the object is still held.
const char16_t* text_Of(IUnknown* object) {
    ComPtr<IStringable> stringable;
    const char16_t* text = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&stringable))) || !stringable ||
        FAILED(stringable->get_String(&text)))
        return nullptr;
    return text;
}

// The report's text for the clipboard's plain text format: Windows-1252, terminated.
class CReportText final : public com::DataSource<> {
public:
    explicit CReportText(std::u16string_view text) {
        // The conversion below needs a terminated string, which a view does not promise.
        const std::u16string whole(text);
        // The length -1 makes the count include the terminator, so "ab" gives 3 and bytes_ carries
        // its own closing zero. A failed count leaves bytes_ empty, and QueryGetData then offers
        // nothing.
        const int size = WideCharToMultiByte(CP_ACP, 0, whole.c_str(), -1, nullptr, 0, nullptr, nullptr);
        if (size <= 0) return;
        bytes_.resize(static_cast<std::size_t>(size));
        WideCharToMultiByte(CP_ACP, 0, whole.c_str(), -1, bytes_.data(), size, nullptr, nullptr);
    }
    HRESULT QueryGetData(FORMATETC* format) override {
        if (!format || format->cfFormat != CF_TEXT || bytes_.empty()) return DV_E_FORMATETC;
        // tymed is a set of flags: a caller that accepts several media is served as long as global
        // memory is among them.
        return format->tymed & TYMED_HGLOBAL ? S_OK : DV_E_TYMED;
    }
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (!format || !medium) return E_POINTER;
        const HRESULT offered = QueryGetData(format);
        if (offered != S_OK) return offered;
        // Each request gets a block of its own. With pUnkForRelease null the receiver frees it, so
        // bytes_ must never be handed out directly.
        HGLOBAL block = win::global_Copy(bytes_.data(), bytes_.size());
        if (!block) return E_OUTOFMEMORY;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }

private:
    std::string bytes_;
};

}  // namespace

// ---- the list view: it asks the dialog for what it shows

class CValidateDlg::View final : public wxListCtrl {
public:
    // A virtual list stores no rows: it knows only the item count and asks for text and images
    // when it paints. The dialog must therefore outlive the view or set the count to 0 first.
    View(CValidateDlg& dialog, wxWindow* parent, int id)
        : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES),
          dialog_(dialog) {}

    wxString OnGetItemText(long item, long column) const override {
        return ui::to_Wx(dialog_.row_Text(item, column));
    }
    int OnGetItemImage(long item) const override { return dialog_.row_Image(item); }
    int OnGetItemColumnImage(long item, long column) const override {
        // -1 means no image, so the icon stands only in the first column.
        return column == 0 ? dialog_.row_Image(item) : -1;
    }

private:
    CValidateDlg& dialog_;
};

// ---- construction

CValidateDlg::CValidateDlg(IValidationResults* report, IUnknown* context, HWND parent)
    : CEditDlg(kValidateTemplate, context, parent, true),
      report_(report),
      smallIcons_(CTavImageList::create_Small()) {}

CValidateDlg::~CValidateDlg() {
    clear_Items();
}

HRESULT CValidateDlg::Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    ComPtr<IValidationResults> report;
    // Attach takes over the reference the query returned without adding another; a plain
    // assignment would leak it.
    report.Attach(static_cast<IValidationResults*>(
        query_ObjectOrOther(com::iid_of<IValidationResults>, object, other)));
    if (!report) return E_INVALIDARG;
    CValidateDlg dialog(report.Get(), context, parent);
    // Any way of closing other than OK gives E_FAIL, so a caller cannot tell a cancel from a
    // dialog that failed to open.
    return dialog.DoModal() == IDOK ? S_OK : E_FAIL;
}

IUnknown* CValidateDlg::context_Object() {
    // Dropped first, so that an earlier context is not returned when get_Context supplies none.
    // The returned pointer is borrowed from context_ and holds until the next call.
    context_ = nullptr;
    get_Context(&context_);
    return context_.Get();
}

wxListCtrl* CValidateDlg::list() const {
    // Null while there is no window, which is why each user of the list checks it; clear_Items can
    // thus run from the destructor too.
    return IsWindow() ? ui::control_Of<wxListCtrl>(GetDlgItem(kList)) : nullptr;
}

// ---- window

void CValidateDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // The template's list is a custom control, so the builder needs this factory to make the view
    // that is bound to this dialog.
    builder.custom(kList, [this](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
        return new View(*this, parent, wxId);
    });
}

bool CValidateDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    translate_Dialog(0);
    IUnknown* context = context_Object();
    host_Dialog(*this, kObjectPanel, kPanelKind, context);
    host_Dialog(*this, kContextPanel, kPanelKind, context);
    // A control whose panel could not be made is left out; the other one still joins.
    OnInit({});
    for (int id : {kObjectPanel, kContextPanel}) {
        // An empty control answers for itself, not with an edit dialog.
        ComPtr<IEditDialog> hosted;
        if (SUCCEEDED(query_Control(GetDlgItem(id), com::iid_of<IEditDialog>, com::void_pp(&hosted))) &&
            hosted)
            OnInitSubItem(hosted.Get());
    }
    static constexpr ui::Accel kKeys[] = {{FVIRTKEY | FCONTROL, 'C', static_cast<WORD>(kCopy)},
                                          {FVIRTKEY | FCONTROL, 'S', static_cast<WORD>(kSave)}};
    // The keys only send the command ids; PreTranslateMessage has to offer each key to
    // translate_Keys for them to work.
    add_Accel(ui::AccelTable(kKeys));
    if (wxWindow* text = ui::window_Of(GetDlgItem(kText))) {
        ui::show_AsInfo(text);
        // The layout gives it the dialog's width; a new text must not shrink it to the text's.
        text->SetWindowStyleFlag(text->GetWindowStyleFlag() | wxST_NO_AUTORESIZE);
    }
    init_List();
    add_Commands();
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A menu asked for from the keyboard carries no position; the mouse position stands in for
        // it.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kMenu, &point);
    });
    ui::apply_Panes(
        wx(),
        ui::vpane(4) << ui::item(kListLabel, ui::grow_h) << ui::item(kList, ui::grow)
                     << ui::item(kTextLabel, ui::grow_h) << ui::item(kText, ui::grow_h)
                     << ui::item(kObjectLabel, ui::grow_h) << ui::item(kObjectPanel, ui::grow_h)
                     << ui::item(kContextLabel, ui::grow_h) << ui::item(kContextPanel, ui::grow_h)
                     << (ui::hpane(7) << ui::item(IDOK) << ui::item(0, ui::grow_h) << ui::item(IDCANCEL)));
    if (OnSizeInit() != S_OK) size_ToWorkArea(hwnd(), 30, 60);
    // Comes last, when the columns, the image lists and the hosted panels exist for the rows to
    // use.
    show_Report(report_.Get());
    return false;
}

void CValidateDlg::init_List() {
    wxListCtrl* view = list();
    if (!view) return;
    // SetImageList does not take ownership: smallIcons_ and states_ must live as long as the view
    // uses them, and OnDestroy detaches both.
    view->SetImageList(smallIcons_.images(), wxIMAGE_LIST_SMALL);
    states_ = std::make_unique<wxImageList>(kStateWidth, kStateWidth, false);
    for (const wxBitmap& image :
         ui::load_ImageStrip(win::this_Module(), kStateBitmap, kStateWidth, kNoTransparentColour))
        states_->Add(image);
    view->SetImageList(states_.get(), wxIMAGE_LIST_STATE);
    for (std::size_t column = 0; column < std::size(kColumnTexts); ++column) {
        const char16_t* heading = load_String(kColumnTexts[column]);
        view->InsertColumn(static_cast<long>(column), ui::to_Wx(heading ? heading : u""), wxLIST_FORMAT_LEFT);
    }
    view->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        const long row = event.GetIndex();
        // The row is checked against items_ because the event carries only an index.
        if (row >= 0 && static_cast<std::size_t>(row) < items_.size())
            show_Item(items_[static_cast<std::size_t>(row)].Get());
    });
    // Goes through the command map, so a double click or Enter does the same as the menu's open
    // command.
    view->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { commands().execute(kOpen); });
    view->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // Skip lets the list's own size handling run as well.
        event.Skip();
        size_Columns();
    });
}

void CValidateDlg::add_Commands() {
    ui::CommandMap& map = commands();
    map.on(kOpen, [this] {
        ComPtr<IValidationMessage> item;
        if (SUCCEEDED(get_SelectedItem(com::iid_of<IValidationMessage>, com::void_pp(&item))) && item)
            open_Item(item.Get());
    });
    map.on_update(kOpen, [this](ui::CmdUI& state) {
        wxListCtrl* view = list();
        state.Enable(view && view->GetSelectedItemCount() > 0);
    });
    map.on(kCopy, [this] { copy_Report(); });
    map.on(kSave, [this] { save_Report(); });
    // report_ is null when none was given and again after OnDestroy; both commands are disabled
    // then.
    for (UINT id : {kCopy, kSave})
        map.on_update(id, [this](ui::CmdUI& state) { state.Enable(report_ != nullptr); });
}

bool CValidateDlg::PreTranslateMessage(ui::KeyMsg& key) {
    // The dialog's own accelerators come before the base class, which sees only the keys they
    // leave.
    if (translate_Keys(key)) return true;
    return CEditDlg::PreTranslateMessage(key);
}

void CValidateDlg::OnDestroy() {
    if (wxListCtrl* view = list()) {
        // The order matters: the view first loses its rows and its image lists, then the items and
        // the report are released, and the base class closes down last. A repaint in between finds
        // nothing to ask for.
        view->SetItemCount(0);
        view->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
        view->SetImageList(nullptr, wxIMAGE_LIST_STATE);
    }
    clear_Items();
    report_ = nullptr;
    CEditDlg::OnDestroy();
}

// ---- rows

std::u16string CValidateDlg::row_Text(long row, long column) const {
    // The list may ask for a row that is no longer there; it gets an empty text, and row_Image
    // answers -1.
    if (row < 0 || static_cast<std::size_t>(row) >= items_.size()) return {};
    IValidationMessage* item = items_[static_cast<std::size_t>(row)].Get();
    ComPtr<IUnknown> part;
    // The item's first operation gives its context, the second its object.
    if (column == 1)
        item->get_Related(com::iid_of<IUnknown>, com::void_pp(&part));
    else if (column == 2)
        item->get_Object(com::iid_of<IUnknown>, com::void_pp(&part));
    // Column 0 shows the message's own text. In the other columns a part that could not be had
    // stays null, and the cell is left empty.
    const char16_t* text = text_Of(column == 0 ? static_cast<IUnknown*>(item) : part.Get());
    return text ? std::u16string(text) : std::u16string();
}

int CValidateDlg::row_Image(long row) {
    if (row < 0 || static_cast<std::size_t>(row) >= items_.size()) return -1;
    return smallIcons_.add_Icon(items_[static_cast<std::size_t>(row)].Get());
}

UINT CValidateDlg::row_State(long) const {
    return kRowState;
}

HRESULT CValidateDlg::size_Columns() {
    wxListCtrl* view = list();
    // Refuses until all the columns are there, since widths can be set only on existing ones.
    if (!view || view->GetColumnCount() < static_cast<int>(std::size(kColumnShares))) return E_FAIL;
    const int width = view->GetClientSize().x;
    for (int column = 0; column < static_cast<int>(std::size(kColumnShares)); ++column)
        view->SetColumnWidth(column, MulDiv(width, kColumnShares[column], 100));
    return S_OK;
}

// ---- items

HRESULT CValidateDlg::clear_Items() {
    // The count goes to 0 before the items do, so the list cannot ask for a row that has just been
    // released.
    if (wxListCtrl* view = list()) view->SetItemCount(0);
    items_.clear();
    return S_OK;
}

HRESULT CValidateDlg::show_Report(IValidationResults* report) {
    clear_Items();
    ComPtr<IValidationMessageList> messages;
    LONG count = 0;
    // On any failure count stays 0, so the loop below never touches a null list.
    if (report && SUCCEEDED(report->get_Messages(&messages)) && messages) messages->get_Count(&count);
    // The messages are counted from 1, the rows from 0. A message that cannot be had is skipped,
    // so a row number is an index into items_ and not a message number less one: if message 2 of 3
    // fails, row 1 shows message 3.
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<IValidationMessage> item;
        if (SUCCEEDED(messages->get_Item(index, &item)) && item) items_.push_back(std::move(item));
    }
    if (wxListCtrl* view = list()) {
        view->SetItemCount(static_cast<long>(items_.size()));
        view->Refresh();
    }
    return S_OK;
}

HRESULT CValidateDlg::set_PanelObject(int control, IUnknown* object) {
    ComPtr<IEditDialog> panel;
    if (FAILED(query_Control(GetDlgItem(control), com::iid_of<IEditDialog>, com::void_pp(&panel))) || !panel)
        return S_FALSE;
    // The second object accompanies a real one only; clearing a panel passes null for both.
    const HRESULT hr = panel->set_Objects(object, object ? get_OtherPtr() : nullptr);
    return FAILED(hr) ? log_EditFailure("CEditDlgBase::internal_set_Object", hr) : hr;
}

HRESULT CValidateDlg::show_Item(IValidationMessage* item) {
    // A null message empties the text and both panels.
    if (!item) {
        ui::SetWindowText(GetDlgItem(kText), u"");
        set_PanelObject(kContextPanel, nullptr);
        set_PanelObject(kObjectPanel, nullptr);
        return S_OK;
    }
    const char16_t* text = text_Of(item);
    ui::SetWindowText(GetDlgItem(kText), text::view(text));
    ComPtr<IUnknown> context, object;
    // The results are not checked: a reference that cannot be had stays null and clears its panel,
    // so nothing of the previously selected message remains. The panels' own failures are logged
    // in set_PanelObject and do not stop the other one.
    item->get_Object(com::iid_of<IUnknown>, com::void_pp(&context));
    item->get_Related(com::iid_of<IUnknown>, com::void_pp(&object));
    set_PanelObject(kContextPanel, context.Get());
    set_PanelObject(kObjectPanel, object.Get());
    return S_OK;
}

HRESULT CValidateDlg::get_SelectedItem(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    wxListCtrl* view = list();
    // The search starts before the first row; in a single-selection list the first hit is the only
    // one. Without a list or a selection the row is -1 and the answer is E_FAIL.
    const long row = view ? view->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
    if (row < 0 || static_cast<std::size_t>(row) >= items_.size()) return E_FAIL;
    // The caller receives a reference of its own, which stays valid even if the rows are cleared
    // meanwhile.
    return items_[static_cast<std::size_t>(row)]->QueryInterface(iid, out);
}

HRESULT CValidateDlg::open_Object(IUnknown* object) {
    if (!object) return E_POINTER;
    ComPtr<IConfigurable> configurable;
    if (FAILED(object->QueryInterface(IID_PPV_ARGS(&configurable))) || !configurable) return E_NOINTERFACE;
    // The context travels as a plain number without a reference; context_ keeps it alive during
    // the call.
    return configurable->Configure(hwnd(), report_.Get(), reinterpret_cast<LONG_PTR>(context_Object()))
               ? S_OK
               : E_FAIL;
}

HRESULT CValidateDlg::open_Item(IValidationMessage* item) {
    if (!item) return E_POINTER;
    ComPtr<IUnknown> object;
    const HRESULT hr = item->get_Related(com::iid_of<IUnknown>, com::void_pp(&object));
    if (FAILED(hr)) return hr;
    const HRESULT opened = open_Object(object.Get());
    // Shown again after configuring, even when opening failed, so that the text and the panels
    // reflect what the object is now. The result returned is still that of opening.
    show_Item(item);
    return opened;
}

// ---- the report as text

HRESULT CValidateDlg::copy_Report() {
    const char16_t* text = text_Of(report_.Get());
    if (!text) return E_FAIL;
    // The data object holds a converted copy, so what is on the clipboard does not depend on the
    // report or the dialog.
    auto data = com::make_object<CReportText>(text::view(text));
    return put_OnClipboard(static_cast<IDataObject*>(data.Get()));
}

HRESULT CValidateDlg::save_Report() {
    const char16_t* filter = get_StaticFilterString(kTextFilters, false);
    const char16_t* chosen = linked::general().get_FileName(false, filter, nullptr, hwnd());
    // No name chosen is S_FALSE, not a failure.
    if (!chosen || !*chosen) return S_FALSE;
    return write_Report(chosen);
}

HRESULT CValidateDlg::write_Report(const std::u16string& path) {
    const char16_t* text = text_Of(report_.Get());
    // Tested before the file is opened, so a report without text does not create or empty a file.
    if (!text) return S_FALSE;
    tavdlgx::CWideFileStream file(path, kUnicodeFile);
    if (file.fail()) return E_FAIL;
    file << text;
    file.close();
    // Asked again after closing, so that an error in writing the text or closing the file is
    // returned too.
    return file.fail() ? E_FAIL : S_OK;
}
