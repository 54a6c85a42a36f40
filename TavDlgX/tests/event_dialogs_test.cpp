// The event dialogs over kennedy.ged: the event pane (kind 6) with stand-ins for the sub-dialogs other
// libraries' parts supply, and its modal frame through the configure entry point.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/treectrl.h>

#include "Panelnub/PanelnubCtrl.h"
#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/dragdrop/ObjectDataSource.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/events/CEditEventDlg.h"
#include "TavDlgX/events/CEditEventListDlg.h"
#include "TavDlgX/events/CEditEventTypeListDlg.h"
#include "TavDlgX/events/CEventDlg.h"
#include "TavDlgX/events/CEventTypeDlg.h"
#include "TavDlgX/events/CEventTypeListDlg.h"
#include "TavDlgX/events/EventSelection.h"
#include "TavDlgX/events/EventTypeData.h"
#include "TavDlgX/events/NewEventType.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/IChangeEvents.h"
#include "model/IDate.h"
#include "model/IDocumentFile.h"
#include "model/IEventList.h"
#include "model/IEventType.h"
#include "model/IEventTypeCollection.h"
#include "model/IEventTypeMap.h"
#include "model/IFamilyTree.h"
#include "model/IFeature.h"
#include "model/IFeatureList.h"
#include "model/IImageManager.h"
#include "model/IMessageNotify.h"
#include "model/INote.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "model/ISourceable.h"
#include "model/IText.h"
#include "platform/com/ComObject.h"
#include "platform/com/clipboard.h"
#include "platform/resources/dialogs.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

using ui::testing::ExpectModal;

constexpr int kSubTemplate = 7781;
constexpr ui::Item kSubItems[] = {
    {1001, ui::Ctl::Static, u"", {0, 0, 40, 10}},
};
constexpr ui::DialogTemplate kSub{kSubTemplate, {40, 10}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8, kSubItems};
RES_DIALOG(kSub);

struct SubCall {
    int kind;
    IUnknown* object;
    IUnknown* other;
};

std::vector<SubCall> subCalls;
int failingKind = -1;
int subApplies = 0;
// What the stand-in of the event type tree (kind 9) has selected, and the text of the place field (kind 0).
ComPtr<IEventType> selectedType;
std::u16string placeText;

// Stands in for a sub-dialog of another part: records what it was given and may refuse it.
class CFakeSub : public CEditDlg {
public:
    CFakeSub(IUnknown* context, int kind) : CEditDlg(kSubTemplate, context, nullptr), kind_(kind) {}
    const char16_t* get_ClassKeyText() const override { return u"FakeEventSub"; }
    void* query_Face(REFIID iid) override {
        if (kind_ == 9 && iid == com::iid_of<ISelection>) return static_cast<ISelection*>(&selection_);
        if (kind_ == 0 && iid == com::iid_of<IText>) return static_cast<IText*>(&text_);
        return CEditDlg::query_Face(iid);
    }
    // The place field's text.
    HRESULT get_String(const char16_t** text) override {
        *text = placeText.c_str();
        return S_OK;
    }
    bool Create(UINT, HWND parent) override { return CEditDlg::Create(kSubTemplate, parent); }
    bool OnInitDialog() override {
        CEditDlg::OnInitDialog();
        OnInit({});
        return true;
    }
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override {
        // Calls that come before the dialog is initialised go to the base unrecorded, so subCalls
        // holds just what arrives at a dialog that is up.
        if (!is_Initialised()) return CEditDlg::set_Objects(object, other);
        // Recorded before the refusal below, so a refused call still counts. With failingKind 42
        // the refused note is the last entry in the list.
        subCalls.push_back({kind_, object, other});
        if (kind_ == failingKind) return E_FAIL;
        return CEditDlg::set_Objects(object, other);
    }
    HRESULT apply_All(IUnknown*) override {
        ++subApplies;
        return S_OK;
    }
    using CEditDlg::apply_All;

private:
    class CSelection final : public com::MemberFace<ISelection> {
    public:
        // The face is tied to the dialog's IEditDialog, so that it belongs to the dialog as one
        // object instead of standing as an object of its own.
        explicit CSelection(CFakeSub* owner) : MemberFace(static_cast<IEditDialog*>(owner)) {}
        HRESULT get_Selected(REFIID iid, void** out) override {
            *out = nullptr;
            // The caller's interface id decides the answer: a type selected but asked for as
            // something else fails in its own QueryInterface. With nothing selected the result is
            // E_FAIL and a null pointer.
            return selectedType ? selectedType->QueryInterface(iid, out) : E_FAIL;
        }
    };
    class CText final : public com::MemberFace<IText> {
    public:
        explicit CText(CFakeSub* owner) : MemberFace(static_cast<IEditDialog*>(owner)) {}
        // Gives out a pointer into placeText without a copy, so the caller must read it before the
        // next put_Text or the clearing in SetUp.
        HRESULT get_Text(const char16_t** text) override {
            *text = placeText.c_str();
            return S_OK;
        }
        HRESULT put_Text(const char16_t* text) override {
            placeText = text::view(text);
            return S_OK;
        }
    };
    int kind_;
    CSelection selection_{this};
    CText text_{this};
};

// Hears the boxes of a dialog as their owner.
class CMessageOwner final : public com::ComObject<IMessageNotify> {
public:
    // Copies the text, since the pointer need not stay valid after the call. Kinds and texts are
    // added together, so equal positions in the two lists belong to one message.
    HRESULT OnMessage(LONG kind, const char16_t* text, LONG_PTR, LONG_PTR) override {
        kinds.push_back(kind);
        texts.emplace_back(text::view(text));
        return S_OK;
    }
    IConnectionPointContainer* get_Connections() override { return nullptr; }
    std::vector<LONG> kinds;
    std::vector<std::u16string> texts;
};

