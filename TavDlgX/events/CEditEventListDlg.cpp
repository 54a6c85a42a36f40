/*
 * Runs the modal dialog for an event list: a choice box picks an event, a hosted pane edits it,
 * and commands, paste and drop add or remove entries by event type. The array events_ runs
 * parallel to the entries of the box; fill_Events rebuilds both and show_Event hands one event to
 * the pane. Before the user moves to another event, the shown one must validate and be applied.
 * Callers that ask the dialog for an event list get a member face which puts the pane's view of
 * the shown event in place of the stored one. Removal goes through that face too, because it first
 * lets go of the events held here.
 */
#include "TavDlgX/events/CEditEventListDlg.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>
#include <wx/wupdlock.h>

#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/events/CEditEventTypeListDlg.h"
#include "TavDlgX/events/EventChanges.h"
#include "TavDlgX/events/EventTypeData.h"
#include "TavDlgX/services/TextHelpers.h"
#include "model/DialogKind.h"
#include "model/IDataChecker.h"
#include "model/IEventTypeMap.h"
#include "model/IValidationResults.h"
#include "platform/com/dragdrop.h"
#include "platform/com/enum.h"
#include "platform/text/text.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

namespace {

constexpr int kTypeTreeKind = 9;
constexpr int kEditEventListIcon = 8952, kEditEventListIconAway = 8953;
constexpr int kListValidText = 4594;

// A null event or one without a type takes the path with no text. The text is copied while the
// type that handed it out is still held.
std::u16string event_DisplayName(IEvent* event) {
    ComPtr<IEventType> type;
    const char16_t* text = nullptr;
    if (event && SUCCEEDED(event->get_Type(&type)) && type) type->get_DisplayText(&text);
    return std::u16string(text::view(text));
}

}  // namespace

CEditEventListDlg::CEditEventListDlg(IEventList* list, IFeatureHolder* owner, IUnknown* context, HWND parent)
    : CEditDlg(kEditEventListTemplate, context, parent, true), list_(list), owner_(owner) {
    // Kept by the edit part, which finds the tree and the object factory through them.
    // The base only keeps the objects here (S_FALSE before its start); nothing can fail.
    (void)CEditDlg::set_Objects(list, owner);
}

CEditEventListDlg::~CEditEventListDlg() = default;

// The faces are members, not bases, so they are handed out here before the base is asked.
// IEventList leads to listFace_ and not to list_, which is how callers get to see input that is
// not applied yet.
void* CEditEventListDlg::query_Face(REFIID iid) {
    if (iid == com::iid_of<IEventList>) return static_cast<IEventList*>(&listFace_);
    if (iid == com::iid_of<ISelection>) return static_cast<ISelection*>(&selection_);
    if (iid == com::iid_of<IChangeEvents>) return static_cast<IChangeEvents*>(&changes_);
    return CEditDlg::query_Face(iid);
}

void CEditEventListDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // OnInitDialog looks for this button with a dynamic_cast to CHoverButton; built as another
    // class it would get neither icon nor menu.
    builder.custom(kMenuButton, [](wxWindow* parent, int id, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, id, ui::to_Wx(item.text));
    });
}

// Null while there is no window, so callers have to check the result.
wxChoice* CEditEventListDlg::events_Box() {
    return IsWindow() ? ui::control_Of<wxChoice>(GetDlgItem(kEvents)) : nullptr;
}

