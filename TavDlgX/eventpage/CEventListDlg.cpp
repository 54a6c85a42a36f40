/*
 * Ties together an event list handed in by set_Objects, a combo box of its events, and a tab sheet
 * that shows them. fill_Pages sizes the sheet and loads the built-in events, then fill_Events
 * rebuilds the box; a later choice runs through on_Selection and show_Event to the sheet. Changes
 * reported by the tree and the type map arrive at changes_ and start the refilling again. The box
 * entries are bare pointers to events that shown_ keeps alive, so the box must be emptied before
 * shown_ lets go. The counters showing_ and applying_ stop a switch or an apply from being
 * disturbed by its own side effects.
 */
#include "TavDlgX/eventpage/CEventListDlg.h"

#include <wx/bmpcbox.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/wupdlock.h>

#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/events/CEditEventTypeListDlg.h"
#include "TavDlgX/events/EventChanges.h"
#include "TavDlgX/events/EventTypeData.h"
#include "model/IAttachments.h"
#include "model/IDataChecker.h"
#include "model/IEvent.h"
#include "model/IEventType.h"
#include "model/IValidationResults.h"
#include "platform/com/enum.h"
#include "platform/text/text.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"

namespace {

constexpr int kEventListIcon = 8961, kEventListIconAway = 8962;
constexpr int kValidText = 4594;

// A null event and a failing get_Type both give null, so callers test just the result. The type
// comes with a reference of its own and may outlive the event.
ComPtr<IEventType> type_Of(IEvent* event) {
    ComPtr<IEventType> type;
    if (event && FAILED(event->get_Type(&type))) type = nullptr;
    return type;
}

// An event without a type counts as not built-in, and is_Standard has to answer exactly S_OK. The
// tab count, the delete command and the apply on leaving a page all depend on this test.
bool is_BuiltIn(IEvent* event) {
    ComPtr<IEventType> type = type_Of(event);
    return type && type->is_Standard() == S_OK;
}

// The text pointer is not freed here; it is copied while type still holds its reference.
std::u16string display_Name(IEvent* event) {
    ComPtr<IEventType> type = type_Of(event);
    const char16_t* text = nullptr;
    if (type) type->get_DisplayText(&text);
    return std::u16string(text::view(text));
}

}  // namespace

CEventListDlg::CEventListDlg(IUnknown* context) : CEditDlg(kEventListTemplate, context, nullptr) {}

CEventListDlg::~CEventListDlg() = default;

// Asking for IEventList yields the panel's merged list, not list_. The three faces are members, so
// they live exactly as long as the panel.
void* CEventListDlg::query_Face(REFIID iid) {
    if (iid == com::iid_of<IEventList>) return static_cast<IEventList*>(&listFace_);
    if (iid == com::iid_of<IEventView>) return static_cast<IEventView*>(&panel_);
    if (iid == com::iid_of<IChangeEvents>) return static_cast<IChangeEvents*>(&changes_);
    return CEditDlg::query_Face(iid);
}

void CEventListDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // This makes kMenuButton a CHoverButton; OnInitDialog finds it by dynamic_cast and gives it an
    // icon and a menu only then.
    builder.custom(kMenuButton, [](wxWindow* parent, int id, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, id, ui::to_Wx(item.text));
    });
}

// Null while there is no window, so clearing and filling can be called before the dialog exists.
// Callers have to test the result.
wxBitmapComboBox* CEventListDlg::events_Box() {
    return IsWindow() ? ui::control_Of<wxBitmapComboBox>(GetDlgItem(kEvents)) : nullptr;
}