// The host of the new-event-type procedure: no window, no context, the owner of the boxes.
class CTypeHost final : public IEventTypeHost {
public:
    explicit CTypeHost(IUnknown* other) : other_(other) {}
    // Passes itself on as the host, so the procedure comes back to the three getters below for its
    // window, context and message owner.
    HRESULT define_EventType(IEventTypeMap* map, IEventType** out) override {
        return run_NewEventType(this, map, out);
    }
    // Success with a null window tells the procedure that there is no parent; the dialog then
    // opens without an owner window.
    HRESULT get_ParentWindow(HWND* out) override {
        *out = nullptr;
        ++windowRequests;
        return S_OK;
    }
    HRESULT get_ContextObject(IUnknown** out) override {
        *out = nullptr;
        return S_OK;
    }
    // The temporary ComPtr takes a reference of its own and Detach passes that one to the caller.
    // The host keeps its reference in other_, so the getter can be called repeatedly.
    HRESULT get_OtherObject(IUnknown** out) override {
        *out = ComPtr<IUnknown>(other_).Detach();
        return S_OK;
    }
    int windowRequests = 0;

private:
    ComPtr<IUnknown> other_;
};

// Hears the tree's change notifications.
class CChangeListener final : public com::ComObject<IChangeEvents> {
public:
    // Keeps the bare pointer without a reference; it serves for identity checks while the test
    // still holds the item.
    HRESULT OnItemChanged(IUnknown* item, LONG_PTR) override {
        changed.push_back(item);
        return S_OK;
    }
    HRESULT OnItemAdded(IUnknown*) override { return S_OK; }
    // Kept apart from the plain changes, because a new place is announced as a rename and an
    // edited event type as a change.
    HRESULT OnItemRenamed(IUnknown* item, LONG_PTR) override {
        renamed.push_back(item);
        return S_OK;
    }
    HRESULT OnItemRemoved(IUnknown*) override { return S_OK; }
    std::vector<IUnknown*> renamed;
    std::vector<IUnknown*> changed;
};

// Gives null when the file is missing or the tree cannot be made or opened. The fixture turns that
// into skipped tests, so a checkout without the test data does not fail.
ComPtr<IFamilyTree> open_Kennedy() {
    const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    ComPtr<IFamilyTree> tree;
    if (!std::filesystem::exists(file) || FAILED(CreateFamilyTreeW(&tree))) return nullptr;
    ComPtr<IDocumentFile> document;
    if (FAILED(tree.As(&document)) || FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr)))
        return nullptr;
    return tree;
}

// Returns a copy, so the text can still be compared after the feature has been released or
// changed. Without a feature the pointer stays null and the text comes out empty.
std::u16string text_Of(IFeature* feature) {
    const char16_t* text = nullptr;
    if (feature) feature->get_Text(&text);
    return std::u16string(text::view(text));
}

// The result of get_Place is not needed: if the event has no place, the pointer stays null and
// text_Of gives the empty text.
std::u16string place_Of(IEvent* event) {
    ComPtr<IFeature> place;
    event->get_Place(&place, nullptr);
    return text_Of(place.Get());
}

