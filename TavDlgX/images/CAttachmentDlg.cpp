/*
 * Shows an object's attachments in a virtual list that holds no text itself. set_Objects finds the
 * attachment source, reload turns it into items_, and update_Count tells the list how many rows
 * there are; the list then asks row_Text and row_Image for what it draws. These fill a record per
 * attachment on first use and keep it in cache_, so whatever changes an attachment has to drop its
 * record and refresh the list. The commands work on the selection, read from the list each time.
 * The data may be set before the window exists, so the methods that use the list check for it
 * first.
 */
#include "TavDlgX/images/CAttachmentDlg.h"

#include <wx/listctrl.h>
#include <wx/utils.h>

#include "TavCore/foundation/module/LinkedModule.h"
#include "TavCore/record/attachments/AttachmentLists.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CBvlStaticText.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dragdrop/ObjectCollector.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "general/IGeneral.h"
#include "model/IAttachmentList.h"
#include "model/IAttachments.h"
#include "platform/com/IObjectInfo.h"
#include "platform/text/text.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"

namespace {

constexpr int kAttachmentIcon = 8952, kAttachmentIconAway = 8953;

// A null attachment, a failed call and a null path all give an empty text, which reload and
// row_Text read as "no file".
std::u16string full_Path(IAttachment* attachment) {
    const char16_t* path = nullptr;
    return attachment && SUCCEEDED(attachment->get_FullPath(nullptr, &path)) && path ? path : u"";
}

}  // namespace

// The list view: it asks the pane for what it shows.
class CAttachmentDlg::View final : public wxListCtrl {
public:
    // The list calls back into the pane while drawing, so the pane has to outlive it.
    View(CAttachmentDlg& pane, wxWindow* parent, int id)
        : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES),
          pane_(pane) {}
    wxString OnGetItemText(long item, long column) const override {
        return ui::to_Wx(pane_.row_Text(item, column));
    }
    int OnGetItemImage(long item) const override { return pane_.row_Image(item); }
    // Just the name column carries an icon; -1 means no image for the others.
    int OnGetItemColumnImage(long item, long column) const override {
        return column == 0 ? pane_.row_Image(item) : -1;
    }

private:
    CAttachmentDlg& pane_;
};

CAttachmentDlg::CAttachmentDlg(IUnknown* context)
    : CEditDlg(kAttachmentsTemplate, context, nullptr),
      smallIcons_(CTavImageList::create_Small()),
      largeIcons_(CTavImageList::create_Large()) {}

CAttachmentDlg::~CAttachmentDlg() {
    // The window goes while the rows, the cache and the image lists still exist. Left to the base
    // destructor, the list could call back into members already gone.
    DestroyWindow();
}

HRESULT CAttachmentDlg::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kAttachmentsMenu);
    return S_OK;
}

// Null as long as there is no window, so callers test the result.
wxListCtrl* CAttachmentDlg::list() const {
    return IsWindow() ? ui::control_Of<wxListCtrl>(GetDlgItem(kList)) : nullptr;
}

HRESULT CAttachmentDlg::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    attachments_ = nullptr;
    // Attach takes over the reference the query returns without adding another.
    attachments_.Attach(query_ObjectOrOther(com::iid_of<IAttachments>, object, other));
    // Without attachments the pane gives up the objects the base has just taken and empties its
    // rows, so nothing of the previous object stays on show.
    if (!attachments_) {
        release_Objects();
        items_.clear();
        cache_.clear();
        update_Count();
        CEditDlgBase::enable_Controls(false, {kList, kCounter});
        return E_INVALIDARG;
    }
    reload();
    CEditDlgBase::enable_Controls(true, {kList, kCounter});
    return hr;
}

HRESULT CAttachmentDlg::reset() {
    cache_.clear();
    items_.clear();
    reload();
    return S_OK;
}

void CAttachmentDlg::reload() {
    // The cache is keyed by raw pointers that items_ keeps alive, so it is emptied first. A record
    // left behind could match a new attachment at the same address.
    cache_.clear();
    items_.clear();
    ComPtr<IAttachments> source;
    ComPtr<IUnknown> made;
    ComPtr<IAttachmentList> all;
    LONG count = 0;
    // If one step of this chain fails, the rows stay empty and the counter shows 0. The source
    // list counts from 1, while items_ counts from 0.
    if (attachments_ && SUCCEEDED(attachments_.As(&source)) && SUCCEEDED(source->get_Attachments(&made)) &&
        made && SUCCEEDED(made.As(&all)) && SUCCEEDED(all->get_Count(&count)))
        for (LONG i = 1; i <= count; ++i) {
            ComPtr<IAttachment> item;
            // An attachment without a file is not listed.
            if (SUCCEEDED(all->get_Item(i, &item)) && item && !full_Path(item.Get()).empty())
                items_.push_back(item);
        }
    update_Count();
}