// The order matters: the tree and the pane are hosted before the layout looks for their windows,
// and the pane must exist before fill_Events shows the first event in it.
bool CEditEventListDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kEditEventListIcon, kEditEventListIconAway);
        button->set_Menu(win::this_Module(), kMenu, hwnd());
    }
    ComPtr<IUnknown> context;
    get_Context(&context);
    host_Dialog(*this, kTypeTree, kTypeTreeKind, context.Get());
    host_Dialog(*this, kEventPane, dialogkind::kEventPane, context.Get());
    OnInit_Ids({kTypeTree, kEventPane, 0});
    translate_Dialog(static_cast<int>(kEditEventListTemplate));
    ComPtr<IEventTypeMap> map;
    list_->get_TypeMap(&map);
    std::u16string caption = tavdlgx::string_Of(map.Get());
    // The type map names the dialog first, then the list; when both give an empty text, the title
    // set before stays.
    if (caption.empty()) caption = tavdlgx::string_Of(list_.Get());
    if (!caption.empty()) wx()->SetLabel(ui::to_Wx(caption));
    // The type tree takes 30 percent of the width at the top right; the event pane fills the rest.
    wx()->SetSizer(nullptr);
    const ui::Pane choice = ui::vpane(2)
                            << ui::item(kEventsLabel)
                            << (ui::hpane(4) << ui::item(kMenuButton) << ui::item(kEvents, ui::grow_h));
    const ui::Pane buttons = ui::hpane(7) << ui::item_growing() << ui::item(IDOK) << ui::item(IDCANCEL);
    wxWindow* tree = ui::window_Of(GetDlgItem(kTypeTree));
    wxWindow* pane = ui::window_Of(GetDlgItem(kEventPane));
    wxSizer* left = choice.make(wx());
    wxSizer* bottom = buttons.make(wx());
    // The new layout is installed only when all four parts exist, since the sizer set before was
    // already dropped above.
    if (left && bottom && tree && pane) {
        auto* top = new wxBoxSizer(wxHORIZONTAL);
        // The proportions 7 and 3 divide the row: at a width of 1000 the left part gets 700, of
        // which 7 are its right border, and the tree gets 300, as long as the minimum sizes allow
        // it.
        top->Add(left, 7, wxEXPAND | wxRIGHT, 7);
        top->Add(tree, 3, wxEXPAND);
        auto* root = new wxBoxSizer(wxVERTICAL);
        root->Add(top, 0, wxEXPAND | wxALL, 7);
        // The only row with a vertical proportion, so the pane takes all the height gained when
        // the dialog grows.
        root->Add(pane, 1, wxEXPAND | wxLEFT | wxRIGHT, 7);
        root->Add(bottom, 0, wxEXPAND | wxALL, 7);
        wx()->SetSizer(root, true);
        root->SetSizeHints(wx());
    }
    OnSizeInit();
    ComPtr<IEditDialog> types;
    // A tree that is missing or refuses the type map is only logged; the dialog still opens and
    // its events can be edited.
    if (FAILED(query_Control(GetDlgItem(kTypeTree), com::iid_of<IEditDialog>, com::void_pp(&types))) ||
        !types || FAILED(types->set_Objects(map.Get(), owner_.Get())))
        log_EditFailure("CEditEventListDlg::OnInitDialog", E_FAIL);
    if (wxChoice* box = events_Box()) {
        // wxWidgets sends this event for a choice of the user and not for SetSelection, so
        // fill_Events, show_Event and on_Selection can set the selection without starting the
        // validation again.
        box->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { on_Selection(); });
        box->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
            // With the focus in the box, listeners are told of the whole list; show_Event reports
            // the single event in the same way. Skip lets the control do its own focus handling
            // afterwards.
            busy_Notify()->set_Progress(static_cast<IEventList*>(&listFace_),
                                        reinterpret_cast<LONG_PTR>(list_.Get()));
            ShowHint(kMenuButton, get_ClassKey().c_str());
            event.Skip();
        });
    }
    fill_Events();
    ComPtr<IUnknown> familyTree;
    // Changes reported by the tree object arrive at changes_, which refills the box. OnDestroy
    // cuts this connection.
    if (SUCCEEDED(common::CreateAdviseList(&connector_)) && SUCCEEDED(get_Tree(&familyTree)) && familyTree)
        connector_->advise(familyTree.Get(), static_cast<IChangeEvents*>(&changes_),
                           com::iid_of<IChangeEvents>);
    register_DragDrop(true);
    // Disabled after the first event was shown, so a set_Modified report made while the pane was
    // being filled does not leave the button enabled.
    if (wxWindow* apply = ui::window_Of(GetDlgItem(kApply))) apply->Enable(false);
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A context menu opened from the keyboard carries no position; the menu then opens at the
        // mouse pointer.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kMenu, &point);
    });
    add_Commands();
    return true;
}

