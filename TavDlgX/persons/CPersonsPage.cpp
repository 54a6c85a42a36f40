/*
 * Shows the persons of an IPersonManager in a list and tells the container's listeners what the
 * user does there. set_Objects finds the manager and fill_List reads it: persons_ holds the
 * references in the order read, while rows_ holds plain pointers in the order shown, which
 * sort_List rearranges. Report views ask the page for the text and image of each row and get them
 * through cached; the other views hold copies that show_Rows inserts. rows_, rowIndex_ and the
 * view have to stay in step, so a fill or a sort rebuilds the index and shows the rows again.
 */
#include "TavDlgX/persons/CPersonsPage.h"

#include <algorithm>

#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "TavCommon/connections/AdviseList.h"
#include "TavCommon/settings/IProperties.h"
#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CBvlStaticText.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dragdrop/DropData.h"
#include "TavDlgX/dragdrop/DropTargets.h"
#include "TavDlgX/dragdrop/ObjectCollector.h"
#include "TavDlgX/persons/PersonsPageFaces.h"
#include "TavDlgX/services/TextHelpers.h"
#include "TavDlgX/tooltips/TipItems.h"
#include "model/IClassInfo.h"
#include "model/IDialogEvents.h"
#include "model/IEvent.h"
#include "model/IExport.h"
#include "model/IFamilyTree.h"
#include "model/IFeatureEvents.h"
#include "model/IFileDropHost.h"
#include "model/IIconSource.h"
#include "model/IObjectCollection.h"
#include "model/ISelection.h"
#include "model/ISelectionTarget.h"
#include "model/IStandardEvents.h"
#include "platform/com/EnumCursor.h"
#include "platform/com/IObjectInfo.h"
#include "platform/com/IProgressSrc.h"
#include "platform/com/ListenerRelays.h"
#include "platform/com/MemberFace.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/paint/Convert.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

namespace {

// The menu button's images.
constexpr int kPersonsIcon = 8952, kPersonsIconAway = 8953;
// The bit of set_Mode's argument that limits the list to one selected row; the test is on this bit
// alone, so other bits may be set beside it.
constexpr int kSingleSelectMode = 0x1000;
// The texts of the page: column headings, no persons, one person, n persons, the menu button's hint.
constexpr UINT kTextName = 4149, kTextBirth = 4116, kTextDeath = 4117, kTextNoObject = 4221,
               kTextOnePerson = 4291, kTextPersons = 4292;

// An event that cannot be read and one that is missing both give an empty text, so a person
// without the event simply has an empty cell.
std::u16string event_Text(IPerson* person, const char16_t* tag) {
    ComPtr<IEvent> event;
    if (FAILED(person->get_Event(tag, &event)) || !event) return {};
    return tavdlgx::string_Of(event.Get());
}

// The image of the person's icon in the list, added once per icon id.
int icon_Index(wxImageList* images, std::map<LONG, int>& ids, IPerson* person) {
    // The map belongs to this one image list, because it stores indexes into it: the large and the
    // small list each need their own. A missing list, a person without IIconSource or a failing id
    // gives -1, which the list control takes as no image, and nothing is remembered for it.
    ComPtr<IIconSource> icons;
    LONG id = 0;
    if (!images || FAILED(person->QueryInterface(IID_PPV_ARGS(&icons))) || !icons ||
        FAILED(icons->get_IconId(&id)))
        return -1;
    // An id already tried is answered from the map even when its index is -1, so an icon that
    // could not be loaded is not loaded again for each person who has it.
    if (auto found = ids.find(id); found != ids.end()) return found->second;
    HICON icon = nullptr;
    int index = -1;
    if (SUCCEEDED(icons->get_Icon(&icon)) && icon) {
        wxBitmap bitmap = ui::to_Bitmap(icon);
        if (bitmap.IsOk()) {
            // The images of a wxImageList share one size, so the icon is scaled to the list's size
            // before it is added.
            wxImage image = bitmap.ConvertToImage().Scale(images->GetSize().x, images->GetSize().y);
            index = images->Add(wxBitmap(image));
        }
    }
    ids[id] = index;
    return index;
}

// The part of the list view that holds the rows (below its header): the rows' coordinates are its own.
wxWindow* rows_Area(wxListCtrl* view) {
    // The first child is taken whatever its place, and a later one replaces it if it lies below
    // the top edge. With a header at y 0 and the rows at y 24, the header is taken first and then
    // gives way to the rows. A control without child windows is its own rows' area.
    wxWindow* area = view;
    for (wxWindow* child : view->GetChildren())
        if (child->GetPosition().y > 0 || area == view) area = child;
    return area;
}

}  // namespace

// ---- the list view: it asks the page for what it shows

class CPersonsPage::View final : public wxListCtrl {
public:
    // Starts as a virtual report list, the kind that stores no items and calls the overrides below
    // while it draws. set_View changes the style later when another kind of view is chosen.
    View(CPersonsPage& page, wxWindow* parent, int id)
        : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES),
          page_(page) {}

    // Const here does not reach through the reference, so drawing a row may fill the page's cache.
    wxString OnGetItemText(long item, long column) const override {
        return ui::to_Wx(page_.row_Text(item, column));
    }
    int OnGetItemImage(long item) const override { return page_.row_Image(item); }
    int OnGetItemColumnImage(long item, long column) const override {
        return column == 0 ? page_.row_Image(item) : -1;
    }

private:
    // The page has to outlive the view, which calls back into it whenever rows are drawn.
    CPersonsPage& page_;
};