// Has to follow each change of items_, because a virtual list knows just the number of rows it was
// last given.
void CAttachmentDlg::update_Count() {
    if (wxListCtrl* view = list()) {
        view->SetItemCount(static_cast<long>(items_.size()));
        view->Refresh();
    }
    if (IsWindow())
        ui::SetWindowText(GetDlgItem(kCounter), format_String(kCountText, static_cast<int>(items_.size())));
}

// Does not check the index: row_Text and row_Image do so before they call it. An attachment listed
// twice shares one record.
CAttachmentRow& CAttachmentDlg::row(long item) {
    return cache_.find_or_add(items_[static_cast<std::size_t>(item)].Get());
}

std::u16string CAttachmentDlg::row_Text(long item, long column) {
    if (item < 0 || item >= static_cast<long>(items_.size())) return {};
    CAttachmentRow& record = row(item);
    // An empty name or folder marks a record not filled yet, so the file system is asked once per
    // cached record and not at each repaint.
    if (record.name.empty() || record.folder.empty()) {
        IGeneral& general = linked::general();
        const std::u16string path = full_Path(record.attachment);
        record.exists = !path.empty() && general.file_Exists(path.c_str());
        // Cuts after the last slash of either kind: "C:\docs\plan.pdf" gives the name "plan.pdf"
        // and the folder "C:\docs\". A bare name gets "./", which also keeps the folder from being
        // empty and the record from being filled again.
        const std::size_t cut = path.find_last_of(u"/\\");
        record.name = cut == std::u16string::npos ? path : path.substr(cut + 1);
        record.folder = cut == std::u16string::npos ? u"./" : path.substr(0, cut + 1);
        // Whole kilobytes, rounded down: 1535 bytes show as 1, 1023 as 0. A missing file shows 0
        // as well.
        const DWORD size = record.exists ? general.get_FileSize(path.c_str()) >> 10 : 0;
        record.size = text::widen(std::to_string(size)) + u" " + load_String(kKilobytes);
    }
    switch (column) {
        case 0:
            return record.name;
        case 1:
            return record.folder;
        case 2:
            return record.size;
        default:
            return {};
    }
}

int CAttachmentDlg::row_Image(long item) {
    if (item < 0 || item >= static_cast<long>(items_.size())) return -1;
    CAttachmentRow& record = row(item);
    // The two image lists number their icons separately, so a record keeps one index for each.
    // View 0 uses the large icons, the other views the small ones.
    int& index = view_ == 0 ? record.largeIcon : record.smallIcon;
    // -1 stands for "not asked yet"; the icon is added when the row is first drawn in that size.
    if (index == -1) index = (view_ == 0 ? largeIcons_ : smallIcons_).add_Icon(record.attachment);
    return index;
}

// The views are 0 large icons, 1 details, 2 small icons and 3 list. A number outside this range is
// refused before view_ changes; without a control the number is stored and S_FALSE returned.
HRESULT CAttachmentDlg::set_View(int view) {
    wxListCtrl* control = list();
    if (view < 0 || view > 3) return E_INVALIDARG;
    view_ = view;
    if (!control) return S_FALSE;
    // The toolkit's virtual lists are report lists only: the icon and list views show the name column, with
    // the large icons for the large-icon view.
    control->SetImageList(view == 0 ? largeIcons_.images() : smallIcons_.images(), wxIMAGE_LIST_SMALL);
    // The columns are built anew for each view, since just the details view has folder and size.
    control->DeleteAllColumns();
    control->InsertColumn(0, ui::to_Wx(load_String(kFileColumn)), wxLIST_FORMAT_LEFT);
    if (view == 1) {
        control->InsertColumn(1, ui::to_Wx(load_String(kFolderColumn)), wxLIST_FORMAT_LEFT);
        control->InsertColumn(2, ui::to_Wx(load_String(kSizeColumn)), wxLIST_FORMAT_LEFT);
    }
    // Comes after the columns are inserted, because it sets the widths of all three when view_ is
    // 1.
    size_Columns();
    update_Count();
    return S_OK;
}

int CAttachmentDlg::list_Columns() const {
    wxListCtrl* control = list();
    return control ? control->GetColumnCount() : 0;
}

