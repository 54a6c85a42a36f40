/*
 * Shows a person on one page and carries the edits back. set_Objects takes the person and the tree
 * identity, connects the page to its event sources and lets show_Person fill the hosted dialogs
 * first and the page's own fields last. User changes run through report_Modified, which compares
 * the controls with the person, and apply_All stores what differs. The nested faces let other
 * objects see the page as a person, an event list or a listener; they share the page's state and
 * answer from its controls or hosted dialogs. Much of this needs the window, so the methods test
 * for it.
 */
#include "TavDlgX/namedlg/CPersonNamePage.h"

#include <string>

#include <wx/bmpcbox.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/window.h>

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/dialogs/DialogHelpers.h"
#include "TavDlgX/dialogs/SexList.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/services/ReligionNames.h"
#include "TavDlgX/style/DialogStyle.h"
#include "model/IEvent.h"
#include "model/IEvent2.h"
#include "model/IFamilyManager.h"
#include "model/IFieldEvents.h"
#include "model/IImageEvents.h"
#include "model/IImageManager.h"
#include "model/IItemCollection.h"
#include "model/IName.h"
#include "model/IPerson.h"
#include "model/ITreeClass.h"
#include "model/PersonNotImplemented.h"
#include "platform/com/ListenerRelays.h"
#include "platform/com/MemberFace.h"
#include "platform/com/StaticObject.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

namespace {

constexpr int kNameKind = 4, kPictureKind = 2, kEventsKind = 8;

// The event holds data: a death event answers through its own emptiness test, any other through
// is_Unknown.
bool holds_Data(IEvent* event) {
    if (!event) return false;
    ComPtr<IEvent2> death;
    // Anything but S_OK from is_Empty counts as data, so a failing test reads as a filled event.
    if (SUCCEEDED(event->QueryInterface(IID_PPV_ARGS(&death))) && death) return death->is_Empty() != S_OK;
    return event->is_Unknown() != S_OK;
}

LONG data_Of(wxItemContainer* list, int item) {
    // The client data is the number itself stored in the pointer, not an address, so it must not
    // be followed or freed.
    return static_cast<LONG>(reinterpret_cast<intptr_t>(list->GetClientData(static_cast<unsigned>(item))));
}

// Selects the first item whose data is the value; none when no item has it.
void select_Data(wxItemContainer* list, wxWindow* window, LONG value) {
    if (!list) return;
    int found = wxNOT_FOUND;
    for (unsigned item = 0; item < list->GetCount() && found == wxNOT_FOUND; ++item)
        if (data_Of(list, static_cast<int>(item)) == value) found = static_cast<int>(item);
    // With no match this passes wxNOT_FOUND, which clears the selection; the selected_ methods
    // then read the field as having no value.
    list->SetSelection(found);
    if (window) window->Refresh();
}

}  // namespace

// ---- the faces the page answers beside the base's

class CPersonNamePage::CFaces {
public:
    explicit CFaces(CPersonNamePage* page)
        : persons(page), families(page), link(page), events(page), person(page), childState(page) {}

    // IPersonChangeEvents: a partner link added or removed changes whether the sex may change.
    class CPersonEventsFace final : public com::MemberFace<IPersonEvents> {
    public:
        explicit CPersonEventsFace(CPersonNamePage* page)
            : MemberFace(static_cast<IEditDialog*>(page)), page_(page) {}
        HRESULT OnNewPerson(IUnknown*) override { return S_OK; }
        HRESULT OnPersonChanged(LONG_PTR) override { return S_OK; }
        HRESULT OnPersonsChanged(IUnknown*) override { return S_OK; }
        // The numbers carry interface pointers. They are compared by object identity, because one
        // object may be reached through different interface pointers. The first match ends the
        // loop, so the sex is shown once even if both name the shown person.
        HRESULT OnPartnerReplaced(LONG_PTR first, LONG_PTR second) override {
            IPerson* shown = page_->person_.Get();
            if (!shown) return S_OK;
            for (LONG_PTR object : {first, second})
                if (com::is_SameObject(reinterpret_cast<IUnknown*>(object), shown))
                    return page_->show_Sex(shown);
            return S_OK;
        }

    private:
        CPersonNamePage* page_;
    };