bool CEventListDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kEventListIcon, kEventListIconAway);
        button->set_Menu(win::this_Module(), kMenu, hwnd());
    }
    ComPtr<IUnknown> context;
    get_Context(&context);
    // create_TabManager hands over its reference, and Attach takes it without adding another. If
    // it fails, tabs_ stays null and the panel goes on without a sheet, hence the tests of tabs_
    // throughout.
    CTabManager* made = nullptr;
    if (SUCCEEDED(create_TabManager(context.Get(), hwnd(), &made))) tabs_.Attach(made);
    images_ = std::make_unique<CTavImageList>(CTavImageList::create_Small(wx()));
    if (tabs_)
        OnInit({static_cast<IEventView*>(tabs_.Get())});
    else
        OnInit({});
    translate_Dialog(static_cast<int>(kEventListTemplate));
    // The empty line is bound to a member only; it takes no place.
    if (wxWindow* top = ui::window_Of(GetDlgItem(kTop))) top->Hide();
    // The combo row on top, the sheet below it over the rest.
    wx()->SetSizer(nullptr);
    // The former sizer had to go first: in wxWidgets a window belongs to one sizer at a time, and
    // these controls are now placed in a new one.
    const ui::Pane row = ui::hpane(4)
                         << ui::item(kEventsLabel) << ui::item(kEvents, ui::grow_h) << ui::item(kMenuButton);
    if (wxSizer* top = row.make(wx())) {
        // Proportion 0 keeps the row at its own height, while 1 gives the sheet the remaining
        // space.
        auto* root = new wxBoxSizer(wxVERTICAL);
        root->Add(top, 0, wxEXPAND | wxALL, 2);
        if (tabs_) root->Add(tabs_->sheet().book(), 1, wxEXPAND);
        wx()->SetSizer(root, true);
    }
    OnSizeInit();
    if (wxBitmapComboBox* box = events_Box()) {
        box->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { on_Selection(); });
        box->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
            busy_Notify()->set_Progress(static_cast<IEventList*>(&listFace_),
                                        reinterpret_cast<LONG_PTR>(list_.Get()));
            ShowHint(kMenuButton, get_ClassKey().c_str());
            // Skip passes the event on, so the box still does its own focus handling.
            event.Skip();
        });
    }
    register_DragDrop(true);
    enable_Controls();
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // wxWidgets gives wxDefaultPosition when the menu is called up from the keyboard; the
        // mouse position is taken instead.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kMenu, &point);
    });
    add_Commands();
    return true;
}

// The connections are cleared before the tabs go, so no change reported through connector_ can
// start a refill while the panel is being taken down. The base does its part last.
void CEventListDlg::OnDestroy() {
    register_DragDrop(false);
    if (connector_) connector_->clear();
    connector_ = nullptr;
    if (tabs_) tabs_->remove_All();
    CEditDlg::OnDestroy();
}

void CEventListDlg::add_Commands() {
    ui::CommandMap& map = commands();
    map.on(kNew, [this] {
        ComPtr<IEventType> chosen;
        ComPtr<IUnknown> context;
        get_Context(&context);
        if (types_ && SUCCEEDED(choose_EventType(types_.Get(), other_.Get(), context.Get(), hwnd(), &chosen)))
            add_EventOfType(chosen.Get());
    });
    map.on(kEdit, [this] {
        ComPtr<IUnknown> context;
        get_Context(&context);
        Configure(hwnd(), other_.Get(), reinterpret_cast<LONG_PTR>(context.Get()));
    });
    // The type is held by its own reference because remove_Event releases the events in shown_
    // before it passes the type to the list.
    map.on(kDelete, [this] {
        if (ComPtr<IEventType> type = type_Of(selected_Event())) listFace_.remove_Event(type.Get());
    });
    map.on(kApply, [this] {
        if (const HRESULT hr = apply_Self(); FAILED(hr)) log_EditFailure("CEventListDlg::OnApply", hr);
    });
    map.on(kValidate, [this] { check_Input(kEvents, kValidText); });
    map.on(kAttachments, [this] {
        ComPtr<IUnknown> context, tree;
        get_Context(&context);
        (void)get_Tree(&tree);  // null without a tree
        ConfigureObjectW(com::iid_of<IAttachments>, list_.Get(), tree.Get(),
                         reinterpret_cast<LONG_PTR>(context.Get()), hwnd());
    });
    // The pasted tag is looked up in this list's own type map; a tag that the map does not know
    // adds nothing.
    map.on(kPaste, [this] {
        const std::optional<std::u16string> tag = read_TypeTag(nullptr);
        ComPtr<IEventType> type;
        if (tag && types_ && SUCCEEDED(types_->get_EventType(tag->c_str(), &type)))
            add_EventOfType(type.Get());
    });
    const auto listed = [this](ui::CmdUI& ui) { ui.Enable(list_ != nullptr); };
    const auto typed = [this](ui::CmdUI& ui) { ui.Enable(types_ != nullptr); };
    map.on_update(kNew, listed);
    map.on_update(kAttachments, listed);
    map.on_update(kApply, typed);
    map.on_update(kValidate, typed);
    map.on_update(kEdit, [this](ui::CmdUI& ui) { ui.Enable(list_ && selected_Event()); });
    // Events of built-in types cannot be deleted: the command is greyed for them here, and
    // remove_Event refuses them as well.
    map.on_update(kDelete, [this](ui::CmdUI& ui) {
        IEvent* event = selected_Event();
        ui.Enable(event && !is_BuiltIn(event));
    });
    map.on_update(kPaste, [this](ui::CmdUI& ui) { ui.Enable(list_ && offers_TypeTag(nullptr)); });
}