// ---- construction and faces

CPersonsPage::CPersonsPage(IUnknown* context)
    : CEditDlg(kPersonsTemplate, context, nullptr), faces_(std::make_unique<CFaces>(this)) {}

CPersonsPage::~CPersonsPage() {
    // The list's drop target reports to a face of the page: it goes first.
    register_DragDrop(false);
    // The event source was given the refresh face, which lives in faces_. The connection has to
    // end before the members are destroyed, or an event would reach a dead object.
    if (connections_) connections_->clear();
    connections_ = nullptr;
    clear_List();
}

// The base class is asked first, so a face it answers wins over those below. Each pointer is cast
// to its interface before it turns into void*, because an object with several bases has a
// different address for each of them. No reference is added for the faces answered here.
void* CPersonsPage::query_Face(REFIID iid) {
    if (void* face = CEditDlg::query_Face(iid)) return face;
    if (iid == com::iid_of<IFeatureEvents>) return static_cast<IFeatureEvents*>(&faces_->refresh);
    if (iid == com::iid_of<ISelection>) return static_cast<ISelection*>(&faces_->selection);
    if (iid == com::iid_of<ISelectionTarget>) return static_cast<ISelectionTarget*>(&faces_->select);
    if (iid == com::iid_of<IPersonManager>) return static_cast<IPersonManager*>(&faces_->persons);
    if (iid == com::iid_of<IExport>) return static_cast<IExport*>(&faces_->exporter);
    if (iid == com::iid_of<IClassInfo>) return static_cast<IClassInfo*>(&faces_->info);
    if (iid == com::iid_of<IEditManager>) return static_cast<IEditManager*>(this);
    if (iid == com::iid_of<IFileDropHost>) return static_cast<IFileDropHost*>(&faces_->drops);
    return nullptr;
}

HRESULT CPersonsPage::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kMenu);
    return S_OK;
}

// Looked up at each call and null while there is no window, for instance when the destructor
// clears the list after the window has gone. Callers have to test the result.
wxListCtrl* CPersonsPage::list() const {
    return IsWindow() ? ui::control_Of<wxListCtrl>(GetDlgItem(kList)) : nullptr;
}

IUnknown* CPersonsPage::context_Object() {
    // Dropped first, so that a failing get_Context gives null and not the context of an earlier
    // call. The returned pointer is borrowed: context_ holds the reference, and the next call
    // releases it.
    context_ = nullptr;
    get_Context(&context_);
    return context_.Get();
}

// ---- window

void CPersonsPage::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // The list has to be a View, since a plain wxListCtrl in virtual mode has no source for its
    // rows. The lambda captures the page because the view calls back into it.
    builder.custom(kList, [this](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
        return new View(*this, parent, wxId);
    });
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
    // The count runs upwards in the narrow column beside the list.
    builder.custom(kCount, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        auto* count = new CTavStatic(parent, wxId, ui::to_Wx(item.text), kBevelCenter);
        count->set_Vertical(true);
        return count;
    });
}

// The order matters: the controls are laid out first, then init_List gives the list its images and
// columns, and bind_List connects the events of the finished list. Drops are registered last, when
// the list window they need is complete.
bool CPersonsPage::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kPersonsIcon, kPersonsIconAway);
        button->set_Menu(win::this_Module(), kMenu, hwnd());
    }
    if (wxWindow* unused = ui::window_Of(GetDlgItem(kUnused))) unused->Hide();
    ui::apply_Panes(wx(),
                    ui::vpane(4) << (ui::hpane(4) << ui::item(kList, ui::grow)
                                                  << (ui::vpane(4) << ui::item(kMenuButton, ui::top)
                                                                   << ui::item(kCount, ui::grow_v)))
                                 << ui::item(kSelectedPerson, ui::grow_h),
                    0);
    // The list scrolls and the person's label cuts its text: neither holds the page wider than it is put.
    if (wxWindow* view = ui::window_Of(GetDlgItem(kList)))
        view->SetMinSize(view->ConvertDialogToPixels(wxSize(20, 16)));
    if (wxWindow* label = ui::window_Of(GetDlgItem(kSelectedPerson)))
        label->SetMinSize(wxSize(1, label->GetMinSize().y));
    // The page's own earlier minimum is cleared, then SetSizeHints takes a new one from the sizer.
    // The smaller minimums of the list and the label have to be set before this, or the sizer
    // would still count their old sizes.
    wx()->SetMinSize(wxDefaultSize);
    if (wxSizer* sizer = wx()->GetSizer()) sizer->SetSizeHints(wx());
    init_List();
    add_Commands();
    bind_List();
    OnInit({});
    enable_Page(manager_ != nullptr);
    register_DragDrop(true);
    return false;
}

// Events and drops are cut off while the window still exists, before the base class ends it. The
// persons stay until the destructor or the next fill, so list objects sharing persons_ keep their
// content for now.
void CPersonsPage::OnDestroy() {
    if (connections_) connections_->clear();
    connections_ = nullptr;
    register_DragDrop(false);
    CEditDlg::OnDestroy();
}

HRESULT CPersonsPage::get_DropRegistrar(IDropRegistrar** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsWindow()) return E_FAIL;
    // The list itself takes the drops: the toolkit's drop sites are the controls.
    return create_ListDropTarget(out, GetDlgItem(kList), GetDlgItem(kList),
                                 static_cast<IDropSink*>(&faces_->sink), nullptr);
}