    // Takes the family notifications that connect_Events subscribes to and does nothing with them.
    class CFamilyEventsFace final : public com::MemberFace<IFamilyEvents> {
    public:
        explicit CFamilyEventsFace(CPersonNamePage* page) : MemberFace(static_cast<IEditDialog*>(page)) {}
        HRESULT OnFamilyChanged(IUnknown*) override { return S_OK; }
        HRESULT OnChildrenChanged(IUnknown*, IUnknown*) override { return S_OK; }
    };

    class CStateLinkFace final : public com::MemberFace<IStateSourceLink> {
    public:
        explicit CStateLinkFace(CPersonNamePage* page)
            : MemberFace(static_cast<IEditDialog*>(page)), page_(page) {}
        HRESULT link_StateSource(IStateEvents* source, common::IAdviseList* connections) override {
            return page_->link_StateSource(source, connections);
        }

    private:
        CPersonNamePage* page_;
    };

    // IEventList: each operation goes to the events dialog's list.
    class CEventListFace final : public com::MemberFace<IEventList> {
    public:
        explicit CEventListFace(CPersonNamePage* page)
            : MemberFace(static_cast<IEditDialog*>(page)), page_(page) {}
        HRESULT enum_Events(IEnumEvents** events) override {
            return call([&](IEventList* list) { return list->enum_Events(events); });
        }
        HRESULT get_TypeMap(IEventTypeMap** map) override {
            return call([&](IEventList* list) { return list->get_TypeMap(map); });
        }
        HRESULT get_Event(IEventType* type, IEvent** event) override {
            return call([&](IEventList* list) { return list->get_Event(type, event); });
        }
        HRESULT remove_Event(IEventType* type) override {
            return call([&](IEventList* list) { return list->remove_Event(type); });
        }
        HRESULT get_EventByTag(const char16_t* tag, IEvent** event) override {
            return call([&](IEventList* list) { return list->get_EventByTag(tag, event); });
        }

    private:
        template <class Call>
        HRESULT call(Call operation) {
            // The list is asked for anew on each call and held until the operation returns, so no
            // stale list is kept. Without a window or an events dialog the operation is not run
            // and the lookup's error is returned.
            ComPtr<IEventList> list;
            const HRESULT hr = page_->get_EventList(&list);
            return FAILED(hr) ? hr : operation(list.Get());
        }
        CPersonNamePage* page_;
    };

    // IPerson over the page's controls: the sex, the name, the living flag and the events.
    class CPersonFace final : public PersonNotImplemented<com::MemberFace<IPerson>> {
    public:
        explicit CPersonFace(CPersonNamePage* page)
            : PersonNotImplemented(static_cast<IEditDialog*>(page)), page_(page) {}
        // Reads the choice in the list, applied or not. Without a window or a selection this still
        // succeeds and gives kNoSex.
        HRESULT get_Sex(LONG* sex) override {
            if (!sex) return E_POINTER;
            *sex = page_->selected_Sex();
            return S_OK;
        }
        HRESULT get_Name(IName** out) override {
            if (!out) return E_POINTER;
            *out = nullptr;
            return page_->query_Host(kNameHost, com::iid_of<IName>, com::void_pp(out));
        }
        // The event operation the person dialog passes on: the event of a tag from the events dialog.
        HRESULT get_Event(const char16_t* tag, IEvent** out) override {
            ComPtr<IEventList> list;
            const HRESULT hr = page_->get_EventList(&list);
            return FAILED(hr) ? hr : list->get_EventByTag(tag, out);
        }
        // Moves the selection and leaves the stored person alone until the page is applied.
        // wxWidgets sends no selection event for a change made in code, so the handlers bound in
        // OnInitDialog do not run.
        HRESULT put_Sex(LONG sex) override { return page_->select_SexItem(sex); }
        HRESULT put_Living(BYTE living) override { return page_->check_Living(living != 0); }

    private:
        CPersonNamePage* page_;
    };

    // The listener of the events' child states: every change may have added or emptied a death or burial.
    // It is part of the page and not counted.
    class CChildStateListener final : public com::StaticObject<com::ComObject<IChildState>> {
    public:
        explicit CChildStateListener(CPersonNamePage* page) : page_(page) {}
        // The arguments do not matter: the events list is looked through again on any change of
        // state.
        HRESULT set_Modified(BOOL, IUnknown*, LONG_PTR) override { return page_->recheck_Living(); }
        HRESULT set_Valid(BOOL, IUnknown*, LONG_PTR) override { return page_->recheck_Living(); }

