// The event sheet over kennedy.ged: the tab manager with the event pane (kind 6) on every page, the pane's
// own sub-dialogs stood in for.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include <wx/bmpcbox.h>
#include <wx/frame.h>
#include <wx/notebook.h>

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/eventpage/CEventListDlg.h"
#include "TavDlgX/eventpage/EventPage.h"
#include "TavDlgX/events/CEventDlg.h"
#include "TavDlgX/events/EventSelection.h"
#include "TavDlgX/host/CEditGenericDlg.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/IBusyEvents.h"
#include "model/IChangeEvents.h"
#include "model/IChildState.h"
#include "model/IDocumentFile.h"
#include "model/IEnumEvents.h"
#include "model/IEvent.h"
#include "model/IEventList.h"
#include "model/IEventType.h"
#include "model/IEventTypeMap.h"
#include "model/IFamilyTree.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "platform/com/ComObject.h"
#include "platform/com/ListenerRelays.h"
#include "platform/resources/dialogs.h"
#include "platform/text/text.h"
#include "platform/ui/Balloon.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/module.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

constexpr int kStubTemplate = 7791;
constexpr ui::Item kStubItems[] = {
    {1001, ui::Ctl::Static, u"", {0, 0, 40, 10}},
};
constexpr ui::DialogTemplate kStub{kStubTemplate, {40, 10}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                   kStubItems};
RES_DIALOG(kStub);

std::vector<int> applied;  // the order in which stand-in panes applied
HRESULT failingApply = S_OK;

// Stands in for a sub-dialog of the event pane, or for the pane itself in the apply tests.
class CStubDlg : public CEditDlg {
public:
    explicit CStubDlg(IUnknown* context) : CEditDlg(kStubTemplate, context, nullptr), serial_(++made_) {}
    const char16_t* get_ClassKeyText() const override { return u"EventPageStub"; }
    bool Create(UINT, HWND parent) override { return CEditDlg::Create(kStubTemplate, parent); }
    bool OnInitDialog() override {
        CEditDlg::OnInitDialog();
        OnInit({});
        return true;
    }
    HRESULT apply_All(IUnknown*) override {
        applied.push_back(serial_);
        return serial_ == 2 ? failingApply : S_OK;
    }
    using CEditDlg::apply_All;
    static inline int made_ = 0;

private:
    int serial_;
};

// Records what reaches a listener of the sheet.
class CSheetListener final : public com::ComObject<IBusyEvents, IChildState> {
public:
    HRESULT begin_Busy(const char16_t*) override {
        ++begun;
        return S_OK;
    }
    HRESULT end_Busy() override {
        ++ended;
        return S_OK;
    }
    HRESULT set_Progress(IUnknown* object, LONG_PTR context) override {
        progress.emplace_back(object, context);
        return S_OK;
    }
    HRESULT set_Modified(BOOL flag, IUnknown* reporter, LONG_PTR) override {
        modified.emplace_back(flag, reporter);
        return S_OK;
    }
    HRESULT set_Valid(BOOL flag, IUnknown*, LONG_PTR) override {
        valid.push_back(flag);
        return S_OK;
    }
    int begun = 0, ended = 0;
    std::vector<std::pair<IUnknown*, LONG_PTR>> progress;
    std::vector<std::pair<BOOL, IUnknown*>> modified;
    std::vector<BOOL> valid;
};

ComPtr<IFamilyTree> open_Kennedy() {
    const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    ComPtr<IFamilyTree> tree;
    if (!std::filesystem::exists(file) || FAILED(CreateFamilyTreeW(&tree))) return nullptr;
    ComPtr<IDocumentFile> document;
    if (FAILED(tree.As(&document)) || FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr)))
        return nullptr;
    return tree;
}

std::u16string label_Of(IEvent* event) {
    ComPtr<IEventType> type;
    const char16_t* text = nullptr;
    if (event && SUCCEEDED(event->get_Type(&type)) && type) type->get_DisplayText(&text);
    return std::u16string(text::view(text));
}