void CEditEventListDlg::add_Commands() {
    ui::CommandMap& map = commands();
    map.on(kNew, [this] {
        ComPtr<IEventTypeMap> types;
        ComPtr<IEventType> chosen;
        ComPtr<IUnknown> context;
        get_Context(&context);
        if (SUCCEEDED(list_->get_TypeMap(&types)) &&
            SUCCEEDED(choose_EventType(types.Get(), owner_.Get(), context.Get(), hwnd(), &chosen)))
            add_EventOfType(chosen.Get());
    });
    map.on(kEdit, [] {});
    map.on(kDelete, [this] {
        ComPtr<IEventType> type;
        // Goes through the face and not straight to list_, because the face releases the events
        // held by the dialog first. The local type pointer keeps the type alive while events_ is
        // emptied.
        if (IEvent* event = selected_Event(); event && SUCCEEDED(event->get_Type(&type)))
            listFace_.remove_Event(type.Get());
    });
    map.on(kValidate, [this] { check_Input(kEvents, kListValidText); });
    map.on(kPaste, [this] { paste_Type(nullptr); });
    map.on(kApply, [this] {
        if (const HRESULT hr = apply_Self(); FAILED(hr)) log_EditFailure("CEditEventListDlg::OnApply", hr);
    });
    map.on_update(kNew, [this](ui::CmdUI& ui) { ui.Enable(list_ != nullptr); });
    map.on_update(kValidate, [this](ui::CmdUI& ui) { ui.Enable(list_ != nullptr); });
    map.on_update(kEdit, [this](ui::CmdUI& ui) { ui.Enable(selected_Event() != nullptr); });
    map.on_update(kDelete, [this](ui::CmdUI& ui) {
        ComPtr<IEventType> type;
        IEvent* event = selected_Event();
        // is_Standard answers with an HRESULT: only S_OK marks a standard type and blocks
        // deleting, while S_FALSE and failure codes leave the command enabled.
        ui.Enable(event && SUCCEEDED(event->get_Type(&type)) && type && type->is_Standard() != S_OK);
    });
    map.on_update(kPaste, [](ui::CmdUI& ui) { ui.Enable(offers_TypeTag(nullptr)); });
}

void CEditEventListDlg::OnOK() {
    if (FAILED(apply_Self())) return;
    EndDialog(IDOK);
}

void CEditEventListDlg::OnDestroy() {
    // The connection points to changes_, a member of this dialog. It is cut before the base tears
    // the dialog down, so that no change refills a box that is going away.
    if (connector_) connector_->clear();
    connector_ = nullptr;
    CEditDlg::OnDestroy();
}

bool CEditEventListDlg::PreTranslateMessage(ui::KeyMsg& key) {
    return translate_Keys(key) || CEditDlg::PreTranslateMessage(key);
}

// The pointer is borrowed from events_ and is only backed by it until the array is cleared or
// refilled; a caller that needs it longer must take its own reference. No window, no selection and
// an index beyond the array all give null.
IEvent* CEditEventListDlg::selected_Event() {
    wxChoice* box = events_Box();
    const int index = box ? box->GetSelection() : wxNOT_FOUND;
    return index >= 0 && static_cast<std::size_t>(index) < events_.size() ? events_[index].Get() : nullptr;
}

// Rebuilds the box and events_ and tries to stay on the event type selected before. If that type
// is still there, only the selection is restored and the pane keeps what it shows; otherwise an
// event near the old place is shown. A given place replaces the box's own index, for a caller that
// has already cleared the box.
void CEditEventListDlg::fill_Events(int place) {
    wxChoice* box = events_Box();
    if (!box) return;
    wxWindowUpdateLocker frozen(box);
    ComPtr<IEventType> kept;
    // The type and the index must be read before Clear, which drops the selection.
    if (IEvent* event = selected_Event()) event->get_Type(&kept);
    const int keptIndex = place != wxNOT_FOUND ? place : box->GetSelection();
    box->Clear();
    EventArray fresh;
    ComPtr<IEnumEvents> all;
    // If the enumeration fails, the fresh array stays empty, and so does the box.
    if (SUCCEEDED(list_->enum_Events(&all)))
        collect_AcceptedEvents(all.Get(), std::back_inserter(fresh), [](IEvent*) { return true; });
    events_ = std::move(fresh);
    int selected = wxNOT_FOUND;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        box->Append(ui::to_Wx(event_DisplayName(events_[i].Get())));
        ComPtr<IEventType> type;
        // Types are compared rather than events, so the selection survives when the list hands out
        // new event objects.
        if (kept && SUCCEEDED(events_[i]->get_Type(&type)) && com::is_SameObject(type.Get(), kept.Get()))
            selected = static_cast<int>(i);
    }
    if (selected != wxNOT_FOUND) {
        box->SetSelection(selected);
        return;
    }
    if (events_.empty()) return;
    const int last = static_cast<int>(events_.size()) - 1;
    // The old index is held within the new array: if the last of three events (index 2) is gone,
    // last is 1 and event 1 is shown. With nothing selected before, the index is -1 and the first
    // event is shown.
    const int index = keptIndex < 0 ? 0 : std::min(keptIndex, last);
    show_Event(events_[static_cast<std::size_t>(index)].Get());
}