    private:
        CPersonNamePage* page_;
    };

    CPersonEventsFace persons;
    CFamilyEventsFace families;
    CStateLinkFace link;
    CEventListFace events;
    CPersonFace person;
    CChildStateListener childState;
};

// ---- construction

CPersonNamePage::CPersonNamePage(IUnknown* context)
    : CEditDlg(kPersonNameTemplate, context, nullptr), faces_(std::make_unique<CFaces>(this)) {}

CPersonNamePage::~CPersonNamePage() {
    // Covers a page that goes without OnDestroy having run. The body runs before the members are
    // destroyed, so faces_ still exists while the connections are dropped.
    if (connections_) connections_->clear();
    connections_ = nullptr;
}

void* CPersonNamePage::query_Face(REFIID iid) {
    // The base is asked first, so its answer wins for an interface that both know.
    if (void* face = CEditDlg::query_Face(iid)) return face;
    if (iid == com::iid_of<IPersonEvents>) return static_cast<IPersonEvents*>(&faces_->persons);
    if (iid == com::iid_of<IFamilyEvents>) return static_cast<IFamilyEvents*>(&faces_->families);
    if (iid == com::iid_of<IStateSourceLink>) return static_cast<IStateSourceLink*>(&faces_->link);
    if (iid == com::iid_of<IEventList>) return static_cast<IEventList*>(&faces_->events);
    // IParentLink is answered with the IPerson pointer, which needs IPerson to start with
    // IParentLink's methods.
    if (iid == com::iid_of<IPerson> || iid == com::iid_of<IParentLink>)
        return static_cast<IPerson*>(&faces_->person);
    return nullptr;
}

HRESULT CPersonNamePage::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = -1;
    return S_OK;
}

HRESULT CPersonNamePage::query_Host(int control, REFIID iid, void** out) {
    if (!IsWindow()) return E_FAIL;
    const HRESULT hr = query_Control(GetDlgItem(control), iid, out);
    // Success with a null pointer is turned into a failure, so callers may use the pointer after
    // testing the result alone. show_Person relies on this when it calls set_Objects on the hosted
    // dialogs. On failure *out is not read.
    return SUCCEEDED(hr) && !*out ? E_NOINTERFACE : hr;
}

// ---- window

bool CPersonNamePage::OnInitDialog() {
    CEditDlg::OnInitDialog();
    ComPtr<IUnknown> context;
    get_Context(&context);
    // No flag is kept for the name dialog, unlike the other two: show_Person cannot go on without
    // it.
    host_Dialog(*this, kNameHost, kNameKind, context.Get());
    picturesHosted_ = SUCCEEDED(host_Dialog(*this, kPictureHost, kPictureKind, context.Get()));
    eventsHosted_ = SUCCEEDED(host_Dialog(*this, kEventsHost, kEventsKind, context.Get()));
    emphasize_Labels(hwnd(), {kEventsLabel, 0});
    apply_DialogFont(hwnd());
    OnInit_Ids({kNameHost, kPictureHost, kEventsHost, 0});
    fill_SexList();
    if (wxWindow* title = ui::window_Of(GetDlgItem(kTitle))) title->Hide();
    // The hosts grow with the page: each starts from the least its dialog needs, not from where the first
    // placement stretched it.
    for (int host : {kNameHost, kPictureHost, kEventsHost})
        if (wxWindow* window = ui::window_Of(GetDlgItem(host))) window->SetSize(window->GetMinSize());
    // Filled first, so that the layout gives the list the width of its longest name.
    fill_ReligionList();
    // The outer column has a row on top and the events below. In that row the left column stacks
    // the name, the sex and religion pair and the living flag, and the pictures stand to its
    // right.
    ui::apply_Panes(
        wx(),
        ui::vpane(5) << (ui::hpane(5)
                         << (ui::vpane(4)
                             << ui::item(kNameHost, ui::grow)
                             << (ui::hpane(5) << (ui::vpane(2) << ui::item(kSexLabel) << ui::item(kSexList))
                                              << (ui::vpane(2) << ui::item(kReligionLabel)
                                                               << ui::item(kReligionList, ui::grow_h)))
                             << ui::item(kLiving))
                         << ui::item(kPictureHost, ui::grow))
                     << ui::item(kEventsLabel, ui::grow_h) << ui::item(kEventsHost, ui::grow),
        5);
    // The person may have been set before the window was made; person_ then already decides
    // whether the fields start enabled.
    enable_Fields();
    // A new sex is also passed on to the container, while religion and living just update the
    // modified mark.
    Bind(
        wxEVT_COMBOBOX,
        [this](wxCommandEvent&) {
            report_Modified();
            fire_PersonChanged();
        },
        kSexList);
    Bind(
        wxEVT_CHOICE, [this](wxCommandEvent&) { report_Modified(); }, kReligionList);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { report_Modified(); }, kLiving);
    return true;
}