class EventPage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        entered_ = dlgxtest::enter_Library();
        tree_ = open_Kennedy().Detach();
        tavdlgx::set_FirstSplash([](unsigned) { return S_OK; });
    }
    static void TearDownTestSuite() {
        tavdlgx::set_FirstSplash(nullptr);
        if (tree_) tree_->Release();
        tree_ = nullptr;
        if (entered_) ui::ModuleApp::exit_All();
    }
    void SetUp() override {
        if (!tree_) GTEST_SKIP() << "no kennedy.ged";
        for (int kind : {CEventDlg::kDateKind, CEventDlg::kPlaceKind, CEventDlg::kImagesKind,
                         CEventDlg::kNoteKind, CEventDlg::kSourcesKind})
            old_[kind] = tavdlgx::set_KindFactory(
                kind, [](IUnknown* context) { return std::make_unique<CStubDlg>(context); });
        applied.clear();
        failingApply = S_OK;
        frame_ = new wxFrame(nullptr, wxID_ANY, "event sheet", wxPoint(20, 20), wxSize(860, 520));
        frame_->Show();
    }
    void TearDown() override {
        manager_ = nullptr;
        if (frame_) frame_->Destroy();
        ui::testing::pump();
        for (auto& [kind, factory] : old_)
            tavdlgx::set_KindFactory(kind, std::move(factory));
        old_.clear();
    }

    // The events of the first person with at least three events of different types.
    std::vector<ComPtr<IEvent>> person_Events(ComPtr<IUnknown>* owner) {
        ComPtr<IPersonManager> persons;
        ComPtr<IObjectCollection> all;
        LONG count = 0;
        if (FAILED(tree_->QueryInterface(IID_PPV_ARGS(&persons))) || FAILED(persons->get_Persons(&all)))
            return {};
        all->get_Count(&count);
        for (LONG index = 1; index <= count; ++index) {
            ComPtr<IUnknown> item;
            ComPtr<IPerson> person;
            ComPtr<IEventList> list;
            ComPtr<IEnumEvents> walk;
            if (FAILED(all->get_Item(index, &item)) || FAILED(item.As(&person)) ||
                FAILED(person->get_Events(&list)) || FAILED(list->enum_Events(&walk)) || !walk)
                continue;
            std::vector<ComPtr<IEvent>> events;
            IEvent* event = nullptr;
            ULONG fetched = 0;
            while (walk->Next(1, &event, &fetched) == S_OK && fetched == 1) {
                ComPtr<IEvent> held;
                held.Attach(event);
                bool seen = false;
                for (const auto& other : events)
                    seen = seen || tag_Of(other.Get()) == tag_Of(held.Get());
                if (!seen) events.push_back(held);
            }
            if (events.size() >= 3) {
                if (owner) *owner = item;
                return events;
            }
        }
        return {};
    }
    CTabManager& make_Manager() {
        CTabManager* made = nullptr;
        EXPECT_EQ(create_TabManager(nullptr, ui::hwnd_Of(frame_), &made), S_OK);
        manager_.Attach(made);
        manager_->sheet().book()->SetSize(frame_->GetClientSize());
        ui::testing::pump();
        return *manager_;
    }

    // The event list of the first person with events of built-in and of user-defined types, else the first.
    ComPtr<IEventList> mixed_List(ComPtr<IUnknown>* owner) {
        ComPtr<IPersonManager> persons;
        ComPtr<IObjectCollection> all;
        LONG count = 0;
        if (FAILED(tree_->QueryInterface(IID_PPV_ARGS(&persons))) || FAILED(persons->get_Persons(&all)))
            return {};
        all->get_Count(&count);
        ComPtr<IEventList> first;
        for (LONG index = 1; index <= count; ++index) {
            ComPtr<IUnknown> item;
            ComPtr<IPerson> person;
            ComPtr<IEventList> list;
            if (FAILED(all->get_Item(index, &item)) || FAILED(item.As(&person)) ||
                FAILED(person->get_Events(&list)))
                continue;
            if (!first) {
                first = list;
                if (owner) *owner = item;
            }
            if (count_Types(list.Get()).second > 0) {
                if (owner) *owner = item;
                return list;
            }
        }
        return first;
    }
    // Each event of the list with whether its type is a built-in one (an event without a type counts as the
    // user's own).
    template <class Visit>
    static void each_Event(IEventList* list, Visit visit) {
        ComPtr<IEnumEvents> walk;
        if (!list || FAILED(list->enum_Events(&walk)) || !walk) return;
        IEvent* event = nullptr;
        ULONG fetched = 0;
        while (walk->Next(1, &event, &fetched) == S_OK && fetched == 1) {
            ComPtr<IEvent> held;
            held.Attach(event);
            ComPtr<IEventType> type;
            visit(held, SUCCEEDED(held->get_Type(&type)) && type && type->is_Standard() == S_OK);
        }
    }
    // The events of the list of built-in and of user-defined types.
    static std::pair<int, int> count_Types(IEventList* list) {
        std::pair<int, int> counts{0, 0};
        each_Event(list,
                   [&](const ComPtr<IEvent>&, bool builtIn) { ++(builtIn ? counts.first : counts.second); });
        return counts;
    }

    static inline IFamilyTree* tree_ = nullptr;
    static inline bool entered_ = false;
    std::map<int, tavdlgx::DialogFactory> old_;
    wxFrame* frame_ = nullptr;
    ComPtr<CTabManager> manager_;
};

