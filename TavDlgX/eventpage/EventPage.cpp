/*
 * Shows events on the tabs of a sheet: the manager owns the tabs, a tab owns its page, and the
 * page hosts the pane that edits the event. An event goes down from CTabManager through
 * CTabItem::set_Objects and CEventPage::set_Objects to the pane, and applying takes the same way.
 * Busy and state reports come up over advise lists, from page to tab and from tab to the manager's
 * sink. A page that gets objects before its window is ready keeps them and hands them to the pane
 * at the end of OnInitDialog.
 */
#include "TavDlgX/eventpage/EventPage.h"

#include <new>

#include <wx/window.h>

#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "model/DialogKind.h"
#include "model/IAttachments.h"
#include "model/IEnumEvents.h"
#include "model/IEvent.h"
#include "model/IEventType.h"
#include "model/IEventTypeMap.h"
#include "model/IValidate.h"
#include "platform/com/ConnectionContainer.h"
#include "platform/com/enum.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/dialogs/Layout.h"

namespace {

// The display text of a type: the long output text, else the description, the short text, the tag.
std::u16string type_Label(IEventType* type) {
    // Null and empty texts are passed over alike. With an empty display text, no long label and
    // the description "Birth", the label is "Birth"; with nothing usable it is empty.
    const char16_t* text = nullptr;
    if (SUCCEEDED(type->get_DisplayText(&text)) && text && *text) return text;
    const char16_t* tag = nullptr;
    const char16_t* shortLabel = nullptr;
    const char16_t* longLabel = nullptr;
    const char16_t* description = nullptr;
    type->get_Definition(&tag, &shortLabel, &longLabel, &description);
    for (const char16_t* candidate : {longLabel, description, shortLabel, tag})
        if (candidate && *candidate) return candidate;
    return {};
}

// The tag is not copied: the pointer is the type's own, so use it while the type is held. A null
// type gives null.
const char16_t* type_Tag(IEventType* type) {
    const char16_t* tag = nullptr;
    return type && SUCCEEDED(type->get_Definition(&tag, nullptr, nullptr, nullptr)) ? tag : nullptr;
}

}  // namespace

// ---- CEventPage ----

CEventPage::CEventPage(IUnknown* context) : CStyledPageOf(kEventPageTemplate, context, nullptr) {}

CEventPage::~CEventPage() = default;

// A success always comes with a pointer: an answer that succeeds but leaves it null is turned into
// E_FAIL. The forwarding methods below therefore test the code alone before they use the pane.
HRESULT CEventPage::query_Pane(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsWindow()) return E_FAIL;
    const HRESULT hr = query_Control(GetDlgItem(kPane), iid, out);
    return SUCCEEDED(hr) && !*out ? E_FAIL : hr;
}

bool CEventPage::OnInitDialog() {
    // The base's initialisation hands the page empty objects: the kept ones go to the pane afterwards.
    const ComPtr<IUnknown> object = keptObject_, other = keptOther_;
    CEditDlg::OnInitDialog();
    ComPtr<IUnknown> context;
    get_Context(&context);
    host_Dialog(*this, kPane, dialogkind::kEventPane, context.Get());
    OnInit_Ids({kPane, 0});
    // The empty line at the top is no part of the layout: the pane fills the page.
    if (wxWindow* top = ui::window_Of(GetDlgItem(kTop))) top->Hide();
    ui::apply_Panes(wx(), ui::vpane(0) << ui::item(kPane, ui::grow));
    add_Commands();
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kMenu, &point);
    });
    // Set only once the pane is hosted. Until then set_Objects merely stores what it gets, which
    // is why the objects copied at the top are handed over after this line.
    initialised_ = true;
    if (object || other) set_Objects(object.Get(), other.Get());
    return true;
}

// Ends the object's busy reports to this page before the base takes the dialog down.
void CEventPage::OnDestroy() {
    if (objectBusy_) objectBusy_->clear();
    objectBusy_ = nullptr;
    CEditDlg::OnDestroy();
}