// The leading :: reaches the shared helper; the plain name would find this member instead.
void CPersonNamePage::fill_SexList() {
    ::fill_SexList(ui::control_Of<wxBitmapComboBox>(GetDlgItem(kSexList)));
}

void CPersonNamePage::fill_ReligionList() {
    auto* list = ui::control_Of<wxChoice>(GetDlgItem(kReligionList));
    if (!list) return;
    list->Clear();
    // Items carry 0 to 33. kNoReligion is 34, one past the last, so selecting it finds no item and
    // clears the list, and selected_Religion reads that back as 34 again.
    for (LONG index = 0; index < kReligionCount; ++index)
        list->Append(ui::to_Wx(get_ReligionText(index)),
                     reinterpret_cast<void*>(static_cast<intptr_t>(index)));
}

void CPersonNamePage::OnDestroy() {
    // Dropped before the base's own teardown, so that the sources do not call into a page whose
    // controls are going.
    if (connections_) connections_->clear();
    connections_ = nullptr;
    CEditDlg::OnDestroy();
}

bool CPersonNamePage::PreTranslateMessage(ui::KeyMsg& key) {
    // A key handled here ends the matter; the base sees just the rest.
    if (translate_Keys(key)) return true;
    return CEditDlg::PreTranslateMessage(key);
}

// ---- objects

HRESULT CPersonNamePage::set_Objects(IUnknown* object, IUnknown* other) {
    HRESULT hr = CEditDlg::set_Objects(object, other);
    if (FAILED(hr)) return hr;
    ComPtr<IPerson> person;
    // Attach takes over the reference the query returned instead of adding another.
    person.Attach(static_cast<IPerson*>(query_ObjectOrOther(com::iid_of<IPerson>, object, other)));
    treeId_ = nullptr;
    treeId_.Attach(query_ObjectOrOther(com::iid_of<ITreeClass>, object, other));
    // Before the window exists the base keeps the objects and sets them again once it is made.
    if (hr == S_FALSE) {
        // Connecting and showing wait for the second call, since both need the page's controls.
        person_ = person;
        return hr;
    }
    if (person && treeId_) {
        person_ = person;
        // The result is not used: a person whose events cannot be connected is still shown.
        connect_Events();
        // Must come before show_Person. That call ends up in enable_SexList, which locks the sex
        // list for a person with families; enabling the fields afterwards would unlock it again.
        enable_Fields();
        return show_Person(person.Get());
    }
    // With no person the three _Unchanged tests answer true, so nothing is written, and
    // enable_Fields turns the fields off.
    person_ = nullptr;
    fieldsShown_ = false;
    show_Person(nullptr);
    enable_Fields();
    return E_INVALIDARG;
}