TEST_F(EventPage, TabsFollowTheCountAndAreLabelledAfterTheirEvents) {
    ComPtr<IUnknown> person;
    std::vector<ComPtr<IEvent>> events = person_Events(&person);
    ASSERT_GE(events.size(), 3u);
    CTabManager& manager = make_Manager();
    ui::ChildSheet& sheet = manager.sheet();
    // One tab from the start; the same count changes nothing; growing leaves the last new tab shown.
    EXPECT_EQ(manager.get_TabCount(), 1);
    EXPECT_EQ(manager.set_Count(1), S_OK);
    CTabItem* first = manager.get_Tab(0);
    EXPECT_EQ(manager.set_Count(3), S_OK);
    EXPECT_EQ(manager.get_TabCount(), 3);
    EXPECT_EQ(sheet.get_Count(), 3);
    EXPECT_EQ(manager.get_Tab(0), first);
    EXPECT_EQ(sheet.get_Active(), 2);

    // Each tab gets its event (the tree is the other object, the owner of the feature lists); the pane inside
    // the page shows it, the tab carries the type's text.
    for (int i = 0; i < 3; ++i) {
        IEvent* event = events[static_cast<std::size_t>(i)].Get();
        EXPECT_EQ(manager.set_Event(i, event, tree_), S_OK) << i;
        EXPECT_EQ(sheet.get_TabText(i), label_Of(event)) << i;
        ComPtr<IEvent> shown;
        EXPECT_EQ(manager.get_Tab(i)->get_Event(&shown), S_OK);
        EXPECT_EQ(shown.Get(), event);
        ComPtr<IEvent> pane;
        EXPECT_EQ(manager.get_Tab(i)->get_EventPane(&pane), S_OK) << i;
    }
    EXPECT_EQ(manager.set_Event(3, events[0].Get(), tree_), E_INVALIDARG);
    EXPECT_TRUE(ui::testing::check_Layout(manager.get_Tab(0)->page().wx()));
    ui::testing::screenshot(frame_, "event_sheet");

    // Tags are found without regard to case; a missing or null tag changes nothing.
    std::u16string second = tag_Of(events[1].Get());
    std::u16string lowered = second;
    for (char16_t& c : lowered)
        c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    EXPECT_EQ(manager.select_Tab(lowered.c_str()), S_OK);
    EXPECT_EQ(sheet.get_Active(), 1);
    for (const char16_t* tag : {static_cast<const char16_t*>(nullptr), u"XXXX"}) {
        EXPECT_EQ(manager.select_Tab(tag), E_FAIL);
        EXPECT_EQ(sheet.get_Active(), 1);
    }
    ComPtr<IEvent> found;
    EXPECT_EQ(manager.get_EventByTag(lowered.c_str(), &found), S_OK);
    EXPECT_EQ(found.Get(), events[1].Get());
    ComPtr<IEventType> type;
    events[2]->get_Type(&type);
    EXPECT_EQ(manager.find_Event(type.Get(), &found), S_OK);
    EXPECT_EQ(found.Get(), events[2].Get());
    EXPECT_EQ(manager.find_Event(nullptr, &found), E_INVALIDARG);
    // The sheet as an event list: the tabs' events in tab order.
    ComPtr<IEnumEvents> walk;
    ASSERT_EQ(manager.enum_Events(&walk), S_OK);
    IEvent* fetched[4] = {};
    ULONG count = 0;
    EXPECT_EQ(walk->Next(4, fetched, &count), S_FALSE);
    ASSERT_EQ(count, 3u);
    for (ULONG i = 0; i < count; ++i) {
        EXPECT_EQ(fetched[i], events[i].Get()) << i;
        fetched[i]->Release();
    }

    // The pane of the shown tab is the selection.
    ComPtr<IEditDialog> selected;
    EXPECT_EQ(manager.get_Selected(IID_PPV_ARGS(&selected)), S_OK);
    EXPECT_TRUE(selected);

    // A type already on a tab: that tab is shown only with the flag, its event stays.
    EXPECT_EQ(manager.show_Event(events[0].Get(), tree_, FALSE), S_FALSE);
    EXPECT_EQ(sheet.get_Active(), 1);
    EXPECT_EQ(manager.show_Event(events[0].Get(), tree_, TRUE), S_FALSE);
    EXPECT_EQ(sheet.get_Active(), 0);
    // A new type goes into the last tab.
    EXPECT_EQ(manager.set_Count(2), S_OK);
    EXPECT_EQ(sheet.get_Active(), 1);
    EXPECT_EQ(manager.show_Event(events[2].Get(), tree_, TRUE), S_OK);
    EXPECT_EQ(sheet.get_Active(), 1);
    EXPECT_EQ(manager.get_Tab(1)->get_Event(&found), S_OK);
    EXPECT_EQ(found.Get(), events[2].Get());
    EXPECT_EQ(sheet.get_TabText(1), label_Of(events[2].Get()));

    // Emptied: no tab, nothing to select, nothing to apply (a pane lives only as long as its page).
    selected = nullptr;
    EXPECT_EQ(manager.remove_All(), S_OK);
    EXPECT_EQ(sheet.get_Count(), 0);
    EXPECT_EQ(manager.select_Tab(lowered.c_str()), E_FAIL);
    EXPECT_EQ(manager.show_Event(events[0].Get(), tree_, TRUE), E_FAIL);
    EXPECT_EQ(manager.apply_All(nullptr), S_OK);
    EXPECT_EQ(manager.get_Selected(IID_PPV_ARGS(&selected)), E_INVALIDARG);
}