void CEventPage::add_Commands() {
    ui::CommandMap& map = commands();
    map.on(kReset, [this] { reset(); });
    map.on(kValidate, [this] { OnValidate(kValidText); });
    // Help stops at the page, which shows its topic: the menu's "Hilfe" must not be a dead item.
    route_Help();
    map.on(kAttachments, [this] {
        ComPtr<IUnknown> context;
        get_Context(&context);
        ConfigureObjectW(com::iid_of<IAttachments>, event_.Get(), busy_Events(),
                         reinterpret_cast<LONG_PTR>(context.Get()), hwnd());
    });
    // Without an event there is nothing to reset, validate or attach to, so the three commands are
    // greyed.
    const auto shown = [this](ui::CmdUI& state) { state.Enable(event_ != nullptr); };
    for (UINT id : {kReset, kValidate, kAttachments})
        map.on_update(id, shown);
}

void CEventPage::on_Activated() {
    if (event_) busy_Notify()->set_Progress(event_.Get(), reinterpret_cast<LONG_PTR>(other_.Get()));
}

// Only S_OK brings the success message. S_FALSE is treated like a failure here: the focus goes
// back to the page and the code is returned.
HRESULT CEventPage::OnValidate(UINT textId) {
    const HRESULT hr = validate_All();
    if (hr != S_OK) {
        // The findings are shown; the user goes on here.
        if (wxWindow* window = wx()) window->SetFocus();
        return hr;
    }
    show_Message(hwnd(), 0x10000040, textId, nullptr);
    return hr;
}

// Before initialisation, or when the pane cannot be reached, the objects are stored and the answer
// is S_OK. Otherwise the pane takes them first, and the page's own event_ and other_ change only
// after it has accepted them.
HRESULT CEventPage::set_Objects(IUnknown* object, IUnknown* other) {
    if (!initialised_) {
        keptObject_ = object;
        keptOther_ = other;
        return S_OK;
    }
    // The former object must stop reporting before another one takes its place.
    if (objectBusy_) objectBusy_->clear();
    ComPtr<IEditDialog> pane;
    if (HRESULT hr = query_Pane(pane); FAILED(hr)) {
        log_EditFailure("CEventPage::set_Object", hr);
        keptObject_ = object;
        keptOther_ = other;
        return S_OK;
    }
    const HRESULT hr = pane->set_Objects(object, other);
    if (FAILED(hr)) return log_EditFailure("CEventPage::set_Object", hr);
    keptObject_ = nullptr;
    keptOther_ = nullptr;
    other_ = other;
    event_ = nullptr;
    // The tree of the other object, else of the object, makes the page's validation results.
    ComPtr<IUnknown> tree;
    // Without either the page validates without a tree.
    if (FAILED(find_Tree(other, tree.GetAddressOf()))) (void)find_Tree(object, tree.GetAddressOf());
    (void)set_Tree(tree.Get());  // the base only keeps it
    // The object is advised even if it offers no IEvent; event_ then stays null and the menu
    // commands are greyed. The advise list is made on first use and reused after clear.
    if (object) {
        object->QueryInterface(IID_PPV_ARGS(&event_));
        if (objectBusy_ || SUCCEEDED(common::CreateAdviseList(&objectBusy_)))
            objectBusy_->advise(object, busy_Events(), com::iid_of<IBusyEvents>);
    }
    return hr;
}

// Before initialisation the stored object answers. Afterwards the input is applied first, so that
// the object handed out includes it; if applying fails, the caller gets E_FAIL and no object.
HRESULT CEventPage::get_Object(REFIID iid, void** out) {
    if (!initialised_) {
        if (!out) return S_OK;
        *out = nullptr;
        return keptObject_ ? keptObject_->QueryInterface(iid, out) : E_FAIL;
    }
    if (FAILED(apply_All(nullptr))) return E_FAIL;
    ComPtr<IEditDialog> pane;
    if (HRESULT hr = query_Pane(pane); FAILED(hr)) return log_EditFailure("CEventPage::get_Object", hr);
    return pane->get_Object(iid, out);
}

// A page that is not initialised has no input yet and so answers S_FALSE, not modified. Later the
// pane decides.
HRESULT CEventPage::is_Modified() {
    if (!initialised_) return S_FALSE;
    ComPtr<IEditDialog> pane;
    if (HRESULT hr = query_Pane(pane); FAILED(hr)) return log_EditFailure("CEventPage::is_Modified", hr);
    return pane->is_Modified();
}