// Selects the event's entry in the box and gives the event to the pane. An event that matches no
// entry leaves the selection alone but still goes to the pane. Null clears the selection and gives
// E_INVALIDARG without touching the pane.
HRESULT CEditEventListDlg::show_Event(IEvent* event) {
    wxChoice* box = events_Box();
    if (!event) {
        if (box) box->SetSelection(wxNOT_FOUND);
        return E_INVALIDARG;
    }
    // The same object, else the entry of the same type: a list may hand out a new face for its event.
    int found = wxNOT_FOUND;
    for (std::size_t i = 0; i < events_.size() && found == wxNOT_FOUND; ++i)
        if (com::is_SameObject(events_[i].Get(), event)) found = static_cast<int>(i);
    const std::u16string tag = tag_Of(event);
    for (std::size_t i = 0; i < events_.size() && found == wxNOT_FOUND; ++i)
        if (text::equals_NoCase(tag_Of(events_[i].Get()), tag)) found = static_cast<int>(i);
    if (found != wxNOT_FOUND) {
        if (box) box->SetSelection(found);
        // Remembered for on_Selection, which puts the box back to this index when the shown event
        // may not be left.
        shownIndex_ = found;
    }
    busy_Notify()->set_Progress(event, reinterpret_cast<LONG_PTR>(get_OtherPtr()));
    ComPtr<IEditDialog> pane;
    HRESULT hr = query_Control(GetDlgItem(kEventPane), com::iid_of<IEditDialog>, com::void_pp(&pane));
    // Success without a pointer is turned into a failure, so the call below never runs on null.
    if (SUCCEEDED(hr) && !pane) hr = E_NOINTERFACE;
    return FAILED(hr) ? hr : pane->set_Objects(event, owner_.Get());
}

// When this runs, the box already stands on the new entry while the pane still holds the old
// event. If index 0 is shown, the user picks 2 and the check gives anything but S_OK, even
// S_FALSE, the box returns to 0 and the pane keeps its input.
void CEditEventListDlg::on_Selection() {
    wxChoice* box = events_Box();
    IEvent* chosen = selected_Event();
    // The user stays on the shown event while it does not pass or cannot be applied.
    if (validate_All() != S_OK || FAILED(apply_Self())) {
        if (box) box->SetSelection(shownIndex_);
        return;
    }
    show_Event(chosen);
}

// The given type may belong to another map, so only its tag is used to find the type in the list's
// own map, and the event is fetched with that one.
HRESULT CEditEventListDlg::add_EventOfType(IEventType* type) {
    if (!type) return E_INVALIDARG;
    ComPtr<IEventTypeMap> map;
    HRESULT hr = list_->get_TypeMap(&map);
    if (FAILED(hr)) return hr;
    if (!map) return E_FAIL;
    const char16_t* tag = nullptr;
    if (FAILED(hr = type->get_Definition(&tag, nullptr, nullptr, nullptr))) return hr;
    ComPtr<IEventType> own;
    if (FAILED(hr = map->get_EventType(tag, &own))) return hr;
    ComPtr<IEvent> event;
    if (FAILED(hr = list_->get_Event(own.Get(), &event))) return hr;
    // The box is refilled first, so that show_Event can find the entry of an event that has just
    // joined the list.
    fill_Events();
    return show_Event(event.Get());
}