// The tree and the library belong to the suite, while the frame, the pane and the replaced
// factories belong to a single test.
class EventDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Remembers whether this suite entered the library, because the teardown may leave it just
        // in that case.
        entered_ = dlgxtest::enter_Library();
        // Detach moves the reference into a plain static pointer, so its release happens at a
        // chosen point in TearDownTestSuite and not during the destruction of statics at program
        // end.
        tree_ = open_Kennedy().Detach();
        // A splash function that does nothing but succeed, so the first dialog of the suite opens
        // without a splash window in its way.
        tavdlgx::set_FirstSplash([](unsigned) { return S_OK; });
    }
    static void TearDownTestSuite() {
        tavdlgx::set_FirstSplash(nullptr);
        // The tree is released before exit_All, while the library is still entered.
        if (tree_) tree_->Release();
        tree_ = nullptr;
        if (entered_) ui::ModuleApp::exit_All();
    }
    void SetUp() override {
        // Skipping returns before a factory is replaced or a frame made. TearDown still runs then,
        // and finds null pointers and an empty map.
        if (!tree_) GTEST_SKIP() << "no kennedy.ged";
        for (int kind : {0, 1, 2, 42, 33, 9})
            old_[kind] = tavdlgx::set_KindFactory(
                kind, [kind](IUnknown* context) { return std::make_unique<CFakeSub>(context, kind); });
        // These variables outlive a test, so they are reset here; otherwise a refusing kind or a
        // leftover place would carry over into the next one.
        subCalls.clear();
        failingKind = -1;
        subApplies = 0;
        selectedType = nullptr;
        placeText.clear();
        frame_ = new wxFrame(nullptr, wxID_ANY, "events", wxPoint(20, 20), wxSize(640, 420));
        frame_->Show();
    }
    void TearDown() override {
        // The pane goes before the frame, which is its parent window: first its window, then the
        // object, then the frame.
        if (pane_) pane_->DestroyWindow();
        pane_.reset();
        if (frame_) frame_->Destroy();
        // wxWidgets deletes a destroyed top-level window later, from the event loop, so the queue
        // has to run once for the frame to be gone before the next test.
        ui::testing::pump();
        // Also restores factories that a test stored here itself, as the tests with the real event
        // pane do for kind 6.
        for (auto& [kind, factory] : old_)
            tavdlgx::set_KindFactory(kind, std::move(factory));
        old_.clear();
        selectedType = nullptr;
    }

    // The birth of the first person whose birth has a place.
    ComPtr<IEvent> birth_WithPlace() {
        ComPtr<IPersonManager> persons;
        ComPtr<IObjectCollection> all;
        LONG count = 0;
        if (FAILED(tree_->QueryInterface(IID_PPV_ARGS(&persons))) || FAILED(persons->get_Persons(&all)))
            return {};
        all->get_Count(&count);
        // The collection counts from 1, so the last valid index is count itself. If get_Count
        // fails, count stays 0 and the loop does not run.
        for (LONG index = 1; index <= count; ++index) {
            ComPtr<IUnknown> item;
            ComPtr<IPerson> person;
            ComPtr<IEvent> birth;
            // The birth is tested for null besides the success code, because place_Of calls into
            // it. A birth with an empty place is passed over, since the tests need a value to show
            // and restore.
            if (SUCCEEDED(all->get_Item(index, &item)) && SUCCEEDED(item.As(&person)) &&
                SUCCEEDED(person->get_Event(u"BIRT", &birth)) && birth && !place_Of(birth.Get()).empty())
                return birth;
        }
        return {};
    }
    // The event types of persons.
    ComPtr<IEventTypeMap> person_Types() {
        // Goes from the tree over its first person to that person's events and their type map. The
        // chain stops at the first failure and the result is then null, which the callers assert
        // on.
        ComPtr<IPersonManager> persons;
        ComPtr<IObjectCollection> all;
        ComPtr<IUnknown> item;
        ComPtr<IPerson> person;
        ComPtr<IEventList> events;
        ComPtr<IEventTypeMap> types;
        if (SUCCEEDED(tree_->QueryInterface(IID_PPV_ARGS(&persons))) &&
            SUCCEEDED(persons->get_Persons(&all)) && SUCCEEDED(all->get_Item(1, &item)) &&
            SUCCEEDED(item.As(&person)) && SUCCEEDED(person->get_Events(&events)))
            events->get_TypeMap(&types);
        return types;
    }
    // The events of the first person, and that person's list.
    ComPtr<IEventList> first_Events() {
        // Same way as person_Types but one step shorter, ending at the list itself. Person 1 is a
        // fixed choice, so repeated calls concern the same person.
        ComPtr<IPersonManager> persons;
        ComPtr<IObjectCollection> all;
        ComPtr<IUnknown> item;
        ComPtr<IPerson> person;
        ComPtr<IEventList> events;
        if (SUCCEEDED(tree_->QueryInterface(IID_PPV_ARGS(&persons))) &&
            SUCCEEDED(persons->get_Persons(&all)) && SUCCEEDED(all->get_Item(1, &item)) &&
            SUCCEEDED(item.As(&person)))
            person->get_Events(&events);
        return events;
    }
    CEventDlg& make_Pane() {
        // The fixture owns the pane, so the reference returned is good until TearDown or the next
        // make_Pane.
        pane_ = std::make_unique<CEventDlg>(nullptr);
        EXPECT_TRUE(pane_->Create(kEventTemplate, ui::hwnd_Of(frame_)));
        pane_->wx()->SetSize(frame_->GetClientSize());
        ui::testing::pump();
        subCalls.clear();
        return *pane_;
    }
    // True if the four labels are enabled together; false says that at least one is not. wxWidgets
    // also counts a window as disabled when a parent is, so the pane itself must be enabled too.
    bool labels_Enabled() {
        bool all = true;
        for (int id :
             {CEventDlg::kDateLabel, CEventDlg::kPlaceLabel, CEventDlg::kNoteLabel, CEventDlg::kSourcesLabel})
            all = all && ui::window_Of(pane_->GetDlgItem(id))->IsEnabled();
        return all;
    }

    static inline IFamilyTree* tree_ = nullptr;
    static inline bool entered_ = false;
    std::map<int, tavdlgx::DialogFactory> old_;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<CEventDlg> pane_;
};