// The row needs both the list and its type map. Without a window the loop finds no control and
// changes nothing.
void CEventListDlg::enable_Controls() {
    const bool enable = list_ && types_;
    for (int id : {kEventsLabel, kEvents, kMenuButton})
        if (wxWindow* control = IsWindow() ? ui::window_Of(GetDlgItem(id)) : nullptr) control->Enable(enable);
}

// The box is emptied before shown_ because its entries point at the events held there. The sheet
// keeps one tab, which is handed a null event.
void CEventListDlg::clear() {
    if (wxBitmapComboBox* box = events_Box()) box->Clear();
    shown_.clear();
    if (tabs_) {
        tabs_->set_Count(1);
        tabs_->set_Event(0, nullptr, nullptr);
    }
}

// The list is taken from object, or from other when object is null or offers no IEventList. If
// neither has one, the panel is emptied and disabled and the caller gets E_INVALIDARG.
HRESULT CEventListDlg::set_Objects(IUnknown* object, IUnknown* other) {
    other_ = other;
    ComPtr<IEventList> list;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&list)))) {
        list = nullptr;
        if (other) other->QueryInterface(IID_PPV_ARGS(&list));
    }
    if (!list) {
        list_ = nullptr;
        types_ = nullptr;
        clear();
        enable_Controls();
        return E_INVALIDARG;
    }
    list_ = list;
    // types_ is set only together with list_. add_EventOfType and the list face rely on this when
    // they test types_ alone and then use list_.
    types_ = nullptr;
    list_->get_TypeMap(&types_);
    // Any answer of the base but S_OK, S_FALSE included, ends here without connecting or filling,
    // and the caller still gets S_OK.
    if (CEditDlg::set_Objects(object, other) != S_OK) return S_OK;
    connect();
    fill_Pages();
    enable_Controls();
    return S_OK;
}

// The new connection list is made before the old one is cleared, so a failure leaves the old
// connections standing. Clearing then ends the reports of the former tree and type map, which
// would otherwise go on refilling the panel.
void CEventListDlg::connect() {
    ComPtr<common::IAdviseList> connector;
    if (FAILED(common::CreateAdviseList(&connector))) return;
    if (connector_) connector_->clear();
    connector_ = connector;
    ComPtr<IUnknown> tree;
    if (SUCCEEDED(get_Tree(&tree)) && tree)
        connector_->advise(tree.Get(), static_cast<IChangeEvents*>(&changes_), com::iid_of<IChangeEvents>);
    if (types_)
        connector_->advise(types_.Get(), static_cast<IChangeEvents*>(&changes_), com::iid_of<IChangeEvents>);
}

// Each built-in event gets a tab, and all user-defined ones share one more at the end. Three
// built-in and two user-defined events give 3 + 1 = 4 tabs: 0 to 2 are loaded here, tab 3 by
// fill_Events. An empty list gives a count of 0.
HRESULT CEventListDlg::fill_Pages() {
    if (!list_ || !tabs_) {
        clear();
        return S_OK;
    }
    EventArray events;
    ComPtr<IEnumEvents> all;
    if (SUCCEEDED(list_->enum_Events(&all)))
        collect_AcceptedEvents(all.Get(), std::back_inserter(events), [](IEvent*) { return true; });
    int builtIn = 0;
    bool userDefined = false;
    for (const auto& event : events) {
        if (is_BuiltIn(event.Get()))
            ++builtIn;
        else
            userDefined = true;
    }
    if (HRESULT hr = tabs_->set_Count(builtIn + (userDefined ? 1 : 0)); FAILED(hr)) return hr;
    int index = 0;
    for (const auto& event : events)
        if (is_BuiltIn(event.Get())) tabs_->set_Event(index++, event.Get(), other_.Get());
    // A fresh filling starts without an entry to keep.
    if (wxBitmapComboBox* box = events_Box()) box->SetSelection(wxNOT_FOUND);
    // With no selection to keep, this loads the first user-defined event into the last tab and
    // then shows the first entry.
    fill_Events();
    return S_OK;
}