HRESULT CPersonNamePage::show_Person(IPerson* person) {
    if (!person) return E_FAIL;
    person_ = person;
    // Stays false on every early return below. If the pictures dialog refuses the new person, the
    // lists may still show the previous one's values, and the _Unchanged tests then keep apply_All
    // from storing them.
    fieldsShown_ = false;
    ComPtr<IName> name;
    ComPtr<IImageManager> images;
    ComPtr<IEventList> events;
    HRESULT hr = person->get_Name(&name);
    ComPtr<IEditDialog> hosted;
    // Each step runs only if the one before succeeded, and hr keeps the code of the step that
    // failed.
    if (FAILED(hr) || FAILED(hr = query_Host(kNameHost, com::iid_of<IEditDialog>, com::void_pp(&hosted))) ||
        FAILED(hr = hosted->set_Objects(name.Get(), person)))
        return hr;
    // Lets go of the name dialog so that the next query starts with an empty pointer.
    hosted = nullptr;
    // A pane whose dialog this build does not have stays empty; the fields below it are still shown.
    if (FAILED(hr = person->get_Images(&images)) ||
        (picturesHosted_ &&
         (FAILED(hr = query_Host(kPictureHost, com::iid_of<IEditDialog>, com::void_pp(&hosted))) ||
          FAILED(hr = hosted->set_Objects(images.Get(), person)))))
        return hr;
    hosted = nullptr;
    // The events dialog gets the tree identity as its second object, where the other two get the
    // person. treeId_ must therefore be set before this method is called.
    if (FAILED(hr = person->get_Events(&events)) ||
        (eventsHosted_ &&
         (FAILED(hr = query_Host(kEventsHost, com::iid_of<IEditDialog>, com::void_pp(&hosted))) ||
          FAILED(hr = hosted->set_Objects(events.Get(), treeId_.Get())))))
        return hr;
    // Uses the person's own list rather than the hosted dialog's, so it also works when the events
    // pane is empty.
    update_LivingEnable(events.Get());
    if (FAILED(hr = show_Sex(person)) || FAILED(hr = show_Religion(person)) ||
        FAILED(hr = show_Living(person)))
        return hr;
    fieldsShown_ = true;
    return hr;
}

HRESULT CPersonNamePage::connect_Events() {
    // The old connections go first; otherwise a second set_Objects would leave the page listening
    // to the former tree as well.
    if (connections_) connections_->clear();
    connections_ = nullptr;
    HRESULT hr = create_ConnectionList(&connections_);
    if (FAILED(hr) || !connections_) return FAILED(hr) ? hr : E_FAIL;
    IUnknown* other = get_OtherPtr();
    if (!other) return E_FAIL;
    IUnknown* self = static_cast<IEditDialog*>(this);
    // The page is named as listener for two interfaces that query_Face answers with its faces.
    connections_->advise(other, self, com::iid_of<IPersonEvents>);
    connections_->advise(other, self, com::iid_of<IFamilyEvents>);
    return add_ConnectionFromCtrl(connections_.Get(), kPictureHost, other, com::iid_of<IImageEvents>);
}

HRESULT CPersonNamePage::link_StateSource(IStateEvents* source, common::IAdviseList* connections) {
    if (!source || !connections) return E_INVALIDARG;
    // The connection belongs to the caller's list, so clearing connections_ does not end it. The
    // listener lives inside faces_, and the caller's list must let go of it before the page is
    // destroyed.
    return connections->advise(source, static_cast<IChildState*>(&faces_->childState),
                               com::iid_of<IChildState>);
}

HRESULT CPersonNamePage::enable_Fields() {
    // The living flag is left out because update_LivingEnable governs it by the death and burial
    // events.
    return enable_Controls(person_ != nullptr,
                           {kSexLabel, kSexList, kReligionLabel, kReligionList, kEventsLabel, 0});
}

// ---- sex, religion and living

LONG CPersonNamePage::selected_Sex() {
    auto* list = IsWindow() ? ui::control_Of<wxBitmapComboBox>(GetDlgItem(kSexList)) : nullptr;
    const int selected = list ? list->GetSelection() : wxNOT_FOUND;
    // No window, no list and no selection all end in wxNOT_FOUND, so data_Of is reached with a
    // real list and item.
    return selected == wxNOT_FOUND ? kNoSex : data_Of(list, selected);
}

LONG CPersonNamePage::selected_Religion() {
    auto* list = IsWindow() ? ui::control_Of<wxChoice>(GetDlgItem(kReligionList)) : nullptr;
    const int selected = list ? list->GetSelection() : wxNOT_FOUND;
    return selected == wxNOT_FOUND ? kNoReligion : data_Of(list, selected);
}

bool CPersonNamePage::living_Checked() {
    auto* box = IsWindow() ? ui::control_Of<wxCheckBox>(GetDlgItem(kLiving)) : nullptr;
    return box && box->GetValue();
}

HRESULT CPersonNamePage::check_Living(bool checked) {
    auto* box = IsWindow() ? ui::control_Of<wxCheckBox>(GetDlgItem(kLiving)) : nullptr;
    if (!box) return E_FAIL;
    // SetValue sends no checkbox event, so report_Modified does not run from here.
    box->SetValue(checked);
    return S_OK;
}