void CAttachmentDlg::size_Columns() {
    wxListCtrl* control = list();
    if (!control) return;
    // A sixth of the visible width, rounded by MulDiv. At 600 pixels w is 100 and the details
    // columns get 200, 300 and 100; at 604 it is 101, so the columns together are 2 pixels wider
    // than the list.
    const int w = MulDiv(control->GetClientSize().x, 1, 6);
    if (view_ != 1) {
        control->SetColumnWidth(0, 6 * w);
        return;
    }
    control->SetColumnWidth(0, 2 * w);
    control->SetColumnWidth(1, 3 * w);
    control->SetColumnWidth(2, w);
}

// Starting at -1 makes GetNextItem begin with the first row; each further call goes on after the
// row just found, until it returns -1.
std::vector<ComPtr<IAttachment>> CAttachmentDlg::collect_Selection() {
    std::vector<ComPtr<IAttachment>> selected;
    if (wxListCtrl* control = list())
        for (long item = control->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item >= 0;
             item = control->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            if (item < static_cast<long>(items_.size()))
                selected.push_back(items_[static_cast<std::size_t>(item)]);
    // The fallback to all rows also applies when there is no window.
    return selected.empty() ? items_ : selected;
}

// Unlike collect_Selection this does not fall back to all rows: with nothing selected it fails,
// which the commands use as their test. Of several selected rows it gives the first. The caller
// owns the returned reference.
HRESULT CAttachmentDlg::get_Selected(IAttachment** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    wxListCtrl* control = list();
    const long item = control ? control->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
    if (item < 0 || item >= static_cast<long>(items_.size())) return E_INVALIDARG;
    *out = items_[static_cast<std::size_t>(item)].Get();
    (*out)->AddRef();
    return S_OK;
}

HRESULT CAttachmentDlg::get_Selection(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IAttachmentList> made;
    const HRESULT hr = create_AttachmentList(collect_Selection(), &made);
    // Detach passes the reference to the caller; on failure the result stays null.
    if (SUCCEEDED(hr)) *out = made.Detach();
    return hr;
}

HRESULT CAttachmentDlg::get_Attachments(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Empty rows are read again first, so a caller gets the object's current attachments even if
    // there were none at the last reading.
    if (items_.empty()) reload();
    ComPtr<IAttachmentList> made;
    const HRESULT hr = create_AttachmentList(items_, &made);
    if (SUCCEEDED(hr)) *out = made.Detach();
    return hr;
}

// Called directly with nothing selected, this copies all rows; the menu command is enabled only
// with a selection.
HRESULT CAttachmentDlg::copy() {
    ComPtr<IUnknown> selection;
    HRESULT hr = get_Selection(&selection);
    if (FAILED(hr)) return hr;
    ComPtr<IObjectSource> source;
    if (FAILED(hr = create_ObjectSource(&source, true))) return hr;
    return source->put(com::iid_of<IAttachments>, selection.Get());
}

HRESULT CAttachmentDlg::get_Caption(std::u16string& text, IAttachment* attachment) {
    // Cleared first, so that a failure leaves an empty text. show_Focus relies on this and ignores
    // the result.
    text.clear();
    ComPtr<IObjectInfo> info;
    const char16_t* kind = nullptr;
    const char16_t* caption = nullptr;
    if (!attachment || FAILED(attachment->QueryInterface(IID_PPV_ARGS(&info))) || !info ||
        FAILED(info->get_Caption(&kind, &caption)))
        return E_FAIL;
    // Gives "kind: caption"; a null part counts as empty, and the colon stays.
    text = std::u16string(kind ? kind : u"") + u": " + (caption ? caption : u"");
    return S_OK;
}

// An index outside the rows, such as -1, empties the information line.
void CAttachmentDlg::show_Focus(long item) {
    std::u16string text;
    if (item >= 0 && item < static_cast<long>(items_.size()))
        get_Caption(text, items_[static_cast<std::size_t>(item)].Get());
    if (IsWindow()) ui::SetWindowText(GetDlgItem(kInfo), text);
}

HRESULT CAttachmentDlg::edit_Selected() {
    // This reference keeps the attachment alive while the editor is open, even if the rows are
    // read again meanwhile.
    ComPtr<IAttachment> selected;
    HRESULT hr = get_Selected(&selected);
    if (FAILED(hr)) return hr;
    ComPtr<IUnknown> context;
    get_Context(&context);
    hr = ConfigureObjectW(com::iid_of<IAttachment>, selected.Get(), get_OtherPtr(),
                          reinterpret_cast<LONG_PTR>(context.Get()), hwnd());
    // Read again: the editor may have given it another file.
    forget_Attachment(selected.Get());
    // The dropped record alone changes nothing on screen; the repaint makes the list ask for the
    // row again and so fill a new record. This also happens when the editor reports failure.
    if (wxListCtrl* control = list()) control->Refresh();
    return hr;
}

// ---- window

void CAttachmentDlg::prepare(ui::DialogBuilder& builder) {
    // The base prepares the builder first; then three template items are replaced by the pane's
    // own control classes. As with wx windows in general, the parent deletes them.
    CEditDlg::prepare(builder);
    builder.custom(kList, [this](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
        return new View(*this, parent, wxId);
    });
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
    builder.custom(kCounter, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        auto* counter = new CTavStatic(parent, wxId, ui::to_Wx(item.text), kBevelCenter);
        counter->set_Vertical(true);
        return counter;
    });
}