// The pointer is borrowed from shown_ without a reference of its own, so it must not be kept
// across a refill or a removal. A missing box and a missing selection both give null, as
// wxNOT_FOUND is -1.
IEvent* CEventListDlg::selected_Event() {
    wxBitmapComboBox* box = events_Box();
    const int index = box ? box->GetSelection() : wxNOT_FOUND;
    if (index < 0) return nullptr;
    auto* event = static_cast<IEvent*>(box->GetClientData(static_cast<unsigned>(index)));
    return event;
}

// Rereads the list into the box and finds the selected entry again by its type, not by its event
// object. If the type is still listed, the sheet is left as it is; otherwise the first entry is
// selected and shown.
void CEventListDlg::fill_Events() {
    wxBitmapComboBox* box = events_Box();
    if (!box || !list_) return;
    // Holds back repainting until the method returns, so the emptied box is not seen while it is
    // refilled.
    wxWindowUpdateLocker frozen(box);
    const ComPtr<IEventType> kept = type_Of(selected_Event());
    EventArray fresh;
    ComPtr<IEnumEvents> all;
    if (SUCCEEDED(list_->enum_Events(&all)))
        collect_AcceptedEvents(all.Get(), std::back_inserter(fresh), [](IEvent*) { return true; });
    box->Clear();
    // The old references go only after the box no longer points at them.
    EventArray old = std::move(shown_);
    shown_ = std::move(fresh);
    IEvent* firstUserDefined = nullptr;
    int selected = wxNOT_FOUND;
    for (const auto& event : shown_) {
        const int image = images_ ? images_->add_Icon(event.Get()) : -1;
        // An index of -1, for want of an image list or an icon, gives an entry without a picture.
        const wxBitmap bitmap = image >= 0 ? images_->images()->GetBitmap(image) : wxNullBitmap;
        const int at =
            box->Append(ui::to_Wx(display_Name(event.Get())), bitmap, static_cast<void*>(event.Get()));
        const ComPtr<IEventType> type = type_Of(event.Get());
        if (kept && com::is_SameObject(type.Get(), kept.Get())) selected = at;
        if (!firstUserDefined && type && type->is_Standard() != S_OK) firstUserDefined = event.Get();
    }
    if (selected != wxNOT_FOUND) {
        box->SetSelection(selected);
        return;
    }
    // GetClientData(0) further down needs at least one entry.
    if (shown_.empty() || !tabs_) return;
    // FALSE loads the event without turning to it. With built-in A and user-defined B and C, B
    // goes to the last tab, and the call at the end then turns the sheet to A.
    if (firstUserDefined) tabs_->show_Event(firstUserDefined, other_.Get(), FALSE);
    box->SetSelection(0);
    auto* first = static_cast<IEvent*>(box->GetClientData(0));
    shownIndex_ = 0;
    // This goes straight to the sheet and not through the panel's show_Event, so a refill does not
    // apply the page being left.
    tabs_->show_Event(first, other_.Get(), TRUE);
}

// The box has already moved when this runs. If the event cannot be shown, for instance because the
// old page fails to apply, the selection goes back to the entry shown before.
void CEventListDlg::on_Selection() {
    wxBitmapComboBox* box = events_Box();
    IEvent* chosen = selected_Event();
    if (FAILED(show_Event(chosen)) && box) box->SetSelection(shownIndex_);
}

HRESULT CEventListDlg::show_Event(IEvent* event) {
    // A nested call does nothing and answers S_OK, so applying or turning a page cannot start a
    // second switch. Past the increment, each way out has to lower showing_ again.
    if (showing_ > 0) return S_OK;
    if (!event || !tabs_) return E_INVALIDARG;
    ++showing_;
    // Leaving a page of a user-defined event applies it first; a failing apply keeps it.
    ComPtr<IEvent> current;
    // The shared tab may be about to take another event, which would replace the input on its
    // page. Built-in events have tabs of their own and keep theirs.
    if (SUCCEEDED(tabs_->get_Selected(IID_PPV_ARGS(&current))) && current && !is_BuiltIn(current.Get()) &&
        FAILED(apply_Self())) {
        --showing_;
        return E_FAIL;
    }
    HRESULT hr = S_OK;
    if (wxBitmapComboBox* box = events_Box()) {
        // Matching by type lets another event object of the same type find its entry. shownIndex_
        // then becomes the place on_Selection falls back to.
        const ComPtr<IEventType> type = type_Of(event);
        for (unsigned i = 0; i < box->GetCount(); ++i) {
            const ComPtr<IEventType> own = type_Of(static_cast<IEvent*>(box->GetClientData(i)));
            if (type && com::is_SameObject(own.Get(), type.Get())) {
                box->SetSelection(static_cast<int>(i));
                shownIndex_ = static_cast<int>(i);
                break;
            }
        }
    }
    busy_Notify()->set_Progress(event, reinterpret_cast<LONG_PTR>(other_.Get()));
    hr = tabs_->show_Event(event, other_.Get(), TRUE);
    --showing_;
    return hr;
}