HRESULT CEventPage::is_Unknown() {
    if (!initialised_) return S_FALSE;
    ComPtr<IEvent> pane;
    if (HRESULT hr = query_Pane(pane); FAILED(hr)) return log_EditFailure("CEventPage::is_Unknown", hr);
    return pane->is_Unknown();
}

HRESULT CEventPage::reset() {
    ComPtr<IEditDialog> pane;
    if (HRESULT hr = query_Pane(pane); FAILED(hr)) return log_EditFailure("CEventPage::reset_Object", hr);
    return pane->reset();
}

// Forwards to the pane; a page without one fails and logs it, and apply_Tabs then stops at that
// tab.
HRESULT CEventPage::apply_All(IUnknown* report) {
    ComPtr<IApply> pane;
    if (HRESULT hr = query_Pane(pane); FAILED(hr)) return log_EditFailure("CEventPage::apply_All", hr);
    return pane->apply_All(report);
}

HRESULT CEventPage::Validate(IUnknown* report, LONG* flags) {
    ComPtr<IValidate> pane;
    if (HRESULT hr = query_Pane(pane); FAILED(hr)) return log_EditFailure("CEventPage::Validate", hr);
    return pane->Validate(report, flags);
}

// ---- CTabItem ----

CTabItem::CTabItem(int index, CTavImageList* images, IUnknown* context, ui::ChildSheet* sheet)
    : host_(get_Unknown(), container_),
      index_(index),
      sheet_(sheet),
      images_(images),
      page_(std::make_unique<CEventPage>(context)) {
    // The container is built on this object's own unknown, and query_TearOff passes interface
    // requests on to it.
    com::create_AggregatedConnectionContainer(container_.GetAddressOf(), get_Unknown());
    // The manager reads this result through is_Added and gives up on a tab whose page the sheet
    // did not take.
    added_ = sheet_ && sheet_->add_Page(page_.get(), u"");
}

// Connections go first, then the page leaves the sheet, then its window is destroyed if it still
// exists. The page is searched for by pointer, and index_ is not relied on for its place.
CTabItem::~CTabItem() {
    Unadvise();
    if (sheet_ && added_) {
        const int at = sheet_->find_Page(page_.get());
        if (at >= 0) sheet_->remove_Page(at);
    }
    if (page_->IsWindow()) page_->DestroyWindow();
}

// The text comes from the type and the icon from the event. Without an image list the index is -1.
void CTabItem::label(IEvent* event) {
    if (!sheet_ || !type_) return;
    const int image = images_ ? images_->add_Icon(event) : -1;
    sheet_->set_Tab(index_, type_Label(type_.Get()), image);
}

// The caller gets a reference of its own and must release it. A tab without an event answers
// E_FAIL with a null pointer.
HRESULT CTabItem::get_Event(IEvent** out) {
    if (!out) return E_INVALIDARG;
    *out = event_.Get();
    if (*out) (*out)->AddRef();
    return *out ? S_OK : E_FAIL;
}

// The tab is activated even if setting the objects failed; the code returned is that of
// set_Objects.
HRESULT CTabItem::put_Event(IUnknown* event, IUnknown* other, BOOL activate) {
    const HRESULT hr = set_Objects(event, other);
    if (activate && sheet_) sheet_->set_Active(index_);
    return hr;
}

void* CTabItem::query_Face(REFIID iid) {
    return iid == com::iid_of<IStateEvents> ? static_cast<IStateEvents*>(&state_) : nullptr;
}

HRESULT CTabItem::query_TearOff(REFIID iid, void** out) {
    return container_ ? container_->QueryInterface(iid, out) : E_NOINTERFACE;
}

// Without a type map as changeSource_ nothing is connected, the page's reports included. The old
// connections are dropped only once a new list has been made, so a failure leaves them alone.
HRESULT CTabItem::Advise() {
    if (!changeSource_) return S_OK;
    ComPtr<common::IAdviseList> connector;
    HRESULT hr = common::CreateAdviseList(&connector);
    if (FAILED(hr)) return hr;
    Unadvise();
    connector_ = connector;
    connector_->advise(changeSource_.Get(), static_cast<IChangeEvents*>(this), com::iid_of<IChangeEvents>);
    IUnknown* page = static_cast<IEditDialog*>(page_.get());
    connector_->advise(page, static_cast<IBusyEvents*>(this), com::iid_of<IBusyEvents>);
    connector_->advise(page, static_cast<IChildState*>(this), com::iid_of<IChildState>);
    return S_OK;
}