TEST_F(EventDialogs, PaneShowsTheEventInItsSubDialogsAndAppliesThePlace) {
    ComPtr<IEvent> birth = birth_WithPlace();
    ASSERT_TRUE(birth);
    // Kept to be written back at the end, since the event belongs to the shared tree.
    const std::u16string oldPlace = place_Of(birth.Get());
    CEventDlg& pane = make_Pane();
    ASSERT_EQ(pane.set_Objects(birth.Get(), tree_), S_OK);
    // Date, place, pictures, note and sources in that order, each with the event's own value and the tree
    // (the place with its list).
    ComPtr<IDate> date;
    ComPtr<IFeature> place;
    ComPtr<IFeatureList> places;
    ComPtr<IImageManager> images;
    ComPtr<INote> note;
    ComPtr<ISourceable> sources;
    birth->get_Date(&date);
    birth->get_Place(&place, &places);
    birth->get_Images(&images);
    birth->get_Note(&note);
    birth->get_Sources(&sources);
    ASSERT_EQ(subCalls.size(), 5u);
    // The order is part of the check: date, place, pictures, note, sources, by their kind numbers
    // 1, 0, 2, 42, 33.
    const std::pair<int, IUnknown*> expected[] = {
        {1, date.Get()}, {0, place.Get()}, {2, images.Get()}, {42, note.Get()}, {33, sources.Get()}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(subCalls[i].kind, expected[i].first);
        // Compares object identity and not pointer values, because two interfaces of the same
        // object may have different addresses.
        EXPECT_TRUE(com::is_SameObject(subCalls[i].object, expected[i].second)) << expected[i].first;
        EXPECT_TRUE(
            com::is_SameObject(subCalls[i].other, i == 1 ? static_cast<IUnknown*>(places.Get()) : tree_))
            << expected[i].first;
    }
    EXPECT_TRUE(labels_Enabled());
    EXPECT_TRUE(ui::testing::check_Layout(pane.wx()));
    ui::testing::screenshot(frame_, "event_pane");

    // The face reads the type's long label; the stand-ins give no date and no place feature.
    ComPtr<IEvent> face;
    ASSERT_EQ(pane.QueryInterface(IID_PPV_ARGS(&face)), S_OK);
    ComPtr<IEventType> type;
    const char16_t* label = nullptr;
    ASSERT_EQ(birth->get_Type(&type), S_OK);
    type->get_Definition(nullptr, nullptr, &label, nullptr);
    const char16_t* text = nullptr;
    face->get_Text(&text);
    // The suffix shows that the text comes from the pane's own face and not from the event in the
    // tree.
    EXPECT_EQ(text::view(text), std::u16string(text::view(label)) + u" (Dialog)");
    EXPECT_EQ(face->get_Cause(nullptr, nullptr), E_NOTIMPL);

    // A place typed into the field goes into the event on apply; the tree hears the event changed.
    ComPtr<common::IAdviseList> connections;
    // The listener is connected to the tree, not to the event, because the tree is where the
    // change is announced.
    ASSERT_EQ(common::CreateAdviseList(&connections), S_OK);
    auto listener = com::make_object<CChangeListener>();
    ASSERT_EQ(connections->advise(tree_, listener.Get(), com::iid_of<IChangeEvents>), S_OK);
    EXPECT_EQ(face->set_Place(u"Hyannis Port"), S_OK);
    EXPECT_EQ(pane.apply_All(nullptr), S_OK);
    EXPECT_EQ(place_Of(birth.Get()), u"Hyannis Port");
    // One apply for each of the five sub-dialogs, so the pane applied once and left none out.
    EXPECT_EQ(subApplies, 5);
    // Exactly one notification for the whole apply, although five sub-dialogs took part.
    ASSERT_EQ(listener->renamed.size(), 1u);
    EXPECT_TRUE(com::is_SameObject(listener->renamed[0], birth.Get()));
    EXPECT_EQ(pane.is_Modified(), S_OK);
    // Disconnected before the old place is written back, so the listener does not hear the
    // restoring.
    connections->clear();
    birth->set_Place(oldPlace.c_str());
}

TEST_F(EventDialogs, PaneWithoutAnEventOrItsOwnerEmptiesTheSubDialogs) {
    ComPtr<IEvent> birth = birth_WithPlace();
    ASSERT_TRUE(birth);
    CEventDlg& pane = make_Pane();
    struct Case {
        IUnknown* object;
        IUnknown* other;
    };
    // No event at all, and an event whose other object owns no feature lists.
    for (const Case& c :
         {Case{nullptr, nullptr}, Case{birth.Get(), nullptr}, Case{birth.Get(), birth.Get()}}) {
        // Each case starts from a pane that shows an event, so the emptying is a real change and
        // not the state left by the case before.
        ASSERT_EQ(pane.set_Objects(birth.Get(), tree_), S_OK);
        subCalls.clear();
        EXPECT_EQ(pane.set_Objects(c.object, c.other), E_INVALIDARG);
        EXPECT_FALSE(labels_Enabled());
        EXPECT_EQ(pane.event(), nullptr);
        std::vector<int> cleared;
        // Counts just the calls with both objects null; a call that still carries a value would be
        // missing from the list.
        for (const SubCall& call : subCalls)
            if (!call.object && !call.other) cleared.push_back(call.kind);
        // Each was emptied, in order (for two nulls the base empties them once more).
        ASSERT_GE(cleared.size(), 5u);
        // Looks at the last five because the list may be longer: ten entries after two nulls, five
        // otherwise. The order is that of filling.
        EXPECT_EQ(std::vector<int>(cleared.end() - 5, cleared.end()), (std::vector<int>{1, 0, 2, 42, 33}));
    }
    // A sub-dialog that refuses its value stops the display there; the event is not kept.
    failingKind = 42;
    subCalls.clear();
    EXPECT_EQ(pane.set_Objects(birth.Get(), tree_), E_FAIL);
    // The order is 1, 0, 2, 42, 33, so refusing 42 leaves four calls: three accepted, the refused
    // one, and none for the sources (33).
    ASSERT_EQ(subCalls.size(), 4u);
    EXPECT_EQ(subCalls.back().kind, 42);
    ComPtr<ISelection> selection;
    ASSERT_EQ(pane.QueryInterface(IID_PPV_ARGS(&selection)), S_OK);
    ComPtr<IEvent> selected;
    // The pane answers the selection query even without an event, but then has nothing to give and
    // says E_INVALIDARG. A null target gets the same code.
    EXPECT_EQ(selection->get_Selected(IID_PPV_ARGS(&selected)), E_INVALIDARG);
    EXPECT_EQ(selection->get_Selected(com::iid_of<IEvent>, nullptr), E_INVALIDARG);
    // Held again: the selection gives it, and nothing else.
    failingKind = -1;
    ASSERT_EQ(pane.set_Objects(birth.Get(), tree_), S_OK);
    EXPECT_EQ(selection->get_Selected(IID_PPV_ARGS(&selected)), S_OK);
    EXPECT_TRUE(com::is_SameObject(selected.Get(), birth.Get()));
    ComPtr<IPerson> person;
    // The event is held, so the refusal is about the interface asked for: E_NOINTERFACE here,
    // against E_INVALIDARG when no event is held.
    EXPECT_EQ(selection->get_Selected(IID_PPV_ARGS(&person)), E_NOINTERFACE);
    EXPECT_FALSE(person);
    // The type of an event shown; without one, none.
    ComPtr<IEvent> face;
    ASSERT_EQ(pane.QueryInterface(IID_PPV_ARGS(&face)), S_OK);
    ComPtr<IEventType> type;
    EXPECT_EQ(face->get_Type(&type), S_OK);
    pane.set_Objects(nullptr, nullptr);
    EXPECT_EQ(face->get_Type(&type), E_FAIL);
    // The variable held the type from the successful call before, so this shows that a failing
    // get_Type leaves nothing behind in it.
    EXPECT_FALSE(type);
}