TEST_F(EventPage, ATabTakesTheOtherObjectsEventWhenTheObjectHasNone) {
    ComPtr<IUnknown> person;
    std::vector<ComPtr<IEvent>> events = person_Events(&person);
    ASSERT_FALSE(events.empty());
    CTabManager& manager = make_Manager();
    // The pane refuses an event as the owner of the feature lists; the tab still shows the other's event.
    manager.assign_Event(0, person.Get(), events[0].Get(), TRUE);
    ComPtr<IEvent> shown;
    EXPECT_EQ(manager.get_Tab(0)->get_Event(&shown), S_OK);
    EXPECT_EQ(shown.Get(), events[0].Get());
    EXPECT_EQ(manager.sheet().get_TabText(0), label_Of(events[0].Get()));
}

TEST_F(EventPage, ApplyWalksTheTabsAndStopsAtTheFirstFailure) {
    old_[6] =
        tavdlgx::set_KindFactory(6, [](IUnknown* context) { return std::make_unique<CStubDlg>(context); });
    CStubDlg::made_ = 0;
    CTabManager& manager = make_Manager();
    ASSERT_EQ(manager.set_Count(3), S_OK);
    ASSERT_EQ(CStubDlg::made_, 3);
    EXPECT_EQ(manager.apply_All(nullptr), S_OK);
    EXPECT_EQ(applied, (std::vector<int>{1, 2, 3}));
    applied.clear();
    failingApply = E_ACCESSDENIED;
    EXPECT_EQ(manager.apply_for_Validation(nullptr), E_ACCESSDENIED);
    EXPECT_EQ(applied, (std::vector<int>{1, 2}));
    // The page applies its pane before it gives its object away.
    EXPECT_EQ(manager.get_Tab(1)->get_Object(IID_IUnknown, nullptr), E_FAIL);
}