// The array is static, so the caller borrows it and must not free it; a 0 marks its end. It is
// filled at the first call, because the person format comes from a function and not from a
// constant.
HRESULT CPersonsPage::get_DropFormats(const CLIPFORMAT** out) {
    if (!out) return E_POINTER;
    static const CLIPFORMAT formats[] = {CF_HDROP, CF_DIB, CF_BITMAP, person_ClipFormat(), 0};
    *out = formats;
    return S_OK;
}

// The list's selection style follows the mode even when the base class fails; the answer is that
// of the base class. Without a list window the style is left out.
HRESULT CPersonsPage::set_Mode(int mode) {
    const HRESULT hr = CEditDlg::set_Mode(mode);
    if (wxListCtrl* view = list()) view->SetSingleStyle(wxLC_SINGLE_SEL, (mode & kSingleSelectMode) != 0);
    return hr;
}

// The view and the sort mode are stored, but not the direction: ascending_ is not part of the
// state.
HRESULT CPersonsPage::save_State(IProperties* store) {
    if (!store) return E_POINTER;
    store->write_Int(u"style", view_);
    store->write_Int(u"compare", sortMode_);
    return S_OK;
}

void CPersonsPage::init_List() {
    wxListCtrl* view = list();
    if (!view) return;
    // GetMetric answers -1 for a size the platform does not know; then 32 and 16 pixels are used,
    // because an image list needs a positive size.
    const int large = wxSystemSettings::GetMetric(wxSYS_ICON_X, view);
    const int small = wxSystemSettings::GetMetric(wxSYS_SMALLICON_X, view);
    // The page owns both image lists. SetImageList, unlike AssignImageList, does not take them
    // over, so they have to live as long as the view uses them.
    largeIcons_ = std::make_unique<wxImageList>(large > 0 ? large : 32, large > 0 ? large : 32, true);
    smallIcons_ = std::make_unique<wxImageList>(small > 0 ? small : 16, small > 0 ? small : 16, true);
    set_View(kNormal);
}

// Changes the kind of view and builds its columns. kStyles is indexed by the mode, so its entries
// have to follow the mode values from kLargeIcons to kNormal, and the range check guards that
// access. view_ is set before any row is shown, because row_Image chooses the large or the small
// icon by it.
HRESULT CPersonsPage::set_View(int mode) {
    wxListCtrl* view = list();
    if (!view || mode < kLargeIcons || mode > kNormal) return E_INVALIDARG;
    view_ = mode;
    cache_.clear();
    // The toolkit's virtual lists are report lists only: the icon and list views hold their items.
    static constexpr long kStyles[] = {wxLC_ICON, wxLC_REPORT | wxLC_VIRTUAL, wxLC_SMALL_ICON, wxLC_LIST,
                                       wxLC_REPORT | wxLC_VIRTUAL};
    constexpr long kTypeBits = wxLC_MASK_TYPE | wxLC_VIRTUAL;
    // The two report entries of kStyles are equal, so a change between them replaces the columns
    // and keeps the items and the selection. Any other change of mode alters the type bits and
    // needs the items rebuilt.
    const bool retyped = (view->GetWindowStyleFlag() & kTypeBits) != kStyles[mode];
    std::vector<IPerson*> selected;
    if (retyped) {
        // Another kind of list: its items go and come back, with the selection.
        for (long row : selected_Rows())
            if (IPerson* person = row_Person(row)) selected.push_back(person);
        // IsVirtual still reads the old style here. The old items have to be removed in the way of
        // the old kind, before the new style is set.
        if (view->IsVirtual())
            view->SetItemCount(0);
        else
            view->DeleteAllItems();
        view->SetWindowStyleFlag((view->GetWindowStyleFlag() & ~kTypeBits) | kStyles[mode]);
        view->DeleteAllItems();
    }
    view->SetImageList(largeIcons_.get(), wxIMAGE_LIST_NORMAL);
    view->SetImageList(smallIcons_.get(), wxIMAGE_LIST_SMALL);
    if (is_Report()) {
        // Columns are made anew even when the style stays, because kDetails has three and the
        // other report view has one.
        view->DeleteAllColumns();
        view->InsertColumn(0, ui::to_Wx(load_String(kTextName)), wxLIST_FORMAT_LEFT);
        if (mode == kDetails) {
            view->InsertColumn(1, ui::to_Wx(load_String(kTextBirth)), wxLIST_FORMAT_LEFT);
            view->InsertColumn(2, ui::to_Wx(load_String(kTextDeath)), wxLIST_FORMAT_LEFT);
        }
    }
    if (retyped) {
        show_Rows();
        select_Rows(selected);
    } else {
        view->SetItemCount(static_cast<long>(rows_.size()));
        view->Refresh();
    }
    return size_Columns();
}

// The rows come back without a selection. set_View, redraw_Rows and sort_List therefore note the
// selected persons first and hand them to select_Rows afterwards.
void CPersonsPage::show_Rows() {
    wxListCtrl* view = list();
    if (!view) return;
    const auto count = static_cast<long>(rows_.size());
    if (view->IsVirtual()) {
        // Going through zero makes the control forget its old rows and their states, which setting
        // an unchanged count might not do.
        view->SetItemCount(0);
        view->SetItemCount(count);
    } else {
        view->Freeze();
        view->DeleteAllItems();
        // These items keep copies of the text and the image, so a later change to a person shows
        // up only after redraw_Rows has inserted them again. The item number equals the index in
        // rows_, on which the row lookups rely.
        for (long row = 0; row < count; ++row)
            view->InsertItem(row, ui::to_Wx(row_Text(row, 0)), row_Image(row));
        view->Thaw();
    }
    view->Refresh();
}