TEST_F(EventDialogs, FrameOpensForAnEventAndClosesWithOkOnlyAfterApplying) {
    ComPtr<IEvent> birth = birth_WithPlace();
    ASSERT_TRUE(birth);
    struct Case {
        int button;
        HRESULT result;
        int applies;
    };
    // OK applies the five sub-dialogs and returns S_OK; Cancel applies none and comes back as
    // E_FAIL, which is how a caller tells the two apart.
    for (const Case& c : {Case{IDOK, S_OK, 5}, Case{IDCANCEL, E_FAIL, 0}}) {
        subApplies = 0;
        ExpectModal<CEditEventDlg> script([&](CEditEventDlg& d) {
            const std::u16string caption(text::view(load_String(kEditEventTemplate)));
            EXPECT_FALSE(caption.empty());
            EXPECT_EQ(ui::from_Wx(d.wx()->GetLabel()), caption);
            ComPtr<IEvent> shown;
            EXPECT_EQ(d.query_Pane(shown), S_OK);
            const char16_t* tag = nullptr;
            // Guarded so that a missing pane shows up as failed checks and not as a crash: the tag
            // then stays null and the comparison with BIRT fails.
            if (shown) {
                EXPECT_EQ(shown->get_Type(&tag), S_OK);
            }
            EXPECT_EQ(text::view(tag), u"BIRT");
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            ui::testing::click(d.wx(), c.button);
            // The click has already decided the outcome: in the OK case the entry point returns
            // S_OK although the script gives back IDCANCEL.
            return IDCANCEL;
        });
        EXPECT_EQ(ConfigureObjectW(com::iid_of<IEvent>, birth.Get(), tree_, 0, nullptr), c.result);
        EXPECT_EQ(subApplies, c.applies);
    }
}

TEST_F(EventDialogs, NewEventTypeAsksAgainUntilItsTagIsNew) {
    ComPtr<IEventTypeMap> types = person_Types();
    ASSERT_TRUE(types);
    auto owner = com::make_object<CMessageOwner>();
    CTypeHost host(owner.Get());
    // Blanks only, then a tag the map has (in other letters), then a new one with a blank and an umlaut.
    const std::pair<const char16_t*, const char16_t*> entries[] = {
        {u"   ", u"Tanz"}, {u"birt", u"Tanz"}, {u" T\u00e4nze 1 ", u"Tanz"}};
    // Counts openings of the type dialog. Message boxes pass through the same script but leave it
    // alone, so it stays in step with the entries.
    std::size_t run = 0;
    // Scripted for the common base class because two sorts of dialog come up in turn: the type
    // dialog and the message boxes between its openings.
    ExpectModal<ui::Dialog> script([&](ui::Dialog& d) {
        auto* dialog = dynamic_cast<CEventTypeDlg*>(&d);
        if (!dialog) return IDOK;  // a library message box: its text reached the owner
        EXPECT_TRUE(ui::window_Of(dialog->GetDlgItem(CEventTypeDlg::kTag))->IsEnabled());
        if (run > 0) {
            // The texts come back as the user entered them.
            EXPECT_EQ(ui::get_WindowText(dialog->GetDlgItem(CEventTypeDlg::kTag)), entries[run - 1].first);
        }
        if (run == 2) {
            EXPECT_TRUE(ui::testing::check_Layout(dialog->wx()));
        }
        ui::testing::type(dialog->wx(), CEventTypeDlg::kTag, ui::to_Wx(entries[run].first));
        ui::testing::type(dialog->wx(), CEventTypeDlg::kShort, ui::to_Wx(entries[run].second));
        ui::testing::type(dialog->wx(), CEventTypeDlg::kLong, "Tanzabend");
        ++run;
        ui::testing::click(dialog->wx(), IDOK);
        return IDCANCEL;
    });
    // The new type is not asked for here; it is looked up in the map further down, which also
    // proves that it was defined there.
    EXPECT_EQ(host.define_EventType(types.Get(), nullptr), S_OK);
    EXPECT_EQ(run, 3u);
    // Two rejections, two texts: 4443 for the blank tag, then 4444 for the tag that the map
    // already has.
    EXPECT_EQ(owner->texts, (std::vector<std::u16string>{std::u16string(text::view(load_String(4443))),
                                                         std::u16string(text::view(load_String(4444)))}));
    EXPECT_EQ(owner->kinds.size(), 2u);
    ComPtr<IEventType> made;
    ASSERT_EQ(types->get_EventType(u"T_NZE_1", &made), S_OK);
    const char16_t *shortLabel = nullptr, *longLabel = nullptr;
    made->get_Definition(nullptr, &shortLabel, &longLabel, nullptr);
    EXPECT_EQ(text::view(shortLabel), u"Tanz");
    EXPECT_EQ(text::view(longLabel), u"Tanzabend");
    // Cancel defines nothing.
    ExpectModal<CEventTypeDlg> cancel([](CEventTypeDlg&) { return IDCANCEL; });
    // Cancel also returns S_OK, so the result alone does not tell whether a type was made.
    EXPECT_EQ(host.define_EventType(types.Get(), nullptr), S_OK);
}