// Shared by the paste command, which passes null, and by Drop. Data without a type tag gives
// E_FAIL, and a tag the map cannot resolve gives the map's own error.
HRESULT CEditEventListDlg::paste_Type(IDataObject* data) {
    const std::optional<std::u16string> tag = read_TypeTag(data);
    if (!tag) return E_FAIL;
    ComPtr<IEventTypeMap> map;
    ComPtr<IEventType> type;
    HRESULT hr = list_->get_TypeMap(&map);
    if (FAILED(hr) || !map) return FAILED(hr) ? hr : E_FAIL;
    if (FAILED(hr = map->get_EventType(tag->c_str(), &type))) return hr;
    return add_EventOfType(type.Get());
}

// The event the pane names as its selection, to be compared with the list's events. pane_Face
// instead asks the pane itself for IEvent. Both give null without a window or when the pane does
// not answer.
ComPtr<IEvent> CEditEventListDlg::pane_Event() {
    ComPtr<ISelection> pane;
    ComPtr<IEvent> event;
    if (IsWindow() &&
        SUCCEEDED(query_Control(GetDlgItem(kEventPane), com::iid_of<ISelection>, com::void_pp(&pane))) &&
        pane)
        pane->get_Selected(IID_PPV_ARGS(&event));
    return event;
}

ComPtr<IEvent> CEditEventListDlg::pane_Face() {
    ComPtr<IEvent> face;
    if (IsWindow()) query_Control(GetDlgItem(kEventPane), com::iid_of<IEvent>, com::void_pp(&face));
    return face;
}

bool CEditEventListDlg::Configure(HWND owner, IUnknown* other, LONG_PTR context) {
    // Passes the face, so the configured object reads the shown event through the pane as well.
    return SUCCEEDED(ConfigureObjectW(com::iid_of<IEventList>, static_cast<IEventList*>(&listFace_), other,
                                      context, owner));
}

// Checks the dialog's own list face and so includes input not yet applied. The report is optional:
// if it is null or offers no IValidationResults, the checker gets null for it.
HRESULT CEditEventListDlg::Validate(IUnknown* report, LONG* flags) {
    ComPtr<IUnknown> made;
    HRESULT hr = create_Object(com::iid_of<IDataChecker>, &made);
    if (FAILED(hr)) return hr;
    ComPtr<IDataChecker> checker;
    if (!made || FAILED(hr = made.As(&checker))) return FAILED(hr) ? hr : E_NOINTERFACE;
    ComPtr<IValidationResults> results;
    if (report) report->QueryInterface(IID_PPV_ARGS(&results));
    return checker->check_EventCollection(static_cast<IEventList*>(&listFace_), flags, results.Get());
}

HRESULT CEditEventListDlg::set_Modified(BOOL flag, IUnknown* reporter, LONG_PTR arg) {
    // The window test lets a report that comes while no window exists skip the button and still
    // reach the base.
    if (wxWindow* apply = IsWindow() ? ui::window_Of(GetDlgItem(kApply)) : nullptr)
        apply->Enable(flag != FALSE);
    return CEditDlg::set_Modified(flag, reporter, arg);
}

HRESULT CEditEventListDlg::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    *effect = offers_TypeTag(data) ? DROPEFFECT_LINK : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT CEditEventListDlg::DragOver(DWORD, POINTL, DWORD*) {
    return S_OK;
}

HRESULT CEditEventListDlg::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    const HRESULT hr = paste_Type(data);
    // The outcome of a drop travels in the effect: a paste that failed gives DROPEFFECT_NONE,
    // while the method itself still returns S_OK.
    if (effect) *effect = SUCCEEDED(hr) ? DROPEFFECT_LINK : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT CEditEventListDlg::Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    ComPtr<IEventList> list;
    ComPtr<IFeatureHolder> owner;
    // Either argument may supply the list or the owner, in any combination. Attach takes over the
    // returned reference without adding another. Both are required, and one that is missing ends
    // the call before a dialog is built.
    list.Attach(static_cast<IEventList*>(query_ObjectOrOther(com::iid_of<IEventList>, object, other)));
    owner.Attach(
        static_cast<IFeatureHolder*>(query_ObjectOrOther(com::iid_of<IFeatureHolder>, object, other)));
    if (!list || !owner) return E_INVALIDARG;
    CEditEventListDlg dialog(list.Get(), owner.Get(), context, parent);
    return dialog.DoModal() == IDOK ? S_OK : E_FAIL;
}