// With the cache emptied, a report view needs no more than a repaint, since it asks for each
// visible row again. The other views hold copies and have to be filled anew, with the selection
// saved around it.
void CPersonsPage::redraw_Rows() {
    cache_.clear();
    if (is_Report()) {
        if (wxListCtrl* view = list()) view->Refresh();
        return;
    }
    std::vector<IPerson*> selected;
    for (long row : selected_Rows())
        if (IPerson* person = row_Person(row)) selected.push_back(person);
    show_Rows();
    select_Rows(selected);
}

int CPersonsPage::rows_Width() const {
    wxListCtrl* view = list();
    // Without the vertical scroll bar: a column as wide as the rows' area needs no horizontal one.
    return view ? rows_Area(view)->GetClientSize().GetWidth() : 0;
}

// One column takes the whole width. In kDetails the width is split 3:1:1 in whole pixels: 503
// gives a unit of 100 and columns of 300, 100 and 100, and the 3 pixels left stay empty. Rounding
// down keeps the sum within the width, so no horizontal scroll bar is needed.
HRESULT CPersonsPage::size_Columns() {
    wxListCtrl* view = list();
    if (!view) return S_OK;
    const int width = rows_Width();
    if (!is_Report()) return S_OK;
    if (view_ != kDetails) {
        view->SetColumnWidth(0, width);
        return S_OK;
    }
    const int unit = width / 5;
    view->SetColumnWidth(0, 3 * unit);
    view->SetColumnWidth(1, unit);
    view->SetColumnWidth(2, unit);
    return S_OK;
}

void CPersonsPage::bind_List() {
    wxListCtrl* view = list();
    if (!view) return;
    // This also runs when select_Rows sets a selection from code, so the label and the listeners
    // follow both ways of selecting. A row outside rows_ is ignored.
    view->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        IPerson* person = row_Person(event.GetIndex());
        if (!person) return;
        ui::SetWindowText(GetDlgItem(kSelectedPerson), tavdlgx::string_Of(person));
        on_SelectionChanged(person);
    });
    view->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
        ComPtr<IPerson> person;
        if (SUCCEEDED(get_SelectedPerson(&person)) && person) fire_Activated(person.Get());
    });
    view->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) { sort_Column(event.GetColumn()); });
    view->Bind(wxEVT_LIST_BEGIN_DRAG, [this](wxListEvent& event) { drag_Row(event.GetIndex()); });
    view->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        ComPtr<IPerson> person;
        // With nothing selected the call leaves person null, and the null is passed on, which
        // tells the receiver that there is no current person.
        get_SelectedPerson(&person);
        busy_Notify()->set_Progress(person.Get(), reinterpret_cast<LONG_PTR>(manager_.Get()));
        ShowHint(kMenuButton, get_ClassKey().c_str());
        // The host learns which menu the page's commands come from.
        FireOnMenu(static_cast<int>(kMenu));
        // Skip lets the control handle the focus itself; without it the toolkit's own focus
        // handling would not run.
        event.Skip();
    });
    // The tip of the row under the mouse: every move and click goes to it; another row takes the old tip
    // away.
    for (wxEventType type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEAVE_WINDOW})
        rows_Area(view)->Bind(wxEventTypeTag<wxMouseEvent>(type), [this](wxMouseEvent& event) {
            event.Skip();
            // The event's position is relative to the window that raised it. It is turned into
            // screen coordinates, which row_At and the tip expect.
            auto* area = dynamic_cast<wxWindow*>(event.GetEventObject());
            if (area) relay_Mouse(event.GetEventType(), area->ClientToScreen(event.GetPosition()));
        });
    view->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        tip_.hide();
        event.Skip();
    });
    view->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        // In kDetails the widths stay as they are when the page is resized, including those the
        // user has dragged. The single column of the other report view follows the new width.
        if (view_ != kDetails) size_Columns();
    });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A menu opened from the keyboard carries no position, so the mouse pointer's place is
        // used instead.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        ComPtr<IPerson> person;
        get_SelectedPerson(&person);
        // The listeners are asked first, and a failing answer keeps the page's own menu from
        // opening. person is null when no row is selected.
        if (FAILED(fire_ContextMenu(at.x, at.y, person.Get()))) return;
        show_Menu(POINT{at.x, at.y});
    });
}

void CPersonsPage::show_Menu(POINT at) {
    track_MenuResource(kMenu, &at);
}

void CPersonsPage::enable_Page(bool enable) {
    for (int id : {kMenuButton, kCount})
        if (wxWindow* control = ui::window_Of(GetDlgItem(id))) control->Enable(enable);
    enable_Controls(enable, {kList, kSelectedPerson});
}

// ---- objects and fill

HRESULT CPersonsPage::set_Objects(IUnknown* object, IUnknown* other) {
    // Before the page is initialised the objects are just stored by the base class, and neither
    // the list nor the connections are touched.
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    if (FAILED(hr) || !is_Initialised()) return hr;
    manager_ = nullptr;
    // Attach takes over the reference that comes with the returned pointer; a plain assignment
    // would add a second one, and the manager would never be released.
    manager_.Attach(
        static_cast<IPersonManager*>(query_ObjectOrOther(com::iid_of<IPersonManager>, object, other)));
    // The old source is disconnected before the new list is filled, so its events cannot refresh a
    // page that already shows other persons. The new connection is made to the other object, not
    // to the manager.
    if (connections_) connections_->clear();
    connections_ = nullptr;
    if (manager_) {
        common::CreateAdviseList(&connections_);
        if (connections_ && other)
            connections_->advise(other, static_cast<IFeatureEvents*>(&faces_->refresh),
                                 com::iid_of<IFeatureEvents>);
        fill_List(manager_.Get());
    } else {
        clear_List();
        show_CountText(load_String(kTextNoObject));
    }
    enable_Page(manager_ != nullptr);
    size_Columns();
    return hr;
}