// May be called repeatedly: with no connector there is nothing to clear. Dropping the connector
// afterwards lets Advise start with a fresh list.
HRESULT CTabItem::Unadvise() {
    if (connector_) connector_->clear();
    connector_ = nullptr;
    return S_OK;
}

// The source is the whole type map, so a report may concern some other type; the tab is relabelled
// only for its own.
HRESULT CTabItem::OnItemChanged(IUnknown* item, LONG_PTR) {
    if (item && type_ && com::is_SameObject(item, type_.Get())) label(event_.Get());
    return S_OK;
}

// Gives the IEvent of the pane on the page, whereas get_Event gives the event that was set on the
// tab.
HRESULT CTabItem::get_EventPane(IEvent** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return page_->query_Pane(IID_IEvent, reinterpret_cast<void**>(out));
}

// Takes the event from object, or from other when object is null or no event. The old connections
// are cut before the event and its type change, so reports from the former map cannot meet a
// half-changed tab.
HRESULT CTabItem::set_Objects(IUnknown* object, IUnknown* other) {
    Unadvise();
    ComPtr<IEvent> event;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&event)))) {
        event = nullptr;
        if (other) other->QueryInterface(IID_PPV_ARGS(&event));
    }
    event_ = event;
    if (event_) {
        ComPtr<IEventType> type;
        if (SUCCEEDED(event_->get_Type(&type)) && type) {
            type_ = type;
            changeSource_ = nullptr;
            ComPtr<IEventTypeMap> map;
            if (SUCCEEDED(type_->get_Map(&map))) changeSource_ = map;
        }
        label(event_.Get());
    }
    // Connecting comes before the page gets the event, so what the page reports while loading it
    // already reaches this tab.
    Advise();
    return page_->set_Objects(event_.Get(), other);
}

// ---- CTabManager ----

class CTabManager::CTabSink final : public com::ComObject<IBusyEvents, IChildState> {
public:
    // The sink keeps a plain pointer to the manager and no reference, so the manager has to call
    // detach before it goes.
    explicit CTabSink(CTabManager* owner) : owner_(owner) {}
    // From here on the forwarding methods answer S_OK and do nothing, which covers a source that
    // still holds the sink after the manager is gone.
    void detach() { owner_ = nullptr; }

    HRESULT begin_Busy(const char16_t* text) override { return owner_ ? owner_->begin_Busy(text) : S_OK; }
    HRESULT end_Busy() override { return owner_ ? owner_->end_Busy() : S_OK; }
    HRESULT set_Progress(IUnknown* object, LONG_PTR context) override {
        return owner_ ? owner_->set_Progress(object, context) : S_OK;
    }
    HRESULT set_Modified(BOOL flag, IUnknown* reporter, LONG_PTR arg) override {
        return owner_ ? owner_->set_Modified(flag, reporter, arg) : S_OK;
    }
    HRESULT set_Valid(BOOL flag, IUnknown* reporter, LONG_PTR arg) override {
        return owner_ ? owner_->set_Valid(flag, reporter, arg) : S_OK;
    }

private:
    CTabManager* owner_;
};

CTabManager::CTabManager(IUnknown* context, HWND parent)
    : host_(get_Unknown(), container_),
      sink_(com::make_object<CTabSink>(this)),
      context_(context),
      images_(CTavImageList::create_Small(ui::window_Of(parent))) {
    com::create_AggregatedConnectionContainer(container_.GetAddressOf(), get_Unknown());
    sheet_.Create(parent, kSheetId);
    // Set before the first tab is made, since tabs name their icons by index into this list.
    sheet_.set_ImageList(images_.images());
    // A tab adds its page to the sheet while it is being built, before its entry is in tabs_. An
    // activation at that moment finds no tab, hence the test.
    sheet_.on_Activated([this](int index) {
        if (CTabItem* tab = get_Tab(index)) tab->page().on_Activated();
    });
    set_Count(1);
}