// The given type may come from a caller of the list face, so its tag is used to find the matching
// type in this list's map before the list is asked for the event.
HRESULT CEventListDlg::add_EventOfType(IEventType* type) {
    if (!type || !types_) return E_INVALIDARG;
    const char16_t* tag = nullptr;
    HRESULT hr = type->get_Definition(&tag, nullptr, nullptr, nullptr);
    if (FAILED(hr)) return hr;
    ComPtr<IEventType> own;
    if (FAILED(hr = types_->get_EventType(tag, &own))) return hr;
    ComPtr<IEvent> event;
    if (FAILED(hr = list_->get_Event(own.Get(), &event))) return hr;
    notify_EventChange(*this, EventChange::Removed, list_.Get());
    // The event may need a further tab, so the tabs are recounted before it is shown.
    fill_Pages();
    return show_Event(event.Get());
}

// While applying_ is raised, OnItemRenamed does not load events into the pages again, which would
// disturb the input being applied.
HRESULT CEventListDlg::apply_All(IUnknown* report) {
    if (!tabs_) return E_FAIL;
    ++applying_;
    const HRESULT hr = tabs_->apply_All(report);
    --applying_;
    return hr;
}

HRESULT CEventListDlg::apply_for_Validation(IUnknown* report) {
    if (!tabs_) return E_FAIL;
    ++applying_;
    const HRESULT hr = tabs_->apply_for_Validation(report);
    --applying_;
    return hr;
}

// The checker gets the merged list, not list_. A report without IValidationResults leaves results
// null, and a create_Object that succeeds without giving an object ends in E_NOINTERFACE.
HRESULT CEventListDlg::Validate(IUnknown* report, LONG* flags) {
    ComPtr<IUnknown> made;
    HRESULT hr = create_Object(com::iid_of<IDataChecker>, &made);
    if (FAILED(hr)) return hr;
    ComPtr<IDataChecker> checker;
    if (!made || FAILED(hr = made.As(&checker))) return FAILED(hr) ? hr : E_NOINTERFACE;
    ComPtr<IValidationResults> results;
    if (report) report->QueryInterface(IID_PPV_ARGS(&results));
    return checker->check_EventCollection(static_cast<IEventList*>(&listFace_), flags, results.Get());
}

bool CEventListDlg::Configure(HWND owner, IUnknown* other, LONG_PTR context) {
    return SUCCEEDED(ConfigureObjectW(com::iid_of<IEventList>, static_cast<IEventList*>(&listFace_), other,
                                      context, owner));
}

// ---- the panel's event list: the tabs' events first, then the list's others

HRESULT CEventListDlg::CEventListFace::enum_Events(IEnumEvents** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    EventArray events;
    if (CTabManager* tabs = owner_->tabs())
        for (int i = 0; i < tabs->get_TabCount(); ++i) {
            ComPtr<IEvent> event;
            if (SUCCEEDED(tabs->get_Tab(i)->get_Event(&event)) && event) events.push_back(event);
        }
    // Started with the tabs' events, so that accept can turn away those of the list that a tab
    // already stands for.
    CEventTagSet seen(events);
    ComPtr<IEnumEvents> all;
    if (owner_->list_ && SUCCEEDED(owner_->list_->enum_Events(&all)))
        collect_AcceptedEvents(all.Get(), std::back_inserter(events),
                               [&](IEvent* event) { return seen.accept(event); });
    // The items are bare pointers; events keeps them alive until create_Enumerator has returned.
    std::vector<IEvent*> items;
    for (const auto& event : events)
        items.push_back(event.Get());
    return com::create_Enumerator<IEnumEvents>(items, out);
}

HRESULT CEventListDlg::CEventListFace::get_TypeMap(IEventTypeMap** map) {
    if (!map) return E_INVALIDARG;
    *map = nullptr;
    return owner_->list_ ? owner_->list_->get_TypeMap(map) : E_POINTER;
}