// persons_ holds the references, while rows_ and rowIndex_ hold bare pointers to the same persons.
// All of them have to be emptied together, and the bare pointers go first, since clearing persons_
// may release the last reference and leave them dangling.
void CPersonsPage::clear_List() {
    if (wxListCtrl* view = list()) {
        if (view->IsVirtual())
            view->SetItemCount(0);
        else
            view->DeleteAllItems();
    }
    cache_.clear();
    rows_.clear();
    rowIndex_.clear();
    // Cleared in place: list objects handed out over the page's persons see the change.
    persons_->clear();
}

// Has to run after each change to the content or order of rows_. select_Rows and select_Person
// find rows through this index and would otherwise mark the wrong ones.
void CPersonsPage::rebuild_Index() {
    rowIndex_.clear();
    for (size_t row = 0; row < rows_.size(); ++row)
        rowIndex_.emplace(rows_[row], static_cast<long>(row));
}

// Replaces the list with the manager's persons in the order of its collection; no sort is applied
// here. Without a manager the page is left empty and the listeners are not told.
HRESULT CPersonsPage::fill_List(IPersonManager* manager) {
    clear_List();
    if (!manager) return E_INVALIDARG;
    ComPtr<IProgressSrc> progress;
    if (get_OtherPtr()) get_OtherPtr()->QueryInterface(IID_PPV_ARGS(&progress));
    if (progress) progress->begin(nullptr);
    ComPtr<IObjectCollection> collection;
    HRESULT hr = manager->get_Persons(&collection);
    if (SUCCEEDED(hr) && collection) {
        for (com::CEnumCursor<IEnumObjects> cursor(collection.Get()); !cursor.at_End(); cursor.advance()) {
            ComPtr<IPerson> person;
            // Null items and objects that are not persons are passed over, so the count shown is
            // that of the persons listed and may be smaller than the collection.
            if (IUnknown* item = cursor.get(); item && SUCCEEDED(item->QueryInterface(IID_PPV_ARGS(&person))))
                persons_->push_back(person);
        }
    }
    if (progress) progress->end();
    for (const ComPtr<IPerson>& person : *persons_)
        rows_.push_back(person.Get());
    rebuild_Index();
    show_Rows();
    show_Count();
    return fire_Filled();
}

void CPersonsPage::show_Count() {
    // Just the count of 1 has a text of its own; 0 and 2 both use the one with a number.
    show_CountText(rows_.size() == 1
                       ? std::u16string(load_String(kTextOnePerson))
                       : std::u16string(format_String(kTextPersons, static_cast<int>(rows_.size()))));
}

void CPersonsPage::show_CountText(const std::u16string& text) {
    auto* count = dynamic_cast<CTavStatic*>(ui::window_Of(GetDlgItem(kCount)));
    if (!count) return;
    count->set_Text(ui::to_Wx(text));
    // The control's best size is cached. Without this call Layout would go on using the size of
    // the old text.
    count->InvalidateBestSize();
    wx()->Layout();
}

// ---- rows

IPerson* CPersonsPage::row_Person(long row) const {
    // The pointer is borrowed from persons_, and a caller that hands it out has to add a
    // reference. The range is tested before the cast, so -1, the usual answer for no row, gives
    // null and not a huge index.
    return row >= 0 && row < static_cast<long>(rows_.size()) ? rows_[static_cast<size_t>(row)] : nullptr;
}

// The row must exist, because the person is used without a test; the callers check it with
// row_Person first. An empty name marks an entry not yet read, so a person whose text is empty is
// read again at each call.
CPersonRowCache::Entry& CPersonsPage::cached(long row) {
    IPerson* person = row_Person(row);
    CPersonRowCache::Entry& entry = cache_.lookup(person);
    if (entry.name.empty()) {
        entry.name = tavdlgx::string_Of(person);
        entry.birth = event_Text(person, u"BIRT");
        entry.death = event_Text(person, u"DEAT");
        person->get_Sex(&entry.sex);
    }
    return entry;
}

std::u16string CPersonsPage::row_Text(long row, long column) {
    if (!row_Person(row)) return {};
    const CPersonRowCache::Entry& entry = cached(row);
    switch (column) {
        case 0:
            return entry.name;
        case 1:
            return entry.birth;
        case 2:
            return entry.death;
        default:
            return {};
    }
}

int CPersonsPage::row_Image(long row) {
    IPerson* person = row_Person(row);
    if (!person) return -1;
    CPersonRowCache::Entry& entry = cached(row);
    if (view_ == kLargeIcons) {
        // A negative index means not found yet. The two sizes are kept apart in the entry, so the
        // icon of a size is looked up when a view first needs it.
        if (entry.largeIcon < 0) entry.largeIcon = icon_Index(largeIcons_.get(), largeIds_, person);
        return entry.largeIcon;
    }
    if (entry.smallIcon < 0) entry.smallIcon = icon_Index(smallIcons_.get(), smallIds_, person);
    return entry.smallIcon;
}