// A page that has no window yet keeps its objects and answers with them.
TEST_F(EventPage, APageWithoutWindowKeepsItsObjects) {
    ComPtr<IUnknown> person;
    std::vector<ComPtr<IEvent>> events = person_Events(&person);
    ASSERT_FALSE(events.empty());
    CEventPage page(nullptr);
    EXPECT_EQ(page.set_Objects(events[0].Get(), tree_), S_OK);
    ComPtr<IEvent> kept;
    EXPECT_EQ(page.get_Object(IID_PPV_ARGS(&kept)), S_OK);
    EXPECT_EQ(kept.Get(), events[0].Get());
    EXPECT_EQ(page.is_Modified(), S_FALSE);
    EXPECT_EQ(page.is_Unknown(), S_FALSE);
    // Once made, the pane gets them.
    ASSERT_TRUE(page.Create(kEventPageTemplate, ui::hwnd_Of(frame_)));
    page.wx()->SetSize(frame_->GetClientSize());
    ui::testing::pump();
    EXPECT_EQ(page.get_ShownEvent(), events[0].Get());
    ComPtr<IEvent> pane;
    EXPECT_EQ(page.query_Pane(pane), S_OK);
    EXPECT_TRUE(ui::testing::check_Layout(page.wx()));
    pane = nullptr;  // the pane goes with the page's window
    page.DestroyWindow();
}

TEST_F(EventPage, TheEventListPanelHasATabPerBuiltInEventAndOneForTheOthers) {
    ComPtr<IUnknown> person;
    ComPtr<IEventList> list = mixed_List(&person);
    ASSERT_TRUE(list);
    const auto [builtIn, userDefined] = count_Types(list.Get());
    CEventListDlg panel(nullptr);
    ASSERT_TRUE(panel.Create(kEventListTemplate, ui::hwnd_Of(frame_)));
    panel.wx()->SetSize(frame_->GetClientSize());
    ASSERT_TRUE(panel.tabs());
    // Without a list the panel is empty and its controls are off.
    EXPECT_EQ(panel.set_Objects(nullptr, nullptr), E_INVALIDARG);
    EXPECT_FALSE(panel.events_Box()->IsEnabled());

    EXPECT_EQ(panel.set_Objects(list.Get(), tree_), S_OK);
    ui::testing::pump();
    EXPECT_TRUE(panel.events_Box()->IsEnabled());
    EXPECT_EQ(panel.tabs()->get_TabCount(), builtIn + (userDefined > 0 ? 1 : 0));
    EXPECT_EQ(static_cast<int>(panel.events_Box()->GetCount()), builtIn + userDefined);
    // The first filling shows item 0 and its tab.
    EXPECT_EQ(panel.events_Box()->GetSelection(), 0);
    ComPtr<IEvent> shown;
    ASSERT_EQ(panel.tabs()->get_Selected(IID_PPV_ARGS(&shown)), S_OK);
    EXPECT_EQ(tag_Of(shown.Get()), tag_Of(panel.selected_Event()));
    shown = nullptr;  // the pane's face goes with its page
    EXPECT_TRUE(ui::testing::check_Layout(panel.wx()));
    ui::testing::screenshot(frame_, "event_list_panel");

    // The panel's list: a built-in type cannot be removed; a tag turns the sheet.
    ComPtr<IEventList> face;
    ASSERT_EQ(panel.QueryInterface(IID_PPV_ARGS(&face)), S_OK);
    ComPtr<IEvent> first;
    ASSERT_EQ(panel.tabs()->get_Tab(0)->get_Event(&first), S_OK);
    ComPtr<IEventType> type;
    first->get_Type(&type);
    EXPECT_EQ(face->remove_Event(type.Get()), E_FAIL);
    EXPECT_EQ(face->remove_Event(nullptr), E_FAIL);
    ComPtr<IEvent> byTag;
    const std::u16string tag = tag_Of(first.Get());
    EXPECT_EQ(face->get_EventByTag(tag.c_str(), &byTag), S_OK);
    EXPECT_EQ(face->get_EventByTag(u"XXXX", &byTag), E_FAIL);
    ComPtr<IEventView> view;
    ASSERT_EQ(panel.QueryInterface(IID_PPV_ARGS(&view)), S_OK);
    EXPECT_EQ(view->select_Tab(nullptr), E_INVALIDARG);
    EXPECT_EQ(view->select_Tab(tag.c_str()), S_OK);
    EXPECT_EQ(panel.tabs()->sheet().get_Active(), 0);
    EXPECT_EQ(view->set_Count(2), E_NOTIMPL);
    // The face lists every event once.
    EXPECT_EQ(count_Types(face.Get()), count_Types(list.Get()));
    panel.DestroyWindow();
}