TEST_F(EventDialogs, EventTypeDialogWritesTheTextsButNeverTheTag) {
    ComPtr<IEventTypeMap> types = person_Types();
    ASSERT_TRUE(types);
    ComPtr<IEventType> type;
    ASSERT_EQ(types->find(u"_FEST", &type), S_OK);
    // Sets known starting texts before the listener is connected, so this write is not among the
    // changes counted below.
    type->put_Definition(u"_FEST", u"Fest", u"Familienfest", u"Ein Fest");
    ComPtr<common::IAdviseList> connections;
    ASSERT_EQ(common::CreateAdviseList(&connections), S_OK);
    auto listener = com::make_object<CChangeListener>();
    ASSERT_EQ(connections->advise(tree_, listener.Get(), com::iid_of<IChangeEvents>), S_OK);
    struct Case {
        int button;
        HRESULT result;
        const char16_t* shortLabel;
    };
    // Cancel has to come first: it expects the short label to be Fest still, which the OK case
    // then changes to Feier.
    for (const Case& c : {Case{IDCANCEL, E_FAIL, u"Fest"}, Case{IDOK, S_OK, u"Feier"}}) {
        ExpectModal<CEventTypeDlg> script([&](CEventTypeDlg& d) {
            EXPECT_FALSE(ui::window_Of(d.GetDlgItem(CEventTypeDlg::kTag))->IsEnabled());
            EXPECT_EQ(ui::get_WindowText(d.GetDlgItem(CEventTypeDlg::kTag)), u"_FEST");
            EXPECT_EQ(ui::get_WindowText(d.GetDlgItem(CEventTypeDlg::kDescription)), u"Ein Fest");
            // Types into the disabled tag field on purpose; the tag must read _FEST afterwards,
            // whichever button closes the dialog.
            ui::testing::type(d.wx(), CEventTypeDlg::kTag, "_ANDERS");
            ui::testing::type(d.wx(), CEventTypeDlg::kShort, "Feier");
            // An empty long label does not keep OK from succeeding.
            ui::testing::type(d.wx(), CEventTypeDlg::kLong, "");
            ui::testing::click(d.wx(), c.button);
            return IDCANCEL;
        });
        EXPECT_EQ(ConfigureObjectW(com::iid_of<IEventType>, type.Get(), tree_, 0, nullptr), c.result);
        const char16_t *tag = nullptr, *shortLabel = nullptr, *longLabel = nullptr;
        type->get_Definition(&tag, &shortLabel, &longLabel, nullptr);
        EXPECT_EQ(text::view(tag), u"_FEST");
        EXPECT_EQ(text::view(shortLabel), c.shortLabel);
    }
    // The tree heard the change once, for the type.
    ASSERT_EQ(listener->changed.size(), 1u);
    EXPECT_TRUE(com::is_SameObject(listener->changed[0], type.Get()));
    connections->clear();
    // Serves as an object that is no event type. The entry point must turn it down before a dialog
    // opens.
    auto notType = com::make_object<CMessageOwner>();
    EXPECT_EQ(ConfigureObjectW(com::iid_of<IEventType>, notType.Get(), nullptr, 0, nullptr), E_INVALIDARG);
}

TEST_F(EventDialogs, TypeChoiceGivesTheTypeSelectedWithOk) {
    ComPtr<IEventTypeMap> types = person_Types();
    ASSERT_TRUE(types);
    ASSERT_EQ(types->get_EventType(u"BIRT", &selectedType), S_OK);
    for (int button : {IDOK, IDCANCEL}) {
        ExpectModal<CEditEventTypeListDlg> script([&](CEditEventTypeListDlg& d) {
            const std::u16string caption(text::view(load_String(kEditEventTypeListTemplate)));
            EXPECT_EQ(ui::from_Wx(d.wx()->GetLabel()), caption);
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            ui::testing::click(d.wx(), button);
            return IDCANCEL;
        });
        ComPtr<IEventType> chosen;
        EXPECT_EQ(choose_EventType(types.Get(), tree_, nullptr, nullptr, &chosen),
                  button == IDOK ? S_OK : E_FAIL);
        EXPECT_EQ(chosen.Get(), button == IDOK ? selectedType.Get() : nullptr);
    }
    // The configure entry takes the map of the other object too; without a map there is no dialog.
    ExpectModal<CEditEventTypeListDlg> script([](CEditEventTypeListDlg& d) {
        ui::testing::click(d.wx(), IDOK);
        return IDCANCEL;
    });
    // The first object is null and the map comes as the second one, which the entry point accepts
    // as well.
    EXPECT_EQ(ConfigureObjectW(com::iid_of<IEventTypeMap>, nullptr, types.Get(), 0, nullptr), S_OK);
    auto notMap = com::make_object<CMessageOwner>();
    EXPECT_EQ(ConfigureObjectW(com::iid_of<IEventTypeMap>, notMap.Get(), nullptr, 0, nullptr), E_INVALIDARG);
}

// Counts by walking the enumeration with a filter that accepts each event. A list that cannot be
// enumerated counts as 0, which the caller's check for more than 0 catches.
std::size_t count_Events(IEventList* list) {
    ComPtr<IEnumEvents> all;
    EventArray events;
    if (SUCCEEDED(list->enum_Events(&all)))
        collect_AcceptedEvents(all.Get(), std::back_inserter(events), [](IEvent*) { return true; });
    return events.size();
}