// The callback goes first, so that pages turning during the removal do not call back. The sink is
// detached last, after the tabs that report to it are removed.
CTabManager::~CTabManager() {
    sheet_.on_Activated(nullptr);
    remove_All();
    sink_->detach();
}

void* CTabManager::query_Face(REFIID iid) {
    if (iid == com::iid_of<IBusyNotify>) return static_cast<IBusyNotify*>(&busyNotify_);
    if (iid == com::iid_of<IStateEvents>) return static_cast<IStateEvents*>(&state_);
    return nullptr;
}

HRESULT CTabManager::query_TearOff(REFIID iid, void** out) {
    return container_ ? container_->QueryInterface(iid, out) : E_NOINTERFACE;
}

// Any index out of range gives null, -1 for "no active page" included, so callers can pass sheet
// and search results unchecked. The pointer carries no reference.
CTabItem* CTabManager::get_Tab(int index) const {
    return index >= 0 && index < get_TabCount() ? tabs_[static_cast<std::size_t>(index)].item.Get() : nullptr;
}

// Compares without regard to case and returns the first match, so "birt" finds a tab of the type
// "BIRT". Tabs without a type are passed over, and no match gives -1.
int CTabManager::find_Tag(const char16_t* tag) const {
    if (!tag) return -1;
    for (int i = 0; i < get_TabCount(); ++i) {
        const char16_t* own = type_Tag(get_Tab(i)->get_EventType());
        if (own && text::equals_NoCase(own, tag)) return i;
    }
    return -1;
}

HRESULT CTabManager::select_Tab(const char16_t* tag) {
    const int at = find_Tag(tag);
    if (at < 0) return E_FAIL;
    sheet_.set_Active(at);
    return S_OK;
}

// Shrinks from the end and grows at the end, so the remaining tabs keep their index. Going from 5
// to 3 first activates tab 2 and then drops tabs 4 and 3; going from 1 to 3 makes tabs 1 and 2.
HRESULT CTabManager::set_Count(int count) {
    if (count < 0) return E_INVALIDARG;
    if (get_TabCount() > count) {
        sheet_.set_Active(count - 1);
        while (get_TabCount() > count) {
            TabEntry& last = tabs_.back();
            // Both connections, from tab to sink and from page to tab, are cut before the entry
            // goes, so its removal sends no reports upwards.
            if (last.connector) last.connector->clear();
            last.item->Unadvise();
            tabs_.pop_back();  // the tab item takes its page off the sheet
        }
        return S_OK;
    }
    for (int i = get_TabCount(); i < count; ++i) {
        TabEntry entry{com::make_object<CTabItem>(i, &images_, context_.Get(), &sheet_), nullptr};
        // On failure the tabs made so far stay, so the count may end between the old and the
        // wanted number.
        if (!entry.item || !entry.item->is_Added()) return E_FAIL;
        // Without an advise list the tab is still added; its reports just do not reach the
        // manager.
        if (SUCCEEDED(common::CreateAdviseList(&entry.connector))) {
            IUnknown* tab = static_cast<ITabItem*>(entry.item.Get());
            entry.connector->advise(tab, static_cast<IBusyEvents*>(sink_.Get()), com::iid_of<IBusyEvents>);
            entry.connector->advise(tab, static_cast<IChildState*>(sink_.Get()), com::iid_of<IChildState>);
        }
        tabs_.push_back(std::move(entry));
        // Activated only after the entry is in tabs_, so the callback can find the tab.
        sheet_.set_Active(i);
    }
    return S_OK;
}

HRESULT CTabManager::get_Sheet(void** out) {
    if (!out) return E_INVALIDARG;
    *out = &sheet_;
    return S_OK;
}

HRESULT CTabManager::set_Event(int index, IUnknown* event, IUnknown* other) {
    CTabItem* tab = get_Tab(index);
    if (!tab) return E_INVALIDARG;
    return tab->set_Objects(event, other);
}