// The display entry opens the panel in the generic host.
TEST_F(EventPage, DisplayingAnEventListShowsThePanel) {
    ComPtr<IUnknown> person;
    ComPtr<IEventList> list = mixed_List(&person);
    ASSERT_TRUE(list);
    int shown = 0;
    ui::testing::ExpectModal<CEditGenericDlg> script([&](CEditGenericDlg& d) {
        ++shown;
        ComPtr<IEventView> panel;
        EXPECT_EQ(
            d.query_Control(d.GetDlgItem(kHostControlId), com::iid_of<IEventView>, com::void_pp(&panel)),
            S_OK);
        EXPECT_TRUE(panel);
        return 2;  // Cancel
    });
    EXPECT_EQ(DisplayObjectW(com::iid_of<IEventList>, list.Get(), tree_, 0, nullptr), E_FAIL);
    EXPECT_EQ(shown, 1);
}

// Busy events and states travel up from the page through its tab item to the manager's listeners (the event
// list pane among them); turning to a tab tells which event it shows.
TEST_F(EventPage, ThePagesBusyEventsAndStatesReachTheManagersListeners) {
    std::vector<ComPtr<IEvent>> events = person_Events(nullptr);
    ASSERT_GE(events.size(), 2u);
    CTabManager& manager = make_Manager();
    ASSERT_EQ(manager.set_Count(2), S_OK);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(manager.set_Event(i, events[static_cast<std::size_t>(i)].Get(), tree_), S_OK);
    auto listener = com::make_object<CSheetListener>();
    ComPtr<common::IAdviseList> connections;
    ASSERT_EQ(common::CreateAdviseList(&connections), S_OK);
    IUnknown* sheet = static_cast<IEventView*>(&manager);
    ASSERT_EQ(connections->advise(sheet, static_cast<IBusyEvents*>(listener.Get()), IID_IBusyEvents), S_OK);
    ASSERT_EQ(connections->advise(sheet, static_cast<IChildState*>(listener.Get()), IID_IChildState), S_OK);

    CEventPage& page = manager.get_Tab(1)->page();
    page.busy_Notify()->begin_Busy(u"busy");
    page.busy_Notify()->end_Busy();
    EXPECT_EQ(listener->begun, 1);
    EXPECT_EQ(listener->ended, 1);
    // The page's states arrive as the page gave them.
    IUnknown* reporter = static_cast<IEditDialog*>(&page);
    page.state_Events()->set_Modified(TRUE, reporter, 7);
    page.state_Events()->set_Valid(FALSE, reporter, 7);
    ASSERT_EQ(listener->modified.size(), 1u);
    EXPECT_TRUE(listener->modified[0].first);
    EXPECT_EQ(listener->modified[0].second, reporter);
    EXPECT_EQ(listener->valid, std::vector<BOOL>{FALSE});

    ASSERT_TRUE(manager.sheet().set_Active(0));
    ASSERT_FALSE(listener->progress.empty());
    EXPECT_TRUE(com::is_SameObject(listener->progress.back().first, events[0].Get()));
    EXPECT_EQ(listener->progress.back().second, reinterpret_cast<LONG_PTR>(static_cast<IUnknown*>(tree_)));

    // A tab that was taken away passes nothing on.
    ComPtr<CTabItem> gone(manager.get_Tab(1));
    ASSERT_EQ(manager.set_Count(1), S_OK);
    gone->begin_Busy(u"gone");
    EXPECT_EQ(listener->begun, 1);
    gone = nullptr;

    // The faces of the manager and of a tab item; the manager ignores changes.
    const IID* managerFaces[] = {&IID_IChangeEvents, &IID_IBusyEvents,  &IID_IChildState,
                                 &IID_IBusyNotify,   &IID_IStateEvents, &IID_IConnectionPointContainer};
    for (const IID* iid : managerFaces) {
        ComPtr<IUnknown> face;
        EXPECT_EQ(manager.QueryInterface(*iid, com::void_pp(&face)), S_OK);
    }
    const IID* tabFaces[] = {&IID_IChangeEvents, &IID_IBusyEvents, &IID_IChildState, &IID_IStateEvents,
                             &IID_IConnectionPointContainer};
    for (const IID* iid : tabFaces) {
        ComPtr<IUnknown> face;
        EXPECT_EQ(manager.get_Tab(0)->QueryInterface(*iid, com::void_pp(&face)), S_OK);
    }
    ComPtr<IChangeEvents> changes;
    ASSERT_EQ(manager.QueryInterface(IID_PPV_ARGS(&changes)), S_OK);
    EXPECT_EQ(changes->OnItemRemoved(events[0].Get()), S_OK);
    EXPECT_EQ(manager.get_TabCount(), 1);
    connections->clear();
}