HRESULT CPersonNamePage::select_SexItem(LONG sex) {
    auto* list = IsWindow() ? ui::control_Of<wxBitmapComboBox>(GetDlgItem(kSexList)) : nullptr;
    if (!list) return E_FAIL;
    // A value without an item clears the selection, and the call still answers S_OK.
    select_Data(list, list, sex);
    return S_OK;
}

HRESULT CPersonNamePage::show_Sex(IPerson* person) {
    LONG sex = kNoSex;
    // Set again on failure, in case the failed call left something in the variable.
    if (!person || FAILED(person->get_Sex(&sex))) sex = kNoSex;
    const HRESULT hr = select_SexItem(sex);
    enable_SexList(person);
    return hr;
}

HRESULT CPersonNamePage::select_ReligionItem(LONG index) {
    auto* list = IsWindow() ? ui::control_Of<wxChoice>(GetDlgItem(kReligionList)) : nullptr;
    if (!list) return E_FAIL;
    select_Data(list, list, index);
    return S_OK;
}

HRESULT CPersonNamePage::show_Religion(IPerson* person) {
    LONG index = kNoReligion;
    // The index starts as kNoReligion, so a null person clears the list.
    if (person) person->get_Religion(&index);
    return select_ReligionItem(index);
}

HRESULT CPersonNamePage::enable_SexList(IPerson* person) {
    bool enable = false;
    ComPtr<IFamilyManager> partners;
    ComPtr<IItemCollection> families;
    LONG count = 0;
    // The list is enabled when the families were counted and there are none. One family gives a
    // count of 1 and locks it, and so does a null person or a failed step, because enable starts
    // as false.
    if (person && SUCCEEDED(person->get_FamilySource(&partners)) && partners &&
        SUCCEEDED(partners->get_Families(&families)) && families && SUCCEEDED(families->get_Count(&count)))
        enable = count == 0;
    wxWindow* list = IsWindow() ? ui::window_Of(GetDlgItem(kSexList)) : nullptr;
    if (!list) return E_FAIL;
    list->Enable(enable);
    return S_OK;
}

HRESULT CPersonNamePage::show_Living(IPerson* person) {
    // is_Living answers through its result code, where S_FALSE is a success too, so it is compared
    // with S_OK rather than tested with SUCCEEDED.
    return check_Living(person && person->is_Living() == S_OK);
}

// Values the page did not show for the person (a hosted dialog failed before them) count as unchanged: the
// page never writes what the user could not see.
bool CPersonNamePage::sex_Unchanged() {
    LONG sex = kNoSex;
    return !person_ || !fieldsShown_ || (SUCCEEDED(person_->get_Sex(&sex)) && sex == selected_Sex());
}

bool CPersonNamePage::religion_Unchanged() {
    LONG index = kNoReligion;
    // A person without a religion compares as 34 with 34 when the list has no selection, and so
    // counts as unchanged.
    return !person_ || !fieldsShown_ ||
           (SUCCEEDED(person_->get_Religion(&index)) && index == selected_Religion());
}

bool CPersonNamePage::living_Unchanged() {
    return !person_ || !fieldsShown_ || living_Checked() == (person_->is_Living() == S_OK);
}

bool CPersonNamePage::update_LivingEnable(IEventList* events) {
    bool found = false;
    for (const char16_t* tag : {u"DEAT", u"BURI"}) {
        ComPtr<IEvent> event;
        // A null list or a missing event counts as no data, which leaves the flag enabled. One
        // filled event is enough, so a death with data spares the look at the burial.
        if (events && SUCCEEDED(events->get_EventByTag(tag, &event)) && holds_Data(event.Get())) {
            found = true;
            break;
        }
    }
    if (wxWindow* box = IsWindow() ? ui::window_Of(GetDlgItem(kLiving)) : nullptr) box->Enable(!found);
    return found;
}

bool CPersonNamePage::update_LivingFromPerson(IPerson* person) {
    ComPtr<IEventList> events;
    // On failure false comes back and the control is left as it was, unlike a list that was
    // searched without a find.
    if (!person || FAILED(person->get_Events(&events))) return false;
    return update_LivingEnable(events.Get());
}