TEST_F(EventDialogs, CustomEventEditorAddsPastedTypesAndDeletesOwnOnes) {
    // The real event pane inside, over the stand-ins of its sub-dialogs.
    old_[6] =
        tavdlgx::set_KindFactory(6, [](IUnknown* context) { return std::make_unique<CEventDlg>(context); });
    ComPtr<IEventList> list = first_Events();
    ASSERT_TRUE(list);
    ComPtr<IEventTypeMap> types;
    ASSERT_EQ(list->get_TypeMap(&types), S_OK);
    ComPtr<IEventType> dance;
    ASSERT_EQ(types->find(u"_TANZ", &dance), S_OK);
    // Taken before the dialog opens; the counts of the box are measured against it, and so is the
    // list at the end.
    const std::size_t before = count_Events(list.Get());
    ASSERT_GT(before, 0u);
    ExpectModal<CEditEventListDlg> script([&](CEditEventListDlg& d) {
        wxChoice* box = d.events_Box();
        EXPECT_EQ(box->GetCount(), before);
        EXPECT_EQ(box->GetSelection(), 0);
        EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
        // The dialog's list hands out the shown event as the pane sees it.
        ComPtr<IEventList> face;
        EXPECT_EQ(d.QueryInterface(IID_PPV_ARGS(&face)), S_OK);
        ComPtr<IEnumEvents> seen;
        EXPECT_EQ(face->enum_Events(&seen), S_OK);
        ComPtr<IEvent> first;
        ULONG fetched = 0;
        seen->Next(1, first.GetAddressOf(), &fetched);
        ComPtr<IEditDialog> pane;
        // That the event also answers as IEditDialog shows that it is the pane itself, holding the
        // values on screen, and not the stored event.
        EXPECT_TRUE(first && SUCCEEDED(first.As(&pane)));
        // A pasted type adds its event and shows it; a key the map does not know adds nothing.
        EXPECT_EQ(d.paste_Type(make_TypeData(u"_TANZ").Get()), S_OK);
        EXPECT_EQ(box->GetCount(), before + 1);
        EXPECT_EQ(tag_Of(d.selected_Event()), u"_TANZ");
        EXPECT_TRUE(FAILED(d.paste_Type(make_TypeData(u"_KEINS").Get())));
        EXPECT_EQ(box->GetCount(), before + 1);
        // The same type again shows the event it has.
        EXPECT_EQ(d.add_EventOfType(dance.Get()), S_OK);
        EXPECT_EQ(box->GetCount(), before + 1);
        // Its own event goes; the built-in ones cannot.
        BOOL enabled = FALSE, checked = FALSE;
        d.update_Command(CEditEventListDlg::kDelete, &enabled, &checked);
        EXPECT_TRUE(enabled);
        // Read before the deletion, because the expected selection afterwards depends on where the
        // deleted event stood.
        const int index = box->GetSelection();
        d.commands().execute(CEditEventListDlg::kDelete);
        EXPECT_EQ(box->GetCount(), before);
        // The selection stays at the same position unless that was the last one. With 3 events
        // before and the new one at index 3, min(3, 2) selects index 2; from index 1 it stays 1.
        EXPECT_EQ(box->GetSelection(), std::min<int>(index, static_cast<int>(before) - 1));
        box->SetSelection(0);
        d.update_Command(CEditEventListDlg::kDelete, &enabled, &checked);
        // The flag was TRUE from the query before, so the command update must have cleared it for
        // the event at index 0.
        EXPECT_FALSE(enabled);
        return IDCANCEL;
    });
    EXPECT_EQ(ConfigureObjectW(com::iid_of<IEventList>, list.Get(), tree_, 0, nullptr), E_FAIL);
    // Back to the first count: the dialog was cancelled, and the one event added had been deleted
    // in it.
    EXPECT_EQ(count_Events(list.Get()), before);
    // Without the owner of the feature lists there is no dialog.
    EXPECT_EQ(ConfigureObjectW(com::iid_of<IEventList>, list.Get(), nullptr, 0, nullptr), E_INVALIDARG);
}