// A change notification for an event type from its list relabels the tabs of that type only. Built-in
// types keep their texts: the renamed one is a type of the user's own.
TEST_F(EventPage, AChangedEventTypeRelabelsItsTab) {
    ComPtr<IEventList> list = mixed_List(nullptr);
    ASSERT_TRUE(list);
    ComPtr<IEvent> builtIn, own;
    each_Event(list.Get(), [&](const ComPtr<IEvent>& event, bool standard) {
        ComPtr<IEventType> type;
        if (FAILED(event->get_Type(&type)) || !type) return;
        ComPtr<IEvent>& slot = standard ? builtIn : own;
        if (!slot) slot = event;
    });
    ASSERT_TRUE(builtIn);
    ComPtr<IEventType> type;
    ASSERT_EQ(builtIn->get_Type(&type), S_OK);
    ComPtr<IEventTypeMap> map;
    ASSERT_EQ(type->get_Map(&map), S_OK);
    // Without one in the file, a type of the user's own and an event of it on the same person.
    ComPtr<IEventType> made;
    if (!own) {
        ASSERT_EQ(map->find(u"_UMBEN", &made), S_OK);
        ASSERT_EQ(list->get_Event(made.Get(), &own), S_OK);
    }
    ASSERT_TRUE(own);
    type = nullptr;
    ASSERT_EQ(own->get_Type(&type), S_OK);
    EXPECT_NE(type->is_Standard(), S_OK);

    CTabManager& manager = make_Manager();
    ASSERT_EQ(manager.set_Count(2), S_OK);
    ASSERT_EQ(manager.set_Event(0, own.Get(), tree_), S_OK);
    ASSERT_EQ(manager.set_Event(1, builtIn.Get(), tree_), S_OK);
    ui::ChildSheet& sheet = manager.sheet();
    const char16_t *tag = nullptr, *shortLabel = nullptr, *longLabel = nullptr, *description = nullptr;
    ASSERT_EQ(type->get_Definition(&tag, &shortLabel, &longLabel, &description), S_OK);
    const std::u16string kept[] = {std::u16string(text::view(tag)), std::u16string(text::view(shortLabel)),
                                   std::u16string(text::view(longLabel)),
                                   std::u16string(text::view(description))};
    const std::u16string before = sheet.get_TabText(0), second = sheet.get_TabText(1);
    // The type's list tells its listeners of the change, as the tab that shows it is one.
    ComPtr<IEventTypeMap> typeList;
    ASSERT_EQ(type->get_Map(&typeList), S_OK);
    ComPtr<IConnectionPointContainer> source;
    ASSERT_EQ(typeList.As(&source), S_OK);
    const auto changed = [&](IEventType* which) {
        com::relay_Event(source.Get(), &IChangeEvents::OnItemChanged, static_cast<IUnknown*>(which),
                         LONG_PTR{0});
    };

    ASSERT_EQ(type->put_Definition(kept[0].c_str(), u"Umb.", u"Umbenannt", u"Umbenannt"), S_OK);
    EXPECT_EQ(sheet.get_TabText(0), before);  // told nothing yet
    changed(type.Get());
    EXPECT_EQ(sheet.get_TabText(0), u"Umbenannt");
    EXPECT_EQ(sheet.get_TabText(1), second);
    // A change of another type leaves the tab as it is.
    ComPtr<IEventType> other;
    ASSERT_EQ(builtIn->get_Type(&other), S_OK);
    changed(other.Get());
    EXPECT_EQ(sheet.get_TabText(0), u"Umbenannt");

    ASSERT_EQ(type->put_Definition(kept[0].c_str(), kept[1].c_str(), kept[2].c_str(), kept[3].c_str()), S_OK);
    changed(type.Get());
    EXPECT_EQ(sheet.get_TabText(0), before);
    if (made) list->remove_Event(made.Get());
}