// If a tab already has the event's type, that tab is at most activated and its event is not
// replaced. Otherwise the last tab takes the event, which lets user-defined events share it: with
// tabs for A, B and user-defined C, showing D replaces C.
HRESULT CTabManager::show_Event(IUnknown* event, IUnknown* other, BOOL activate) {
    if (tabs_.empty()) return E_FAIL;
    ComPtr<IEvent> shown;
    ComPtr<IEventType> type;
    if (event && SUCCEEDED(event->QueryInterface(IID_PPV_ARGS(&shown))) &&
        SUCCEEDED(shown->get_Type(&type)) && type) {
        for (int i = 0; i < get_TabCount(); ++i) {
            if (!com::is_SameObject(get_Tab(i)->get_EventType(), type.Get())) continue;
            if (!activate) return S_FALSE;
            // Both answers are successes, so a caller testing with FAILED sees no difference.
            return sheet_.set_Active(i) ? S_FALSE : S_OK;
        }
    }
    return tabs_.back().item->put_Event(event, other, activate);
}

HRESULT CTabManager::assign_Event(int index, IUnknown* event, IUnknown* other, BOOL activate) {
    CTabItem* tab = get_Tab(index);
    if (!tab) return E_INVALIDARG;
    return tab->put_Event(event, other, activate);
}

HRESULT CTabManager::find_Event(IEventType* type, IEvent** out) {
    if (!type || !out) return E_INVALIDARG;
    return get_EventByTag(type_Tag(type), out);
}

HRESULT CTabManager::create_Object(REFIID, IUnknown** out) {
    if (out) *out = nullptr;
    ComPtr<IUnknown> tree;
    return get_Tree(&tree);
}

// Ends at the first tab without an event, so the result covers the unbroken run of filled tabs
// from the left.
HRESULT CTabManager::enum_Events(IEnumEvents** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    std::vector<ComPtr<IEvent>> events;
    for (const TabEntry& tab : tabs_) {
        ComPtr<IEvent> event;
        if (FAILED(tab.item->get_Event(&event)) || !event) break;
        events.push_back(event);
    }
    std::vector<IEvent*> items;
    for (const auto& event : events)
        items.push_back(event.Get());
    return com::create_Enumerator<IEnumEvents>(items, out);
}

HRESULT CTabManager::get_EventByTag(const char16_t* tag, IEvent** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    const int at = find_Tag(tag);
    return at < 0 ? E_FAIL : get_Tab(at)->get_Event(out);
}

// Stops at the first failing tab: those before it stay applied, those after it are not touched.
// With no tabs at all the answer is S_OK.
HRESULT CTabManager::apply_Tabs(bool validation, IUnknown* report, const char* method) {
    HRESULT hr = S_OK;
    for (const TabEntry& tab : tabs_) {
        hr = validation ? tab.item->apply_for_Validation(report) : tab.item->apply_All(report);
        if (FAILED(hr)) return log_EditFailure(method, hr);
    }
    return hr;
}

HRESULT CTabManager::apply_All(IUnknown* report) {
    return apply_Tabs(false, report, "CTabManager::apply_All");
}

HRESULT CTabManager::apply_for_Validation(IUnknown* report) {
    return apply_Tabs(true, report, "CTabManager::apply_for_Validation");
}

// Asks the pane on the active page, not the tab, for the interface. No active tab gives
// E_INVALIDARG.
HRESULT CTabManager::get_Selected(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    CTabItem* tab = get_Tab(sheet_.get_Active());
    if (!tab) return E_INVALIDARG;
    return tab->page().query_Pane(iid, out);
}

HRESULT CTabManager::get_ID(int* out) {
    if (!out) return E_POINTER;
    *out = 0x74616273;  // "tabs"
    return S_OK;
}

HRESULT CTabManager::set_Focus(HWND* out) {
    if (out) *out = nullptr;
    return S_FALSE;
}

HRESULT CTabManager::get_Focus(HWND* out) {
    if (out) *out = nullptr;
    return S_FALSE;
}

HRESULT create_TabManager(IUnknown* context, HWND parent, CTabManager** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto manager = com::make_object<CTabManager>(context, parent);
    // A manager whose sheet has no window is of no use and is let go again here. Detach then
    // passes the reference to the caller, who has to release it.
    if (!manager || !manager->sheet().IsWindow()) return E_INVALIDARG;
    *out = manager.Detach();
    return S_OK;
}