UINT CPersonsPage::row_State(long row) {
    if (!row_Person(row)) return 0;
    // The images of the sexes in the state strip, counted from 1: not given, male, female.
    const LONG sex = cached(row).sex;
    const UINT image = sex == 1 ? 3 : sex == 2 ? 1 : 14;
    // Bits 12 to 15 of a Windows list item's state hold the number of its state image: 3 becomes
    // 0x3000 and 14 becomes 0xE000.
    return image << 12;
}

std::vector<long> CPersonsPage::selected_Rows() const {
    std::vector<long> rows;
    wxListCtrl* view = list();
    if (!view) return rows;
    // The search starts before the first row and goes on from each hit, so the rows come in
    // ascending order and the front one is the topmost selected.
    for (long row = view->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = view->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(row);
    return rows;
}

long CPersonsPage::row_At(POINT screen) const {
    wxListCtrl* view = list();
    if (!view) return -1;
    wxWindow* area = rows_Area(view);
    const wxPoint at = area->ScreenToClient(wxPoint(screen.x, screen.y));
    // Rows scrolled out of sight lie outside the area, never under the mouse.
    if (!wxRect(area->GetClientSize()).Contains(at)) return -1;
    int flags = 0;
    const long row = view->HitTest(at, flags);
    // HitTest answers -1 over empty space. The upper bound also rejects a row the control still
    // knows but rows_ no longer has.
    return row >= 0 && row < static_cast<long>(rows_.size()) ? row : -1;
}

// ---- selection

HRESULT CPersonsPage::get_SelectedPerson(IPerson** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const std::vector<long> rows = selected_Rows();
    // Having no selection is an error here, with a null pointer in out. Callers that accept this,
    // such as the focus and menu handlers, ignore the result and use the null.
    if (rows.empty() || !row_Person(rows.front())) return E_INVALIDARG;
    *out = row_Person(rows.front());
    (*out)->AddRef();
    return S_OK;
}

// Without a selection the object shares persons_ itself: it lists everybody in the order of the
// fill and changes with the page's next fill. With a selection it gets a list of its own, in the
// order of the rows, which later fills do not touch.
HRESULT CPersonsPage::get_SelectedPersons(IPersonManager** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const std::vector<long> rows = selected_Rows();
    if (rows.empty()) {
        *out = com::make_object<CPersonListObject>(persons_).Detach();
        return S_OK;
    }
    auto selected = std::make_shared<PersonList>();
    for (long row : rows)
        if (IPerson* person = row_Person(row)) selected->emplace_back(person);
    *out = com::make_object<CPersonListObject>(std::move(selected)).Detach();
    return S_OK;
}

// Replaces the selection. Persons that are not listed are passed over, and an empty vector just
// clears it. The focus ends on the last person given, while the view scrolls to the first.
void CPersonsPage::select_Rows(const std::vector<IPerson*>& persons) {
    wxListCtrl* view = list();
    if (!view) return;
    // The rows are looked up first: a listener told of a selection change may refill or clear the page.
    std::vector<long> rows;
    for (IPerson* person : persons)
        if (auto found = rowIndex_.find(person); found != rowIndex_.end()) rows.push_back(found->second);
    for (long row : selected_Rows())
        view->SetItemState(row, 0, wxLIST_STATE_SELECTED);
    // Each change of state can reach listeners, and one of them may shorten the list. The count is
    // therefore read again for each row: row 7 is skipped if the list now has 5 rows.
    for (long row : rows)
        if (row < view->GetItemCount())
            view->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    if (!rows.empty() && rows.front() < view->GetItemCount()) view->EnsureVisible(rows.front());
}

// A positive number is a person's id, searched from the top; zero and negative numbers are row
// positions with the sign turned, so 0 is the first row and -3 the fourth. Neither kind changes
// the selection if it finds nobody.
HRESULT CPersonsPage::select_Id(LONG id) {
    if (id <= 0) {
        IPerson* person = row_Person(-id);
        if (!person) return E_FAIL;
        select_Rows({person});
        return S_OK;
    }
    for (IPerson* person : rows_) {
        LONG own = 0;
        if (SUCCEEDED(person->get_Id(&own)) && own == id) {
            select_Rows({person});
            return S_OK;
        }
    }
    return E_FAIL;
}

HRESULT CPersonsPage::select_Person(IPerson* person) {
    ComPtr<IPerson> identity;
    // The index compares pointers, so the person is asked for IPerson in the same way as in
    // fill_List. A null person stays null, is not in the index and leads to the first row; with an
    // empty list nothing is selected, and the answer is still S_OK.
    if (person) person->QueryInterface(IID_PPV_ARGS(&identity));
    // A person that is not listed selects the first row.
    if (!rowIndex_.count(identity.Get())) identity = row_Person(0);
    if (identity) select_Rows({identity.Get()});
    return S_OK;
}

// ---- sorting

HRESULT CPersonsPage::get_Comparer(int mode, IPersonOrder** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IUnknown> tree;
    ComPtr<IStandardEvents> standard;
    ComPtr<IUnknown> order;
    // The orders come from the family tree: its IStandardEvents hands out an object for the mode,
    // which then has to support IPersonOrder. A success without an object is turned into E_FAIL,
    // so a success here means that out is set.
    HRESULT hr = get_Tree(&tree);
    if (FAILED(hr)) return hr;
    if (FAILED(hr = tree.As(&standard))) return hr;
    if (FAILED(hr = standard->get_Event(mode, &order)) || !order) return FAILED(hr) ? hr : E_FAIL;
    return order->QueryInterface(IID_PPV_ARGS(out));
}

HRESULT CPersonsPage::set_Comparer(IPersonOrder* comparer) {
    outside_ = comparer;
    if (!comparer) return E_INVALIDARG;
    // From now on a click on the name column keeps this order, until a click on the birth or death
    // column clears the flag. The mode is reset below because sort_List would otherwise take the
    // call for a repeated click and reuse the comparer it already holds.
    sortChosen_ = true;
    // Installed anew: it sorts ascending from the start.
    if (sortMode_ == kSortOutside) sortMode_ = -1;
    return sort_List(kSortOutside);
}

// Sorting by the current mode again turns the direction round; another mode starts ascending. With
// mode A sorted ascending, a second call for A sorts descending, and a call for B ascending.
HRESULT CPersonsPage::sort_List(int mode) {
    wxBusyCursor wait;
    std::vector<IPerson*> selected;
    for (long row : selected_Rows())
        if (IPerson* person = row_Person(row)) selected.push_back(person);
    if (mode == sortMode_ && comparer_) {
        ascending_ = !ascending_;
    } else {
        sortMode_ = mode;
        ascending_ = true;
        comparer_ = nullptr;
        if (mode == kSortOutside)
            comparer_ = outside_;
        else
            get_Comparer(mode, &comparer_);
    }
    // The new mode is already stored, but as comparer_ is null the next call for it takes the
    // second branch and asks for a comparer again. The rows stay as they were.
    if (!comparer_) return E_INVALIDARG;
    IPersonOrder* order = comparer_.Get();
    const bool ascending = ascending_;
    // A merge sort: a comparer that contradicts itself leaves the order odd, never the rows broken.
    std::stable_sort(rows_.begin(), rows_.end(), [order, ascending](IPerson* a, IPerson* b) {
        // Descending swaps the arguments and does not negate the answer: a negation would put each
        // of two equal persons before the other, which std::stable_sort does not allow. Equal
        // persons keep their present order in both directions.
        return ascending ? order->is_Less(a, b) : order->is_Less(b, a);
    });
    cache_.clear();
    // The index comes before select_Rows, which looks up the new rows in it, and show_Rows comes
    // before it too, since it drops the selection.
    rebuild_Index();
    show_Rows();
    select_Rows(selected);
    return S_OK;
}

HRESULT CPersonsPage::sort_Column(int column) {
    // The name column repeats an order chosen through set_Comparer, which turns its direction, and
    // otherwise sorts by kSortIndex. Any column beyond the third repeats the current mode.
    if (column == 0) return sort_List(sortChosen_ ? sortMode_ : kSortIndex);
    if (column == 1 || column == 2) {
        sortChosen_ = false;
        return sort_List(column == 1 ? kSortBirth : kSortDeath);
    }
    return sort_List(sortMode_);
}

HRESULT CPersonsPage::get_Tree(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The first of these objects that is itself an IFamilyTree wins, and null ones are passed
    // over. Detach hands the reference from the query on to the caller.
    for (IUnknown* object : {get_ObjectPtr(), get_OtherPtr(), static_cast<IUnknown*>(manager_.Get()),
                             static_cast<IUnknown*>(comparer_.Get())}) {
        ComPtr<IFamilyTree> tree;
        if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&tree))) && tree) {
            *out = static_cast<IUnknown*>(tree.Detach());
            return S_OK;
        }
    }
    // Persons know their tree: a page over a set of persons sorts with theirs.
    if (IPerson* first = row_Person(0)) return find_Tree(first, out);
    return CEditDlg::get_Tree(out);
}