// Menu 9036 and its commands: the event's commands need a shown event, help is always there.
TEST_F(EventPage, ThePageMenuWorksOnTheShownEvent) {
    HMENU menu = ui::LoadMenu(win::this_Module(), CEventPage::kMenu);
    ASSERT_TRUE(ui::IsMenu(menu));
    HMENU popup = ui::GetSubMenu(menu, 0);
    const UINT ids[] = {CEventPage::kReset, CEventPage::kValidate, CEventPage::kAttachments, 0, 57670};
    ASSERT_EQ(ui::GetMenuItemCount(popup), static_cast<int>(std::size(ids)));
    for (int i = 0; i < static_cast<int>(std::size(ids)); ++i)
        EXPECT_EQ(ui::GetMenuItemID(popup, i), ids[i]) << i;
    ui::DestroyMenu(menu);

    std::vector<ComPtr<IEvent>> events = person_Events(nullptr);
    ASSERT_FALSE(events.empty());
    // A stand-in pane that finds nothing to complain about.
    old_[6] =
        tavdlgx::set_KindFactory(6, [](IUnknown* context) { return std::make_unique<CStubDlg>(context); });
    CTabManager& manager = make_Manager();
    CEventPage& page = manager.get_Tab(0)->page();
    const UINT eventCommands[] = {CEventPage::kReset, CEventPage::kValidate, CEventPage::kAttachments};
    for (UINT id : eventCommands)
        EXPECT_FALSE(page.query_Command(id, true).enabled) << id;
    EXPECT_TRUE(page.query_Command(57670, true).enabled);
    ASSERT_EQ(manager.set_Event(0, events[0].Get(), tree_), S_OK);
    for (UINT id : eventCommands)
        EXPECT_TRUE(page.query_Command(id, true).enabled) << id;

    {
        ui::Balloon::Recorder balloons;
        EXPECT_TRUE(page.execute_Command(CEventPage::kValidate));
        ASSERT_EQ(balloons.balloons().size(), 1u);
        EXPECT_EQ(balloons.balloons()[0].text, std::u16string(load_String(CEventPage::kValidText)));
        EXPECT_FALSE(balloons.balloons()[0].text.empty());
    }
    int opened = 0;
    {
        ui::testing::ExpectModal<ui::Dialog> attachments([&](ui::Dialog&) {
            ++opened;
            return IDCANCEL;
        });
        EXPECT_TRUE(page.execute_Command(CEventPage::kAttachments));
    }
    EXPECT_EQ(opened, 1);
}

}  // namespace