// ---- the dialog's event list

HRESULT CEditEventListDlg::CEventListFace::enum_Events(IEnumEvents** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IEnumEvents> all;
    const HRESULT hr = owner_->list_->enum_Events(&all);
    if (FAILED(hr)) return hr;
    EventArray events;
    collect_AcceptedEvents(all.Get(), std::back_inserter(events), [](IEvent*) { return true; });
    // The shown event as the pane sees it, with what the user typed.
    const ComPtr<IEvent> shown = owner_->pane_Event();
    const ComPtr<IEvent> face = shown ? owner_->pane_Face() : nullptr;
    std::vector<IEvent*> items;
    // With the events A, B and C and B in the pane, the enumerator is built from A, the pane's
    // face and C. The raw pointers are backed by events and face until it has been created.
    for (const auto& event : events)
        items.push_back(face && com::is_SameObject(event.Get(), shown.Get()) ? face.Get() : event.Get());
    return com::create_Enumerator<IEnumEvents>(items, out);
}

HRESULT CEditEventListDlg::CEventListFace::get_TypeMap(IEventTypeMap** map) {
    return owner_->list_->get_TypeMap(map);
}

HRESULT CEditEventListDlg::CEventListFace::remove_Event(IEventType* type) {
    // The list frees a removed event's data under the event objects handed out: nothing here may hold one.
    wxChoice* box = owner_->events_Box();
    // Read before the box is cleared. As events_ is emptied too, fill_Events finds no type to keep
    // and goes by this index: the event that moved up into the gap is shown, or the last one.
    const int index = box ? box->GetSelection() : wxNOT_FOUND;
    if (box) box->Clear();
    owner_->events_.clear();
    ComPtr<IEditDialog> pane;
    if (owner_->IsWindow() &&
        SUCCEEDED(owner_->query_Control(owner_->GetDlgItem(kEventPane), com::iid_of<IEditDialog>,
                                        com::void_pp(&pane))) &&
        pane)
        (void)pane->set_Objects(nullptr, nullptr);  // even a pane that refuses lets its event go
    const HRESULT hr = owner_->list_->remove_Event(type);
    owner_->fill_Events(index);
    owner_->mark_Modified(true);
    notify_EventChange(*owner_, EventChange::Removed, owner_->list_.Get());
    return hr;
}

HRESULT CEditEventListDlg::CEventListFace::get_EventByTag(const char16_t* tag, IEvent** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    const ComPtr<IEvent> shown = owner_->pane_Event();
    // Only the tag of the event in the pane leads to the pane's face, in any case of letters.
    // Other tags, and a null one, are left to the list.
    if (shown && tag && text::equals_NoCase(tag_Of(shown.Get()), text::view(tag)))
        if (ComPtr<IEvent> face = owner_->pane_Face()) {
            *out = face.Detach();
            return S_OK;
        }
    return owner_->list_->get_EventByTag(tag, out);
}

// Unlike query_Face, this hands out the stored objects: the list's own event and list_ itself,
// without the pane's unapplied input. Copying into a ComPtr and detaching it gives the caller a
// reference of its own.
HRESULT CEditEventListDlg::CSelectionFace::get_Selected(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (iid == com::iid_of<IEvent>) {
        IEvent* event = owner_->selected_Event();
        if (!event) return E_FAIL;
        *out = ComPtr<IEvent>(event).Detach();
        return S_OK;
    }
    if (iid == com::iid_of<IEventList>) {
        *out = ComPtr<IEventList>(owner_->list_).Detach();
        return S_OK;
    }
    return E_NOINTERFACE;
}

HRESULT CEditEventListDlg::CChangeFace::OnItemChanged(IUnknown*, LONG_PTR) {
    // A full refill also renews the display texts; the selection stays as long as its type is
    // still in the list.
    owner_->fill_Events();
    return S_OK;
}

HRESULT CEditEventListDlg::CChangeFace::OnItemRemoved(IUnknown*) {
    owner_->mark_Modified(true);
    // If the removed event was the selected one, its type is no longer found and the refill shows
    // a neighbour.
    owner_->fill_Events();
    return S_OK;
}