// ---- tips

void CPersonsPage::relay_Mouse(wxEventType type, wxPoint screen) {
    // The tip window is made at the first mouse event, when the page's window and font are sure to
    // exist.
    if (!tipReady_) {
        tipReady_ = true;
        tip_.create_Window(wx());
        tip_.add_Tool(wx(), ui::kCallbackText);
        tip_.set_Font(wx()->GetFont());
    }
    const long row = row_At(POINT{screen.x, screen.y});
    // hotRow_ is what need_Item answers for, so it has to be updated before the event reaches the
    // tip. Moving off the rows sets it to -1, and need_Item then fails.
    if (row != hotRow_) {
        hotRow_ = row;
        tip_.hide();
    }
    tip_.relay_Event(type, screen);
}

HRESULT CPersonsPage::need_Item(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    IPerson* person = row_Person(hotRow_);
    if (!person) return E_FAIL;
    // A request for IObjectInfo gets an item made for the tip; any other interface is asked of the
    // person itself.
    if (iid == com::iid_of<IObjectInfo>)
        return tavdlgx::make_TipItem(person, reinterpret_cast<IObjectInfo**>(out));
    return person->QueryInterface(iid, out);
}

bool CPersonsPage::WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) {
    if (message == tavdlgx::registered().toolTipNeedItem) {
        // The parameters carry pointers, so the sender has to be in this process and wait for the
        // answer. The result of need_Item goes back as the message's result, and a missing pointer
        // is answered with E_POINTER.
        const IID* iid = reinterpret_cast<const IID*>(w);
        void** out = reinterpret_cast<void**>(l);
        result = iid && out ? need_Item(*iid, out) : E_POINTER;
        return true;
    }
    if (message == WM_NOTIFY) {
        // Tool-tip texts of any control are answered, without a text.
        auto* header = reinterpret_cast<NMHDR*>(l);
        if (header && header->code == ui::TTN_NEEDTEXTW) {
            result = 0;
            return true;
        }
    }
    return CEditDlg::WindowProc(message, w, l, result);
}