HRESULT CEventListDlg::CEventListFace::get_Event(IEventType* type, IEvent** out) {
    if (!type || !out || !owner_->types_) return E_INVALIDARG;
    *out = nullptr;
    // This is more than a lookup: the event is fetched or made by the list, the tabs are refilled
    // and the sheet turns to it. Only then is it read back by its tag.
    HRESULT hr = owner_->add_EventOfType(type);
    if (FAILED(hr)) return hr;
    const char16_t* tag = nullptr;
    type->get_Definition(&tag, nullptr, nullptr, nullptr);
    return owner_->list_->get_EventByTag(tag, out);
}

HRESULT CEventListDlg::CEventListFace::remove_Event(IEventType* type) {
    if (!type || type->is_Standard() == S_OK || !owner_->list_) return E_FAIL;
    // The list frees a removed event's data under the event objects handed out: nothing here may hold one.
    if (CTabManager* tabs = owner_->tabs()) tabs->remove_All();
    if (wxBitmapComboBox* box = owner_->events_Box()) box->Clear();
    owner_->shown_.clear();
    const HRESULT hr = owner_->list_->remove_Event(type);
    // The refill runs whatever the removal answered, because the tabs and the box were emptied for
    // it. The caller still gets the removal's own code.
    owner_->fill_Pages();
    owner_->mark_Modified(true);
    notify_EventChange(*owner_, EventChange::Removed, owner_->list_.Get());
    return hr;
}

HRESULT CEventListDlg::CEventListFace::get_EventByTag(const char16_t* tag, IEvent** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // An event on a tab wins over a box entry of the same tag. The search in shown_ reaches the
    // user-defined events that are not on the shared tab just now.
    if (CTabManager* tabs = owner_->tabs(); tabs && SUCCEEDED(tabs->get_EventByTag(tag, out))) return S_OK;
    if (!tag) return E_FAIL;
    for (const auto& event : owner_->shown_)
        if (text::equals_NoCase(tag_Of(event.Get()), text::view(tag))) {
            *out = ComPtr<IEvent>(event).Detach();
            return S_OK;
        }
    return E_FAIL;
}

// ---- the panel face

HRESULT CEventListDlg::CPanelFace::select_Tab(const char16_t* tag) {
    if (!tag || !owner_->tabs()) return E_INVALIDARG;
    return owner_->tabs()->select_Tab(tag);
}

// Goes straight to the sheet: unlike the panel's own show_Event, it neither applies the page being
// left nor moves the box.
HRESULT CEventListDlg::CPanelFace::show_Event(IUnknown* event, IUnknown* other, BOOL activate) {
    return owner_->tabs() ? owner_->tabs()->show_Event(event, other, activate) : E_INVALIDARG;
}

HRESULT CEventListDlg::CPanelFace::assign_Event(int index, IUnknown* event, IUnknown* other, BOOL activate) {
    return owner_->tabs() ? owner_->tabs()->assign_Event(index, event, other, activate) : E_INVALIDARG;
}

// ---- changes

HRESULT CEventListDlg::CChangeFace::OnItemChanged(IUnknown*, LONG_PTR) {
    // Only the box is rebuilt; the number of tabs stays as it is.
    owner_->fill_Events();
    return S_OK;
}

HRESULT CEventListDlg::CChangeFace::OnItemRenamed(IUnknown* item, LONG_PTR) {
    if (owner_->applying_ > 0 || !owner_->tabs()) return S_OK;
    ComPtr<IEvent> event;
    if (!item || FAILED(item->QueryInterface(IID_PPV_ARGS(&event)))) return S_OK;
    ComPtr<IEvent> onTab;
    CTabManager* tabs = owner_->tabs();
    // The event is loaded afresh into the tab holding this very object, and TRUE also turns the
    // sheet there. An event on no tab is passed over.
    for (int i = 0; i < tabs->get_TabCount(); ++i)
        if (SUCCEEDED(tabs->get_Tab(i)->get_Event(&onTab)) && com::is_SameObject(onTab.Get(), event.Get()))
            return tabs->get_Tab(i)->put_Event(event.Get(), owner_->other_.Get(), TRUE);
    return S_OK;
}

HRESULT CEventListDlg::CChangeFace::OnItemRemoved(IUnknown*) {
    // A removal can change the number of tabs, so the pages are rebuilt and not just the box.
    owner_->fill_Pages();
    owner_->mark_Modified(true);
    return S_OK;
}