void CAttachmentDlg::init_List() {
    // The list has no columns until this runs. It also passes on the count of rows that were read
    // before the window existed.
    set_View(0);
}

bool CAttachmentDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kAttachmentIcon, kAttachmentIconAway);
        button->set_Menu(win::this_Module(), kAttachmentsMenu, hwnd());
    }
    add_Commands();
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A context menu opened from the keyboard has no position, so the mouse position is used
        // instead.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kAttachmentsMenu, &point);
    });
    Bind(
        wxEVT_LIST_ITEM_FOCUSED, [this](wxListEvent& event) { show_Focus(event.GetIndex()); }, kList);
    // Activation is a double click or Enter on a row.
    Bind(
        wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { edit_Selected(); }, kList);
    // The list takes the spare width and height, the counter stretches below the button, and the
    // information line runs across the bottom.
    ui::apply_Panes(wx(), ui::vpane(2) << (ui::hpane(2) << ui::item(kList, ui::grow)
                                                        << (ui::vpane(2) << ui::item(kMenuButton)
                                                                         << ui::item(kCounter, ui::grow_v)))
                                       << ui::item(kInfo, ui::grow_h));
    // Follows the layout, since set_View computes the column widths from the list's client width.
    init_List();
    OnInit({});
    // Set again here because set_Objects may have run before there were controls to enable.
    CEditDlgBase::enable_Controls(attachments_ != nullptr, {kList, kCounter});
    return true;
}

void CAttachmentDlg::OnDestroy() {
    if (wxListCtrl* control = list()) {
        // With a count of 0 the list asks for no more rows while it is torn down. The image list
        // is taken off because SetImageList does not pass ownership: the icons stay members of the
        // pane.
        control->SetItemCount(0);
        control->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    }
    cache_.clear();
    CEditDlg::OnDestroy();
}

void CAttachmentDlg::add_Commands() {
    ui::CommandMap& map = commands();
    // Wraps a condition into an update handler, so it is evaluated afresh each time the command's
    // state is asked for.
    const auto when = [](std::function<bool()> condition) {
        return [condition = std::move(condition)](ui::CmdUI& state) { state.Enable(condition()); };
    };
    // Only the success counts here; the reference is released when the lambda returns.
    const auto selected = [this] {
        ComPtr<IAttachment> one;
        return SUCCEEDED(get_Selected(&one));
    };
    map.on(kCopy, [this] { copy(); });
    map.on_update(kCopy, when(selected));
    // validate_All shows its findings itself.
    map.on(kValidate, [this] { (void)validate_All(); });
    map.on_update(kValidate, when([this] { return attachments_ != nullptr; }));
    map.on(kProperties, [this] { edit_Selected(); });
    map.on_update(kProperties, when([this, selected] { return attachments_ && selected(); }));
    // Drops the kept texts and icon indexes, so names, sizes and existence are looked up again.
    // The attachments themselves are not read anew from the object; reset does that.
    map.on(kRedraw, [this] {
        cache_.clear();
        if (wxListCtrl* control = list()) control->Refresh();
    });
    map.on_update(kRedraw, when([this] { return attachments_ != nullptr; }));
    map.on(kViewer, [this] {
        ComPtr<IAttachment> one;
        if (SUCCEEDED(get_Selected(&one))) linked::general().shell_Open(full_Path(one.Get()).c_str());
    });
    map.on_update(kViewer, when(selected));
    // Pairs each command with its view number. A table is needed because the ids run large, small,
    // list, details, while the numbers in that order are 0, 2, 3, 1.
    const std::pair<UINT, int> views[] = {
        {kLargeView, 0}, {kSmallView, 2}, {kListView, 3}, {kDetailsView, 1}};
    for (const auto& [id, view] : views) {
        // The number is copied into the handler, which outlives this local table. The form view =
        // view makes a real variable of the structured binding, which C++17 does not let a lambda
        // capture directly.
        map.on(id, [this, view = view] { set_View(view); });
        map.on_update(id, [this, view = view](ui::CmdUI& state) { state.SetCheck(view_ == view); });
    }
}