// ---- events to the listeners

HRESULT CPersonsPage::fire_Filled() {
    return com::relay_Event(get_Container(), &IDialogEvents::OnDialogEvent,
                            static_cast<IUnknown*>(manager_.Get()));
}

// The listeners are told first, then the busy notifier; the result of neither call is passed on.
HRESULT CPersonsPage::on_SelectionChanged(IPerson* person) {
    fire_Selected(person);
    busy_Notify()->set_Progress(person, reinterpret_cast<LONG_PTR>(manager_.Get()));
    return S_OK;
}

// The manager travels as a number made from its IUnknown pointer, so a receiver has to cast it
// back to IUnknown* and then query for the interface it wants. No reference goes with it.
// fire_Selected and fire_ContextMenu do the same.
HRESULT CPersonsPage::fire_Moved(IPerson* person) {
    return com::relay_Event(get_Container(), &IDialogEvents::OnDialogNotify, static_cast<IUnknown*>(person),
                            reinterpret_cast<LONG_PTR>(static_cast<IUnknown*>(manager_.Get())));
}

HRESULT CPersonsPage::fire_Selected(IPerson* person) {
    return com::relay_Event(get_Container(), &IDialogEvents::OnDialogChange, static_cast<IUnknown*>(person),
                            reinterpret_cast<LONG_PTR>(static_cast<IUnknown*>(manager_.Get())));
}

HRESULT CPersonsPage::fire_Activated(IPerson* person) {
    return com::relay_Event(get_Container(), &IDialogEvents::OnObjectSelected,
                            static_cast<IUnknown*>(person));
}

HRESULT CPersonsPage::fire_ContextMenu(int x, int y, IPerson* person) {
    return com::relay_Event(get_Container(), &IDialogEvents::OnDialogMessage, static_cast<IUnknown*>(person),
                            static_cast<LONG_PTR>(x), static_cast<LONG_PTR>(y),
                            reinterpret_cast<LONG_PTR>(static_cast<IUnknown*>(manager_.Get())));
}

// ---- the person editing commands' host

HRESULT CPersonsPage::get_EditManager(IEditManager** out) {
    if (!out) return E_POINTER;
    *out = static_cast<IEditManager*>(this);
    // The page hands itself out, so by COM's rules the caller gets a reference of its own and has
    // to release it.
    AddRef();
    return S_OK;
}

HRESULT CPersonsPage::get_Selected(REFIID iid, void** out) {
    return faces_->selection.get_Selected(iid, out);
}

HRESULT CPersonsPage::show_Object(IUnknown* object) {
    ComPtr<IPerson> person;
    // An object that is no person is answered with S_FALSE and leaves the selection alone. Null
    // passes this test and makes select_Person choose the first row.
    if (object && FAILED(object->QueryInterface(IID_PPV_ARGS(&person)))) return S_FALSE;
    return select_Person(person.Get());
}

// ---- drag and drop, clipboard

HRESULT CPersonsPage::on_Drop(IDataObject* data, long row, DWORD* effect) {
    if (!data) return E_INVALIDARG;
    ComPtr<IUnknown> tree;
    // The result is not tested: tree stays null when none is found, and the drop object is made
    // without one.
    get_Tree(&tree);
    ComPtr<IObjectLookup> dropped;
    HRESULT hr = create_DropObject(data, tree.Get(), &dropped);
    if (FAILED(hr)) return hr;
    ComPtr<IDropDescription> description;
    if (FAILED(hr = dropped->get(com::iid_of<IDropDescription>, com::void_pp(&description)))) return hr;
    if (FAILED(hr = description->set_Destination(com::iid_of<IPersonManager>, manager_.Get()))) return hr;
    // A drop on a row names that person as a second destination beside the list. A drop beside the
    // rows, with row -1, has the list alone.
    if (IPerson* person = row_Person(row))
        if (FAILED(hr = description->set_Destination(com::iid_of<IPerson>, person))) return hr;
    if (FAILED(hr = description->set_Flags(effect ? *effect : DROPEFFECT_NONE))) return hr;
    // The listeners get the drop object as the dropped data: it passes the data through and hands out the
    // description with its destinations (IObjectLookup).
    ComPtr<IDataObject> carried;
    if (FAILED(hr = dropped.As(&carried))) return hr;
    return com::relay_Event(get_Container(), &IDialogEvents::OnPersonDropped, carried.Get());
}

DWORD CPersonsPage::drag_Row(long row) {
    IPerson* person = row_Person(row);
    if (!person) return DROPEFFECT_NONE;
    ComPtr<CObjectDataSource> data = CObjectDataSource::make(com::iid_of<IPerson>, person);
    if (!data) return DROPEFFECT_NONE;
    if (manager_) data->set_PersonList(manager_.Get());
    const DWORD effect = do_DragDrop(data.Get(), DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    // The page takes no row away itself after a move; it tells the listeners, who have to change
    // the list's source. Copies, links and cancelled drags are not reported.
    if (effect == DROPEFFECT_MOVE) fire_Moved(person);
    return effect;
}

// The whole list goes to the clipboard through its manager, whatever rows are selected.
HRESULT CPersonsPage::copy_List() {
    ComPtr<CObjectDataSource> data = CObjectDataSource::make(com::iid_of<IPersonManager>, manager_.Get());
    if (!data) return E_FAIL;
    return put_OnClipboard(static_cast<IDataObject*>(data.Get()));
}