TEST_F(EventDialogs, TypeListShowsTheMapsTypesAndHandsOneOnAsItsTag) {
    ComPtr<IEventTypeMap> types = person_Types();
    ASSERT_TRUE(types);
    ComPtr<IEventTypeCollection> all;
    LONG count = 0;
    ASSERT_EQ(types->enumerate(&all), S_OK);
    all->get_Count(&count);
    CEventTypeListDlg pane(nullptr);
    ASSERT_TRUE(pane.Create(kEventTypeListTemplate, ui::hwnd_Of(frame_)));
    pane.wx()->SetSize(frame_->GetClientSize());
    auto notMap = com::make_object<CMessageOwner>();
    // Refused objects leave the tree empty; the count of 0 guards against types shown from a
    // half-finished fill.
    EXPECT_EQ(pane.set_Objects(notMap.Get(), tree_), E_FAIL);
    EXPECT_EQ(pane.tree()->GetCount(), 0u);
    ASSERT_EQ(pane.set_Objects(types.Get(), tree_), S_OK);
    ui::testing::pump();
    EXPECT_EQ(pane.tree()->GetCount(), static_cast<unsigned>(count));
    // With no type selected the status line gives the number of types; after a selection it
    // changes to the tag and description.
    EXPECT_EQ(ui::get_WindowText(pane.GetDlgItem(CEventTypeListDlg::kStatus)),
              text::view(format_String(4354, static_cast<int>(count))));
    EXPECT_TRUE(ui::testing::check_Layout(pane.wx()));
    ui::testing::screenshot(frame_, "event_type_list");

    // A built-in type: its tag and description below, handed out as the selection, never edited.
    ComPtr<IEventType> birth;
    ASSERT_EQ(types->get_EventType(u"BIRT", &birth), S_OK);
    ASSERT_TRUE(pane.select_Type(birth.Get()));
    ui::testing::pump();
    const char16_t* description = nullptr;
    birth->get_Definition(nullptr, nullptr, nullptr, &description);
    EXPECT_EQ(ui::get_WindowText(pane.GetDlgItem(CEventTypeListDlg::kStatus)),
              u"BIRT: " + std::u16string(text::view(description)));
    ComPtr<ISelection> selection;
    ComPtr<IEventType> selected;
    ASSERT_EQ(pane.QueryInterface(IID_PPV_ARGS(&selection)), S_OK);
    EXPECT_EQ(selection->get_Selected(IID_PPV_ARGS(&selected)), S_OK);
    EXPECT_EQ(selected.Get(), birth.Get());
    // Starts as TRUE so that the first check proves that the edit command was switched off and not
    // merely left untouched.
    BOOL enabled = TRUE, checked = FALSE;
    pane.update_Command(CEventTypeListDlg::kEdit, &enabled, &checked);
    EXPECT_FALSE(enabled);
    pane.update_Command(CEventTypeListDlg::kDelete, &enabled, &checked);
    EXPECT_FALSE(enabled);

    // Copied, the tag is on the clipboard; pasted back, the map finds its type; refilling keeps the
    // selection.
    EXPECT_EQ(pane.copy_Type(), S_OK);
    // The null argument makes the reader take the clipboard, and what it finds is the bare tag,
    // which the map needs to find the type again.
    EXPECT_EQ(read_TypeTag(nullptr), std::optional<std::u16string>(u"BIRT"));
    EXPECT_EQ(pane.paste_Type(nullptr), S_OK);
    pane.fill_Tree();
    // The refill builds the tree items anew, so the selection has to be found again by its type.
    EXPECT_EQ(pane.selected(), birth.Get());
    // Empties the clipboard, so that the copied type does not stay there for later tests.
    OleSetClipboard(nullptr);
    // The types of the tree's own map (a user-defined type gives it) go to a settings file.
    ComPtr<IEventType> party;
    ComPtr<IEventTypeMap> own;
    ASSERT_EQ(types->find(u"_FEST", &party), S_OK);
    ASSERT_EQ(party->get_Map(&own), S_OK);
    ASSERT_EQ(pane.set_Objects(own.Get(), tree_), S_OK);
    const auto file = std::filesystem::temp_directory_path() / "event_types_test.evt";
    // A file left by an earlier run would satisfy the size check below even if nothing were
    // written.
    std::filesystem::remove(file);
    EXPECT_EQ(pane.transfer_Types(false, text::from_Utf8(file.string())), S_OK);
    // Asks for existence first, because file_size throws for a missing file; the 0 makes the check
    // fail in the ordinary way.
    EXPECT_GT(std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0u, 0u);
    std::filesystem::remove(file);
    // This pane is a local object that TearDown does not know of, so its window must go here,
    // before the frame does.
    pane.DestroyWindow();
}

TEST_F(EventDialogs, ModalDialogsAreLaidOutWhenShown) {
    old_[6] =
        tavdlgx::set_KindFactory(6, [](IUnknown* context) { return std::make_unique<CEventDlg>(context); });
    ComPtr<IEvent> birth = birth_WithPlace();
    ComPtr<IEventTypeMap> types = person_Types();
    ComPtr<IEventList> list = first_Events();
    ComPtr<IEventType> party;
    ASSERT_TRUE(birth && types && list);
    ASSERT_EQ(types->find(u"_FEST", &party), S_OK);
    // The name is both the screenshot's name and the label in failure messages, so renaming an
    // entry also changes which picture is compared.
    const std::pair<const char*, std::function<HRESULT()>> dialogs[] = {
        {"edit_event_dialog",
         [&] { return ConfigureObjectW(com::iid_of<IEvent>, birth.Get(), tree_, 0, nullptr); }},
        {"event_type_choice",
         [&] { return ConfigureObjectW(com::iid_of<IEventTypeMap>, types.Get(), tree_, 0, nullptr); }},
        {"custom_event_editor",
         [&] { return ConfigureObjectW(com::iid_of<IEventList>, list.Get(), tree_, 0, nullptr); }},
        {"event_type_dialog",
         [&] { return ConfigureObjectW(com::iid_of<IEventType>, party.Get(), tree_, 0, nullptr); }},
    };
    for (const auto& [name, open] : dialogs) {
        ExpectModal<ui::Dialog> script(
            [name = std::string(name)](ui::Dialog& d) {
                // The dialog may not be on screen yet when the script starts, and layout and
                // picture are worth checking only once it is.
                ui::testing::pump_Until([&] { return d.wx()->IsShownOnScreen(); });
                ui::testing::pump(std::chrono::milliseconds(100));
                EXPECT_TRUE(ui::testing::check_Layout(d.wx())) << name;
                EXPECT_TRUE(tavtest::check_Screenshot(d.wx(), name)) << name;
                d.EndDialog(IDCANCEL);
                return IDCANCEL;
            },
            ui::testing::ModalMode::live);
        // The script ends the four dialogs with Cancel, which the configure entry point reports as
        // E_FAIL.
        EXPECT_EQ(open(), E_FAIL) << name;
    }
}

// An event object held over the removal of its custom event still reads its own data.
TEST_F(EventDialogs, AnEventHeldOverItsRemovalStaysSafe) {
    ComPtr<IEventList> list = first_Events();
    ComPtr<IEventTypeMap> types;
    ComPtr<IEventType> type;
    ComPtr<IEvent> held;
    ASSERT_TRUE(list && SUCCEEDED(list->get_TypeMap(&types)) && SUCCEEDED(types->find(u"_WEG", &type)));
    // Takes the event object before the removal, so that the reference held here is what keeps it
    // usable afterwards.
    ASSERT_EQ(list->get_Event(type.Get(), &held), S_OK);
    ASSERT_EQ(list->remove_Event(type.Get()), S_OK);
    ComPtr<IEventType> after;
    EXPECT_EQ(held->get_Type(&after), S_OK);
    // The type is compared by identity, so the held event must still lead to the very type it was
    // made for.
    EXPECT_TRUE(com::is_SameObject(after.Get(), type.Get()));
}

}  // namespace