bool CPersonNamePage::update_LivingFromList() {
    // Reads the list held by the events dialog rather than the one asked of the person, so the
    // answer follows that dialog.
    ComPtr<IEventList> events;
    if (FAILED(get_EventList(&events))) return false;
    return update_LivingEnable(events.Get());
}

HRESULT CPersonNamePage::recheck_Living() {
    // Works in one direction: a filled death or burial unticks and locks the box. When the event
    // is emptied the box is unlocked but stays unticked, and ticking it is left to the user.
    if (update_LivingFromList()) return check_Living(false);
    return S_OK;
}

HRESULT CPersonNamePage::report_Modified() {
    // Compares all three fields afresh, so choosing the stored value again takes the page's mark
    // back.
    return mark_Modified(!(sex_Unchanged() && religion_Unchanged() && living_Unchanged()));
}

HRESULT CPersonNamePage::get_EventList(IEventList** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return query_Host(kEventsHost, com::iid_of<IEventList>, com::void_pp(out));
}

HRESULT CPersonNamePage::fire_PersonChanged() {
    ComPtr<IPerson> person;
    // If no person is found the pointer stays null and the event is still sent.
    get_Person(&person);
    return com::relay_Event(get_Container(), &IFieldEvents::changed, static_cast<IUnknown*>(person.Get()));
}

HRESULT CPersonNamePage::get_Person(IPerson** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // This is the holding dialog's IPerson, not person_. Both parents must exist and the upper
    // window must belong to a CEditDlgBase; otherwise the answer is E_FAIL.
    const HWND control = IsWindow() ? ui::GetParent(hwnd()) : nullptr;
    const HWND holder = control ? ui::GetParent(control) : nullptr;
    auto* dialog = holder ? dynamic_cast<CEditDlgBase*>(ui::object_Of(holder)) : nullptr;
    if (!dialog) return E_FAIL;
    return dialog->QueryInterface(IID_PPV_ARGS(out));
}

// ---- edit-dialog operations

HRESULT CPersonNamePage::get_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // These three are answered before apply_All is reached, so asking for them stores nothing.
    if (iid == com::iid_of<IEventList>) return query_Host(kEventsHost, iid, out);
    if (iid == com::iid_of<IName>) return query_Host(kNameHost, iid, out);
    if (iid == com::iid_of<IDisplayImage>) return query_Host(kPictureHost, iid, out);
    // The controls are stored first, so that the person handed out carries what the page shows. If
    // that fails, *out stays null.
    const HRESULT hr = apply_All(nullptr);
    if (FAILED(hr)) return hr;
    if (person_) person_->QueryInterface(iid, out);
    return hr;
}

HRESULT CPersonNamePage::is_Modified() {
    if (!sex_Unchanged() || !religion_Unchanged()) return S_OK;
    return CEditDlg::is_Modified();
}

HRESULT CPersonNamePage::apply_All(IUnknown* report) {
    // The base goes first; if it fails, none of the page's own fields is stored.
    HRESULT hr = CEditDlg::apply_All(report);
    if (SUCCEEDED(hr) && person_) {
        // Every field is stored; the first one the person refuses is what the caller hears of.
        if (!sex_Unchanged()) keep_Failure(hr, person_->put_Sex(selected_Sex()));
        if (!religion_Unchanged()) keep_Failure(hr, person_->put_Religion(selected_Religion()));
        if (!living_Unchanged()) keep_Failure(hr, person_->put_Living(living_Checked() ? 1 : 0));
    }
    // Runs after a failure too. If the sex is stored but the religion refused, the religion still
    // differs from the person's and the page stays marked.
    report_Modified();
    return hr;
}

HRESULT CPersonNamePage::apply_for_Validation(IUnknown* report) {
    if (!person_) return E_INVALIDARG;
    // The sex is stored before the base's validation step runs. Religion and living wait for
    // apply_All.
    if (!sex_Unchanged()) {
        const HRESULT hr = person_->put_Sex(selected_Sex());
        if (FAILED(hr)) return hr;
    }
    return CEditDlg::apply_for_Validation(report);
}

HRESULT CPersonNamePage::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    ComPtr<IStringable> name;
    const HRESULT hr = query_Host(kNameHost, com::iid_of<IStringable>, com::void_pp(&name));
    // The text comes from the name dialog and is not copied here. The reference in name ends on
    // return, so the pointer depends on the hosted dialog living on.
    return FAILED(hr) ? hr : name->get_String(text);
}
