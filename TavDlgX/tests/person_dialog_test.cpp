// The person dialog (kind 12) over fake pages for kinds 13-17 and persons of kennedy.ged: the page list and
// stepping, the order in which the pages get a person and the stop at a failing page, the header and sex
// icon, the commands without a person, drops, IPerson over the pages and IValidate; the modal person dialogs
// scripted through the library's entry points.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <functional>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/edit/PersonData.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/host/CStyledPage.h"
#include "TavDlgX/persondlg/CEditParentsDlg.h"
#include "TavDlgX/persondlg/CEditPersonDlg.h"
#include "TavDlgX/persondlg/CEditPersonPage.h"
#include "TavDlgX/persondlg/CPersonChooser.h"
#include "TavDlgX/persondlg/CPersonDlg.h"
#include "TavDlgX/persondlg/CSelectPersonDlg.h"
#include "TavDlgX/persondlg/EditPersonFrames.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/IAddressSet.h"
#include "model/IDocumentFile.h"
#include "model/IEditManagerClient.h"
#include "model/IEnumEvents.h"
#include "model/IEvent.h"
#include "model/IEventList.h"
#include "model/IFamilyTree.h"
#include "model/IName.h"
#include "model/IObjectCollection.h"
#include "model/IPersonManager.h"
#include "model/IStateSourceLink.h"
#include "platform/com/EnumCursor.h"
#include "platform/com/ListenerRelays.h"
#include "platform/resources/dialogs.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

// open_Kennedy is the caller here: it passes the address of an empty ComPtr, which then owns the
// reference to the new tree.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

using P = CPersonDlg;
using ui::testing::ExpectModal;

// The fake pages' template: the reference number edit the person dialog reads on the miscellaneous page.
constexpr int kFakePageTemplate = 7751;
// One edit that fits the 110 by 40 template: it ends at 104 across and 21 down. Its id must stay
// P::kRefNumber, because put_RefNumber and get_RefNumber of the person dialog work on the control
// with that id in the miscellaneous page.
constexpr ui::Item kFakePageItems[] = {
    {P::kRefNumber, ui::Ctl::Edit, u"", {4, 4, 100, 17}},
};
// Every fake page but the parents page is built from this template, and CHelpPage at the end of
// the file uses it too, so a change here reaches both.
constexpr ui::DialogTemplate kFakePage{kFakePageTemplate, {110, 40}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                       kFakePageItems};
RES_DIALOG(kFakePage);
// The fake parents page: its parents list is a persons page.
constexpr int kFakeParentsTemplate = 7752;
// The control only holds the place and carries the class id of the hosting control.
// CFakePage::OnInitDialog puts the dialog of kind 11 into it, and the person dialog finds the list
// by the id P::kParentsList.
constexpr ui::Item kFakeParentsItems[] = {
    {P::kParentsList, ui::Ctl::Control, u"", {4, 4, 100, 60}, 0, 0, {}, &kPanelnubClsid},
};
constexpr ui::DialogTemplate kFakeParents{
    kFakeParentsTemplate, {110, 70}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8, kFakeParentsItems};
RES_DIALOG(kFakeParents);

// A name whose changes its listeners hear.
class CFakeName final : public com::ComObject<IName, IStringable>, public com::CConnectionContainerMember {
public:
    IUnknown* get_Inner() const override { return get_Container(); }
    HRESULT get_Text(const char16_t** text) override { return get_String(text); }
    // The pointer leads into text_ and stays the name's own. A caller that wants to keep the text
    // has to copy it, as the next rename or the end of the name makes the pointer stale.
    HRESULT get_String(const char16_t** text) override {
        *text = text_.c_str();
        return S_OK;
    }
    // The tests work with the whole text only, so each part accessor answers E_NOTIMPL and leaves
    // its out value untouched.
    HRESULT get_PartLabel(LONG, const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_Part(LONG, const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_PartValue(LONG, IFeature**, IFeatureList**) override { return E_NOTIMPL; }
    HRESULT set_Part(LONG, const char16_t*) override { return E_NOTIMPL; }
    HRESULT set_PartFrom(LONG, IUnknown*) override { return E_NOTIMPL; }

    // The text is replaced before the event goes out, because a listener may read the name back
    // while it handles the event; in the other order it would still see the old text. The event
    // carries the name itself as its object, cast through IName to pick one definite IUnknown of
    // the two interfaces.
    void rename(std::u16string text) {
        text_ = std::move(text);
        com::relay_Event(get_Container(), &IFieldEvents::changed,
                         static_cast<IUnknown*>(static_cast<IName*>(this)));
    }

private:
    std::u16string text_ = u"first";
};

// What the fake pages were given, in order.
struct PageCall {
    // The kind number the fake page was made for, 13 to 17 in the person dialog, so a list of
    // these numbers shows the order in which the pages were reached.
    int kind;
    // Borrowed: no reference is taken. The pointer serves for comparing, and may be called only
    // while somebody else keeps the object alive.
    IUnknown* object;
};
// One list shared by the fake pages of all dialogs, so calls pile up until somebody clears it.
// SetUp clears it once the dialog stands, and a test that counts calls clears it again before each
// step it measures.
std::vector<PageCall>& page_Calls() {
    static std::vector<PageCall> calls;
    return calls;
}
// The kind of the page that refuses its object. Zero matches no page, since the kinds start at 13,
// and SetUp puts it back to zero for each test.
int failingKind = 0;
// Counts apply_All over all fake pages. SetUp does not reset it, so a test that reads it must set
// it to zero first.
int pageApplies = 0;
// The edit manager each page was handed, by kind, as plain pointers without a reference. They are
// good for comparing while the dialog lives, and TearDown empties the map.
std::map<int, IEditManager*> managers;
// The name the page of kind 13 hands out instead of its person's name. While it is null, the page
// falls back to the answer of CEditDlg. TearDown drops it, so each test starts with a new name
// reading "first".
ComPtr<CFakeName> fakeName;

// A person page: records its objects, may refuse them, takes its edit manager; the name page hands out the
// fake name and links state sources.
class CFakePage : public CEditDlg {
public:
    CFakePage(IUnknown* context, int kind) : CEditDlg(kFakePageTemplate, context, nullptr), kind_(kind) {}
    // The template id the caller passes is ignored. The page picks by its own kind: 15 gets the
    // template with the parents list, each other kind the one with the reference number edit.
    bool Create(UINT, HWND parent) override {
        return CEditDlg::Create(kind_ == 15 ? kFakeParentsTemplate : kFakePageTemplate, parent);
    }
    const char16_t* get_ClassKeyText() const override { return u"FakePersonPage"; }
    // CEditDlg answers first, so the two member faces only add what it does not offer.
    // IStateSourceLink is offered by the name page alone. Both faces are members of the page and
    // must not be used after it is gone.
    void* query_Face(REFIID iid) override {
        if (void* face = CEditDlg::query_Face(iid)) return face;
        if (iid == com::iid_of<IEditManagerClient>) return static_cast<IEditManagerClient*>(&client_);
        if (iid == com::iid_of<IStateSourceLink> && kind_ == 13)
            return static_cast<IStateSourceLink*>(&link_);
        return nullptr;
    }
    // The call is recorded before the page may refuse it, so a failing page still shows up as the
    // last one reached: with failingKind 15 the list reads 13, 14, 15. A null object is passed on
    // to CEditDlg without being recorded and without failing.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override {
        if (object) page_Calls().push_back({kind_, object});
        if (object && kind_ == failingKind) return E_FAIL;
        return CEditDlg::set_Objects(object, other);
    }
    HRESULT get_Object(REFIID iid, void** out) override {
        // This comes before the general answer, so that IName leads to the fake name, whose
        // changes a test can cause through rename.
        if (kind_ == 13 && iid == com::iid_of<IName> && fakeName) return fakeName->QueryInterface(iid, out);
        // The name page edits the person's events.
        ComPtr<IPerson> person;
        // Needs an object that is a person; without one the request falls through to CEditDlg. The
        // cast of the out pointer is right only because the interface id was compared with
        // IEventList just before.
        if (kind_ == 13 && iid == com::iid_of<IEventList> && get_ObjectPtr() &&
            SUCCEEDED(get_ObjectPtr()->QueryInterface(IID_PPV_ARGS(&person))))
            return person->get_Events(reinterpret_cast<IEventList**>(out));
        // The parents dialog has chosen nobody.
        if (kind_ == 18) {
            *out = nullptr;
            // Success together with a null object, whatever interface is asked for. The parents
            // dialog can then end with OK and still have nothing to hand over.
            return S_OK;
        }
        return CEditDlg::get_Object(iid, out);
    }
    // Counts the call whatever CEditDlg answers. That lets the modal test expect exactly 5 after
    // OK and 0 after Cancel.
    HRESULT apply_All(IUnknown* report) override {
        ++pageApplies;
        return CEditDlg::apply_All(report);
    }
    using CEditDlg::apply_All;
    // The name page tells that the person changed.
    HRESULT fire_Changed(IUnknown* object) {
        // The event goes out through the page's own connections, not those of the fake name. The
        // object need not be the person being edited: the icon test passes a person of the other
        // sex to see that the dialog follows the event.
        return com::relay_Event(get_Container(), &IFieldEvents::changed, object);
    }

protected:
    bool OnInitDialog() override {
        CEditDlg::OnInitDialog();
        if (kind_ == 15) {
            // The list dialog has to stand in its control before the panes are laid out around it.
            // It starts empty, which is why get_Parents finds neither father nor mother until a
            // test fills the list.
            host_Dialog(*this, P::kParentsList, 11, nullptr);
            ui::apply_Panes(wx(), ui::vpane(4) << ui::item(P::kParentsList, ui::grow), 4);
        } else {
            ui::apply_Panes(
                wx(), ui::vpane(4) << ui::item(P::kRefNumber, ui::grow_h) << ui::item(0, ui::grow_v), 4);
        }
        OnInit({});
        return true;
    }

private:
    struct Client final : com::MemberFace<IEditManagerClient> {
        explicit Client(CFakePage* page) : MemberFace(static_cast<IEditDialog*>(page)), page_(page) {}
        HRESULT set_EditManager(IEditManager* manager) override {
            // Stored under the kind, so a later page of the same kind replaces the entry of an
            // earlier one.
            managers[page_->kind_] = manager;
            return S_OK;
        }
        // A plain back pointer is enough: the client is a member of the page and ends with it.
        CFakePage* page_;
    };
    struct Link final : com::MemberFace<IStateSourceLink> {
        explicit Link(CFakePage* page) : MemberFace(static_cast<IEditDialog*>(page)) {}
        // Takes the link and keeps nothing of it, so no state events travel through this fake.
        HRESULT link_StateSource(IStateEvents*, common::IAdviseList*) override { return S_OK; }
    };
    int kind_;
    Client client_{this};
    Link link_{this};
};

// An object edited by a modal dialog: records what it is handed.
class CEditTarget final : public com::ComObject<IEditDialog> {
public:
    // The count is kept apart from the object because a null object is a valid delivery: calls ==
    // 1 with given == nullptr means that null was handed over, calls == 0 that nothing was.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override {
        ++calls;
        given = object;
        givenOther = other;
        return S_OK;
    }
    HRESULT get_Object(REFIID, void** out) override {
        *out = nullptr;
        return E_FAIL;
    }
    HRESULT is_Modified() override { return S_FALSE; }
    HRESULT validate() override { return S_OK; }
    HRESULT apply() override { return S_OK; }
    HRESULT reset() override { return S_OK; }
    int calls = 0;
    // These hold references, so what a dialog handed over can still be examined after the dialog
    // has ended.
    ComPtr<IUnknown> given, givenOther;
};

// Answers null when the file is missing, the tree cannot be made or the file does not open. SetUp
// turns that into a skipped test, so a run without the test data does not count as a failure.
ComPtr<IFamilyTree> open_Kennedy() {
    const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    ComPtr<IFamilyTree> tree;
    if (!std::filesystem::exists(file) || FAILED(CreateFamilyTreeW(&tree))) return nullptr;
    ComPtr<IDocumentFile> document;
    if (FAILED(tree.As(&document)) || FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr)))
        return nullptr;
    return tree;
}

// The tree's persons in order.
std::vector<ComPtr<IPerson>> persons_Of(IFamilyTree* tree) {
    // Any failure on the way to the collection gives an empty list, which the size check in SetUp
    // then reports. Entries that are null or no persons are left out, so an index counts persons
    // and not entries of the collection.
    std::vector<ComPtr<IPerson>> persons;
    ComPtr<IPersonManager> manager;
    ComPtr<IObjectCollection> collection;
    if (FAILED(tree->QueryInterface(IID_PPV_ARGS(&manager))) || FAILED(manager->get_Persons(&collection)))
        return persons;
    for (com::CEnumCursor<IEnumObjects> cursor(collection.Get()); !cursor.at_End(); cursor.advance()) {
        ComPtr<IPerson> person;
        if (cursor.get() && SUCCEEDED(cursor.get()->QueryInterface(IID_PPV_ARGS(&person))))
            persons.push_back(person);
    }
    return persons;
}

// The person must not be null. A failing get_Sex leaves the preset 0, which matches neither of the
// values the tests look for, 1 for male and 2 for female.
LONG sex_Of(IPerson* person) {
    LONG sex = 0;
    person->get_Sex(&sex);
    return sex;
}

// Unlike sex_Of this takes a null person and answers 0, so an absent father or mother can be
// compared like any other. The parents test rules out 0 as an expected id for that reason.
LONG id_Of(IPerson* person) {
    LONG id = 0;
    if (person) person->get_Id(&id);
    return id;
}

// Both flags start as FALSE, so a command the dialog leaves alone counts as disabled.
bool enabled(CEditDlg& dialog, UINT id) {
    BOOL on = FALSE, checked = FALSE;
    dialog.update_Command(id, &on, &checked);
    return on != FALSE;
}

class PersonDialog : public ::testing::Test {
protected:
    // The tree is read once for all tests of a suite, so a test that changes it has to undo the
    // change. It is kept as a plain pointer by Detach, so that TearDownTestSuite decides when it
    // is released and not the end of the program's static objects. The suite of the modal dialogs
    // runs this again and reads its own tree.
    static void SetUpTestSuite() {
        entered_ = dlgxtest::enter_Library();
        tree_ = open_Kennedy().Detach();
        tavdlgx::set_FirstSplash([](unsigned) { return S_OK; });
    }
    static void TearDownTestSuite() {
        tavdlgx::set_FirstSplash(nullptr);
        // The tree has to go before exit_All ends the library it comes from. The pointer is set to
        // null so that the next suite does not meet a released tree.
        if (tree_) tree_->Release();
        tree_ = nullptr;
        if (entered_) ui::ModuleApp::exit_All();
    }
    void SetUp() override {
        if (!tree_) GTEST_SKIP() << "no kennedy.ged";
        persons_ = persons_Of(tree_);
        // The highest index the tests use is 6, so with more than ten persons person() stays
        // within the list.
        ASSERT_GT(persons_.size(), 10u);
        fakeName = com::make_object<CFakeName>();
        // The fakes must be in place before the dialog is created below, since it makes its pages
        // while it is being created. The earlier factories are kept in old_ for TearDown. The kind
        // is captured by value, as the factory is called long after the loop variable is gone.
        for (int kind = 13; kind <= 17; ++kind)
            old_[kind] = tavdlgx::set_KindFactory(
                kind, [kind](IUnknown* context) { return std::make_unique<CFakePage>(context, kind); });
        frame_ = new wxFrame(nullptr, wxID_ANY, "person", wxPoint(20, 20), wxSize(960, 640));
        dialog_ = std::make_unique<CPersonDlg>(nullptr);
        ASSERT_TRUE(dialog_->Create(kPersonDlgTemplate, ui::hwnd_Of(frame_)));
        dialog_->wx()->SetSize(frame_->GetClientSize());
        frame_->Show();
        ui::testing::pump();
        // Forgets what the pages were given while the dialog was being created, so the tests count
        // only their own calls. The managers map is left alone, because its entries were set
        // during just that creation.
        page_Calls().clear();
        failingKind = 0;
    }
    // Also runs when SetUp skipped or failed, hence the null checks. The dialog's window goes
    // before its object and both before the frame that contains them. The factories return only
    // when no dialog can ask for them any more, and pump lets the frame's delayed deletion happen.
    void TearDown() override {
        if (dialog_) dialog_->DestroyWindow();
        dialog_.reset();
        if (frame_) frame_->Destroy();
        ui::testing::pump();
        for (auto& [kind, factory] : old_)
            tavdlgx::set_KindFactory(kind, std::move(factory));
        old_.clear();
        managers.clear();
        fakeName = nullptr;
    }

    // Borrowed from persons_, which holds the reference for the length of the test; the caller
    // must not release it. The index is not checked.
    IPerson* person(std::size_t index) { return persons_[index].Get(); }
    // The first person of the sex.
    IPerson* person_OfSex(LONG sex) {
        // Null when nobody has that sex, so callers have to check the answer before they use it.
        for (auto& person : persons_)
            if (sex_Of(person.Get()) == sex) return person.Get();
        return nullptr;
    }
    // Reads the list as the user sees it, top to bottom. The data of each item is the control id
    // of its page, the same number that shown_Page answers.
    std::vector<int> page_Order() {
        std::vector<int> order;
        wxListCtrl* list = dialog_->page_List();
        for (long item = 0; item < list->GetItemCount(); ++item)
            order.push_back(static_cast<int>(list->GetItemData(item)));
        return order;
    }
    // Looks at the control's window itself, while the free function enabled asks the dialog's
    // command state.
    bool is_Enabled(int id) { return ui::window_Of(dialog_->GetDlgItem(id))->IsEnabled(); }
    // Goes from the page's control to its window and from there to the C++ object behind it. The
    // cast answers null when the page is one of the library's own, so this works only with the
    // fake factories. The pointer belongs to the dialog.
    CFakePage* name_Page() {
        ComPtr<IWindowProvider> page;
        HWND window = nullptr;
        if (FAILED(
                dialog_->page_Interface(P::kNamePage, com::iid_of<IWindowProvider>, com::void_pp(&page))) ||
            FAILED(page->get_Window(&window)))
            return nullptr;
        return dynamic_cast<CFakePage*>(ui::object_Of(window));
    }

    static inline IFamilyTree* tree_ = nullptr;
    static inline bool entered_ = false;
    std::vector<ComPtr<IPerson>> persons_;
    std::map<int, tavdlgx::DialogFactory> old_;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<CPersonDlg> dialog_;
};

TEST_F(PersonDialog, ListsThePagesFromTheEndAndStepsBetweenThem) {
    // Every item goes in first: the miscellaneous page heads the list, the name page ends it.
    EXPECT_EQ(page_Order(), (std::vector<int>{P::kMiscPage, P::kAddressPage, P::kParentsPage, P::kPartnerPage,
                                              P::kNamePage}));
    EXPECT_EQ(dialog_->page_List()->GetItemText(0), ui::to_Wx(load_String(8870)));
    // Each page edits through the person dialog.
    ComPtr<IEditManager> manager;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&manager)), S_OK);
    for (int kind = 13; kind <= 17; ++kind)
        EXPECT_EQ(managers[kind], manager.Get()) << kind;
    // The name page shows first, at the end of the list.
    EXPECT_EQ(dialog_->shown_Page(), P::kNamePage);
    EXPECT_TRUE(ui::window_Of(dialog_->GetDlgItem(P::kNamePage))->IsShown());
    EXPECT_FALSE(ui::window_Of(dialog_->GetDlgItem(P::kMiscPage))->IsShown());
    EXPECT_TRUE(is_Enabled(P::kPrevious));
    // The name page is item 4 of items 0 to 4. Nothing follows it, so Next is off, and a step of
    // +1 fails and leaves the page as it was.
    EXPECT_FALSE(is_Enabled(P::kNext));
    EXPECT_EQ(dialog_->step_Page(+1), E_FAIL);
    EXPECT_EQ(dialog_->shown_Page(), P::kNamePage);
    EXPECT_TRUE(ui::testing::check_Layout(dialog_->wx()));
    // Back to the first item: the miscellaneous page, nothing before it.
    ui::testing::click(dialog_->wx(), P::kPrevious);
    EXPECT_EQ(dialog_->shown_Page(), P::kPartnerPage);
    // The partner page is item 3, so a step of -3 lands on item 0, the miscellaneous page.
    EXPECT_EQ(dialog_->step_Page(-3), S_OK);
    EXPECT_EQ(dialog_->shown_Page(), P::kMiscPage);
    EXPECT_TRUE(ui::window_Of(dialog_->GetDlgItem(P::kMiscPage))->IsShown());
    EXPECT_FALSE(ui::window_Of(dialog_->GetDlgItem(P::kNamePage))->IsShown());
    EXPECT_FALSE(is_Enabled(P::kPrevious));
    EXPECT_TRUE(is_Enabled(P::kNext));
    EXPECT_EQ(dialog_->step_Page(-1), E_FAIL);
    // No page has the control id 4711. The failure must leave both the selection and the shown
    // page alone.
    EXPECT_EQ(dialog_->select_PageByControl(4711), E_FAIL);
    EXPECT_EQ(dialog_->shown_Page(), P::kMiscPage);
    EXPECT_EQ(dialog_->select_PageByControl(P::kAddressPage), S_OK);
    EXPECT_EQ(dialog_->shown_Page(), P::kAddressPage);
    // Every change notification shows its item's page, also the one of the item that loses the selection.
    wxListCtrl* list = dialog_->page_List();
    // The event is made by hand and names item 0, the miscellaneous page, while the address page,
    // item 1, is the one shown. The switch that follows shows that the handler goes by the index
    // in the event and not by what is selected.
    wxListEvent lost(wxEVT_LIST_ITEM_DESELECTED, list->GetId());
    lost.SetEventObject(list);
    lost.m_itemIndex = 0;
    list->GetEventHandler()->ProcessEvent(lost);
    EXPECT_EQ(dialog_->shown_Page(), P::kMiscPage);
    EXPECT_FALSE(is_Enabled(P::kPrevious));
    EXPECT_TRUE(ui::testing::check_Layout(dialog_->wx()));
}

TEST_F(PersonDialog, PagesGetThePersonInTableOrderUntilOneFails) {
    IPerson* first = person(0);
    EXPECT_EQ(dialog_->set_Objects(first, tree_), S_OK);
    ASSERT_EQ(page_Calls().size(), 5u);
    const int kinds[] = {13, 14, 15, 16, 17};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(page_Calls()[i].kind, kinds[i]);
        // Index 3 is the page of kind 16, the address page. It is given a different object, which
        // is checked after the loop.
        if (i != 3) {
            EXPECT_EQ(page_Calls()[i].object, static_cast<IUnknown*>(first)) << i;
        }
    }
    // The address page gets the person's addresses.
    ComPtr<IAddressSet> given;
    EXPECT_EQ(page_Calls()[3].object->QueryInterface(IID_PPV_ARGS(&given)), S_OK);
    EXPECT_EQ(dialog_->person(), first);
    ComPtr<IName> name;
    first->get_Name(&name);
    // The fake name page would answer "first". The person's real name in the header therefore
    // shows that set_Objects takes it from the person; the name page's text comes in only with a
    // change event.
    EXPECT_EQ(ui::get_WindowText(dialog_->GetDlgItem(P::kHeader)), stringable_Text(name.Get()));

    struct Case {
        int failing;
        std::vector<int> reached;
    };
    // Each case lists the pages reached up to and including the failing one. With 13 it is the
    // first alone, with 15 the first three, and with 17 all five are reached and the call still
    // fails. Pages before the failing one have the new person by then.
    for (const Case& c : {Case{13, {13}}, Case{15, {13, 14, 15}}, Case{17, {13, 14, 15, 16, 17}}}) {
        failingKind = c.failing;
        page_Calls().clear();
        EXPECT_EQ(dialog_->set_Objects(person(1), tree_), E_FAIL) << c.failing;
        std::vector<int> reached;
        for (const PageCall& call : page_Calls())
            reached.push_back(call.kind);
        EXPECT_EQ(reached, c.reached) << c.failing;
    }
    // Without a person nothing reaches the pages.
    failingKind = 0;
    page_Calls().clear();
    // The two ways in answer a missing person differently: set_Objects with E_INVALIDARG,
    // set_Person with E_FAIL.
    EXPECT_EQ(dialog_->set_Objects(nullptr, tree_), E_INVALIDARG);
    EXPECT_TRUE(page_Calls().empty());
    EXPECT_EQ(dialog_->set_Person(nullptr), E_FAIL);
}

TEST_F(PersonDialog, PersonCommandsWaitForAPerson) {
    const UINT commands[] = {P::kSave, P::kSaveAs, P::kValidate, P::kAttachments, P::kExchangeSex};
    for (UINT id : commands)
        EXPECT_FALSE(enabled(*dialog_, id)) << id;
    // The person alone makes the difference: nothing else happens between the two loops over the
    // same commands.
    dialog_->set_Objects(person(0), tree_);
    for (UINT id : commands)
        EXPECT_TRUE(enabled(*dialog_, id)) << id;
    // The menu exists with its items.
    HMENU menu = ui::LoadMenu(win::this_Module(), P::kMenu);
    ASSERT_TRUE(ui::IsMenu(menu));
    EXPECT_EQ(ui::GetMenuItemCount(ui::GetSubMenu(menu, 0)), 10);
    ui::DestroyMenu(menu);
}

TEST_F(PersonDialog, HeaderAndSexIconFollowTheNamePageAndTheExchangeOfSex) {
    IPerson* male = person_OfSex(1);
    IPerson* female = person_OfSex(2);
    ASSERT_TRUE(male && female);
    // The icons in this test are 8983 without a person, 8980 for sex 1 and 8963 for sex 2.
    EXPECT_EQ(dialog_->sex_Icon(), 8983);  // none yet
    ASSERT_EQ(dialog_->set_Objects(male, tree_), S_OK);
    EXPECT_EQ(dialog_->sex_Icon(), 8980);
    // The name changes on the name page: the header at once, before anything is applied.
    fakeName->rename(u"Changed Name");
    EXPECT_EQ(ui::get_WindowText(dialog_->GetDlgItem(P::kHeader)), u"Changed Name");
    // The name page reports a person of the other sex.
    CFakePage* page = name_Page();
    ASSERT_TRUE(page);
    // The dialog still edits the male person; only the object in the event is female. The icon
    // follows the event, and the next call turns it back so that the exchange below starts from
    // 8980.
    EXPECT_EQ(page->fire_Changed(female), S_OK);
    EXPECT_EQ(dialog_->sex_Icon(), 8963);
    EXPECT_EQ(page->fire_Changed(male), S_OK);
    // An exchange of sex shows the new icon without reopening, and marks the dialog modified.
    ComPtr<IEditManager> manager;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&manager)), S_OK);
    // The renaming and the two reports from the name page have not marked the dialog as modified,
    // so the flag checked after the exchange comes from xch_Sex.
    EXPECT_NE(dialog_->is_Modified(), S_OK);
    ASSERT_EQ(manager->xch_Sex(male, 0), S_OK);
    EXPECT_EQ(sex_Of(male), 2);
    EXPECT_EQ(dialog_->sex_Icon(), 8963);
    EXPECT_EQ(dialog_->is_Modified(), S_OK);
    // The exchange changes the person in the tree at once, and the tree is shared by the whole
    // suite. Exchanging a second time gives later tests the person as it was read.
    ASSERT_EQ(manager->xch_Sex(male, 0), S_OK);
    EXPECT_EQ(sex_Of(male), 1);
    EXPECT_EQ(dialog_->sex_Icon(), 8980);
    // After the window, the connections are gone: a rename reaches nobody.
    dialog_->DestroyWindow();
    // No expectation follows, the call itself is the check: dialog_ still exists but has no
    // window, so a listener still connected would be called for a header that is gone. TearDown
    // calls DestroyWindow once more, which the dialog has to bear.
    fakeName->rename(u"Gone");
}

TEST_F(PersonDialog, APersonDroppedOnTheDialogIsEditedNext) {
    ASSERT_EQ(dialog_->set_Objects(person(0), tree_), S_OK);
    page_Calls().clear();
    struct Case {
        DWORD process;
        bool switches;
    };
    // The order of the cases matters. The foreign process id comes first and must leave person 0
    // in place with no page call; the own id then switches to person 3. Nothing is cleared in
    // between, so the 5 calls of the second case also confirm the 0 of the first.
    for (const Case& c :
         {Case{static_cast<DWORD>(getpid()) + 1, false}, Case{static_cast<DWORD>(getpid()), true}}) {
        ComPtr<IDataObject> data;
        ASSERT_EQ(create_PersonData(PersonClip{c.process, tree_Token(tree_), id_Of(person(3))}, &data), S_OK);
        IDropTarget* target = static_cast<IDropTarget*>(static_cast<CEditDlgBase*>(dialog_.get()));
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
        EXPECT_EQ(target->DragEnter(data.Get(), 0, POINTL{10, 10}, &effect), S_OK);
        // DragEnter cuts the offered copy and link down to link. It does so for the foreign
        // process too: the two cases part only at Drop.
        EXPECT_EQ(effect, DWORD(DROPEFFECT_LINK));
        EXPECT_TRUE(dialog_->is_TrackShown());
        effect = DROPEFFECT_LINK;
        const HRESULT hr = target->Drop(data.Get(), 0, POINTL{10, 10}, &effect);
        EXPECT_FALSE(dialog_->is_TrackShown());
        EXPECT_EQ(SUCCEEDED(hr), c.switches);
        EXPECT_EQ(id_Of(dialog_->person()), id_Of(c.switches ? person(3) : person(0)));
        EXPECT_EQ(page_Calls().size(), c.switches ? 5u : 0u);
    }
}

TEST_F(PersonDialog, AnswersThePersonAsThePagesHoldIt) {
    ASSERT_EQ(dialog_->set_Objects(person(2), tree_), S_OK);
    ComPtr<IPerson> own;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&own)), S_OK);
    // The dialog answers with an object of its own that shares the id with the edited person but
    // takes its values from the pages. The name below is therefore the fake one and not the
    // person's.
    EXPECT_NE(own.Get(), person(2));
    EXPECT_EQ(id_Of(own.Get()), id_Of(person(2)));
    ComPtr<IName> name;
    EXPECT_EQ(own->get_Name(&name), S_OK);
    EXPECT_EQ(name.Get(), static_cast<IName*>(fakeName.Get()));
    ComPtr<IFamilyTree> root;
    EXPECT_EQ(own->get_Root(&root), S_OK);
    EXPECT_EQ(root.Get(), tree_);
    ComPtr<IUnknown> parent;
    EXPECT_EQ(own->get_Parent(&parent), E_NOTIMPL);
    // The reference number is the miscellaneous page's field, not the person's.
    EXPECT_EQ(own->put_RefNumber(u"R-17"), S_OK);
    const char16_t* number = nullptr;
    EXPECT_EQ(own->get_RefNumber(&number), S_OK);
    EXPECT_EQ(std::u16string(number), u"R-17");
    // An empty parents list: neither father nor mother.
    ComPtr<IPerson> father, mother;
    // Success with two null values is the answer for an empty list; it is not treated as a
    // failure.
    EXPECT_EQ(own->get_Parents(&father, &mother), S_OK);
    EXPECT_EQ(father, nullptr);
    EXPECT_EQ(mother, nullptr);
    // Validation needs both a report and a flags word.
    LONG flags = 0;
    ComPtr<IValidate> validate;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&validate)), S_OK);
    EXPECT_EQ(validate->Validate(nullptr, &flags), E_INVALIDARG);
    ComPtr<IUnknown> report;
    ASSERT_EQ(dialog_->create_Report(&report), S_OK);
    EXPECT_EQ(validate->Validate(report.Get(), nullptr), E_INVALIDARG);
    EXPECT_TRUE(SUCCEEDED(validate->Validate(report.Get(), &flags)));
}

TEST_F(PersonDialog, FatherAndMotherAreTheLastOfEachSexInTheParentsList) {
    ASSERT_EQ(dialog_->set_Objects(person(0), tree_), S_OK);
    // The parents list shows persons of both sexes, several of each.
    ComPtr<IEditDialog> list;
    ASSERT_EQ(dialog_->inner_Interface(P::kParentsPage, P::kParentsList, com::iid_of<IEditDialog>,
                                       com::void_pp(&list)),
              S_OK);
    ComPtr<IPersonManager> all;
    ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&all)), S_OK);
    // Fills the list with all persons of the tree, which gives several candidates of each sex. The
    // expected ids are then read back from the list and not from the tree, so the test depends on
    // the order the list itself uses.
    ASSERT_EQ(list->set_Objects(all.Get(), tree_), S_OK);
    ComPtr<IPersonManager> shown;
    ASSERT_EQ(dialog_->inner_Interface(P::kParentsPage, P::kParentsList, com::iid_of<IPersonManager>,
                                       com::void_pp(&shown)),
              S_OK);
    LONG lastMale = 0, lastFemale = 0;
    ComPtr<IObjectCollection> members;
    ASSERT_EQ(shown->get_Persons(&members), S_OK);
    for (com::CEnumCursor<IEnumObjects> cursor(members.Get()); !cursor.at_End(); cursor.advance()) {
        ComPtr<IPerson> member;
        if (!cursor.get() || FAILED(cursor.get()->QueryInterface(IID_PPV_ARGS(&member)))) continue;
        // Each later match overwrites the earlier one, so after the loop the last person of each
        // sex remains, the same rule get_Parents is held to.
        if (sex_Of(member.Get()) == 1) lastMale = id_Of(member.Get());
        if (sex_Of(member.Get()) == 2) lastFemale = id_Of(member.Get());
    }
    // Zero would mean that no such person was found, and id_Of also gives 0 for a missing parent.
    // Without these two checks an empty answer could pass as a match.
    ASSERT_NE(lastMale, 0);
    ASSERT_NE(lastFemale, 0);
    ComPtr<IPerson> own, father, mother;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&own)), S_OK);
    EXPECT_EQ(own->get_Parents(&father, &mother), S_OK);
    EXPECT_EQ(id_Of(father.Get()), lastMale);
    EXPECT_EQ(id_Of(mother.Get()), lastFemale);
    // Each value is optional.
    EXPECT_EQ(own->get_Parents(nullptr, &mother), S_OK);
    EXPECT_EQ(id_Of(mother.Get()), lastFemale);
}

// Records the states a dialog reports.
class CStateListener final : public com::ComObject<IChildState> {
public:
    HRESULT set_Modified(BOOL flag, IUnknown* reporter, LONG_PTR) override {
        // The reporter is kept as a plain pointer and only compared, so it adds no reference to
        // the dialog that reports.
        modified.emplace_back(flag != FALSE, reporter);
        return S_OK;
    }
    HRESULT set_Valid(BOOL, IUnknown*, LONG_PTR) override { return S_OK; }
    std::vector<std::pair<bool, IUnknown*>> modified;
};

TEST_F(PersonDialog, TheEditPersonPageShowsThePersonAndSpeaksForThePersonDialog) {
    auto page = std::make_unique<CEditPersonPage>(nullptr);
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "page", wxPoint(20, 20), wxSize(1200, 700));
    ASSERT_TRUE(page->Create(kEditPersonPageTemplate, ui::hwnd_Of(frame)));
    page->wx()->SetSize(frame->GetClientSize());
    int id = 0;
    EXPECT_EQ(page->get_ID(&id), S_OK);
    EXPECT_EQ(id, 0x74726565);  // 'tree'
    // Without a tree nothing is shown.
    EXPECT_EQ(page->set_Objects(person(6), nullptr), E_INVALIDARG);
    EXPECT_TRUE(page_Calls().empty());
    EXPECT_EQ(page->set_Objects(person(6), tree_), S_OK);
    ComPtr<IPerson> shown;
    ASSERT_EQ(page->query_Control(page->GetDlgItem(CEditPersonPage::kPersonDialog), com::iid_of<IPerson>,
                                  com::void_pp(&shown)),
              S_OK);
    EXPECT_EQ(id_Of(shown.Get()), id_Of(person(6)));
    // A change inside the person dialog reaches the page's listeners from the page.
    auto listener = com::make_object<CStateListener>();
    ComPtr<IConnectionPointContainer> container;
    ComPtr<IConnectionPoint> point;
    DWORD cookie = 0;
    ASSERT_EQ(page->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
    ASSERT_EQ(container->FindConnectionPoint(com::iid_of<IChildState>, &point), S_OK);
    ASSERT_EQ(point->Advise(static_cast<IChildState*>(listener.Get()), &cookie), S_OK);
    ComPtr<IChildState> inner;
    ASSERT_EQ(shown.As(&inner), S_OK);
    // The change is put in at the person dialog with the listener as its reporter. What arrives
    // must name the page instead: each level speaks for the one inside it, and the outer listener
    // never sees the inner reporter.
    inner->set_Modified(TRUE, static_cast<IChildState*>(listener.Get()), 0);
    ASSERT_EQ(listener->modified.size(), 1u);
    EXPECT_TRUE(listener->modified[0].first);
    EXPECT_EQ(listener->modified[0].second, static_cast<IUnknown*>(static_cast<IEditDialog*>(page.get())));
    EXPECT_EQ(page->is_Modified(), S_OK);
    point->Unadvise(cookie);
    // The person dialog goes with the page's window.
    inner = nullptr;
    shown = nullptr;
    point = nullptr;
    container = nullptr;
    EXPECT_TRUE(ui::testing::check_Layout(page->wx()));
    page->DestroyWindow();
    page.reset();
    frame->Destroy();
}

TEST_F(PersonDialog, ShowsKennedysFirstPerson) {
    ASSERT_EQ(dialog_->set_Objects(person(0), tree_), S_OK);
    ComPtr<IName> name;
    person(0)->get_Name(&name);
    EXPECT_EQ(ui::get_WindowText(dialog_->GetDlgItem(P::kHeader)), stringable_Text(name.Get()));
    frame_->Update();
    ui::testing::pump();
    EXPECT_TRUE(ui::testing::check_Layout(dialog_->wx()));
    ui::testing::screenshot(frame_, "person_dialog_kennedy");
}

// With the library's own pages the person fills all five of them.
TEST_F(PersonDialog, ShowsKennedysFirstPersonOnTheLibrarysPages) {
    // The factories are copied and not moved, so old_ stays whole and TearDown can set them again.
    // The dialog made in SetUp still holds fake pages, which is why it is replaced below.
    for (const auto& [kind, factory] : old_)
        tavdlgx::set_KindFactory(kind, factory);
    dialog_->DestroyWindow();
    dialog_ = std::make_unique<CPersonDlg>(nullptr);
    ASSERT_TRUE(dialog_->Create(kPersonDlgTemplate, ui::hwnd_Of(frame_)));
    dialog_->wx()->SetSize(frame_->GetClientSize());
    ui::testing::pump();
    ASSERT_EQ(dialog_->set_Objects(person(0), tree_), S_OK);
    ComPtr<IName> name;
    person(0)->get_Name(&name);
    EXPECT_EQ(ui::get_WindowText(dialog_->GetDlgItem(P::kHeader)), stringable_Text(name.Get()));
    for (int page : {P::kNamePage, P::kPartnerPage, P::kParentsPage, P::kMiscPage, P::kAddressPage}) {
        ComPtr<IEditDialog> shown;
        EXPECT_EQ(dialog_->page_Interface(page, com::iid_of<IEditDialog>, com::void_pp(&shown)), S_OK)
            << page;
    }
    // The name page's event table shows the person's events.
    ComPtr<IEditDialog> namePage;
    ComPtr<IEventList> shownEvents, events;
    ComPtr<IEnumEvents> shownItems, items;
    ASSERT_EQ(dialog_->page_Interface(P::kNamePage, com::iid_of<IEditDialog>, com::void_pp(&namePage)), S_OK);
    ASSERT_EQ(namePage->get_Object(com::iid_of<IEventList>, com::void_pp(&shownEvents)), S_OK);
    ASSERT_EQ(person(0)->get_Events(&events), S_OK);
    ASSERT_EQ(shownEvents->enum_Events(&shownItems), S_OK);
    ASSERT_EQ(events->enum_Events(&items), S_OK);
    // Next hands out referenced events, so each one returned is released at once and only the
    // counts are kept. Both sides are read up to 64, so beyond that number the comparison would no
    // longer notice a difference.
    IEvent* batch[64] = {};
    ULONG shownCount = 0, count = 0;
    shownItems->Next(64, batch, &shownCount);
    for (ULONG i = 0; i < shownCount; ++i)
        batch[i]->Release();
    items->Next(64, batch, &count);
    for (ULONG i = 0; i < count; ++i)
        batch[i]->Release();
    // Rules out a comparison of zero with zero, which would pass with an empty event table.
    EXPECT_GT(count, 0u);
    EXPECT_EQ(shownCount, count);
    frame_->Update();
    ui::testing::pump();
    ui::testing::screenshot(frame_, "person_dialog_kennedy_pages");
}

// ---- the modal dialogs

class ModalPersonDialogs : public PersonDialog {};

TEST_F(ModalPersonDialogs, EditPersonEndsWithOkOrCancel) {
    struct Case {
        int button;
        HRESULT result;
    };
    for (const Case& c : {Case{IDOK, S_OK}, Case{IDCANCEL, E_FAIL}}) {
        // The script has to exist before ConfigureObjectW is called, since that call returns only
        // when the dialog has ended. Its return value IDCANCEL is a way out in case the click does
        // not end the dialog; the OK case would then fail with E_FAIL instead of hanging.
        ExpectModal<CEditPersonDlg> script([&](CEditPersonDlg& d) {
            EXPECT_FALSE(ui::window_Of(d.GetDlgItem(CEditPersonDlg::kTakeOver))->IsEnabled());
            // The page holds the person dialog with the person.
            ComPtr<IPerson> shown;
            HWND page = d.GetDlgItem(CEditPersonDlg::kPage);
            ComPtr<IWindowProvider> window;
            HWND pageWindow = nullptr;
            EXPECT_EQ(d.query_Control(page, com::iid_of<IWindowProvider>, com::void_pp(&window)), S_OK);
            if (window) window->get_Window(&pageWindow);
            auto* editPage = dynamic_cast<CEditPersonPage*>(ui::object_Of(pageWindow));
            EXPECT_TRUE(editPage);
            if (editPage) {
                int id = 0;
                editPage->get_ID(&id);
                EXPECT_EQ(id, 0x74726565);
                EXPECT_EQ(editPage->query_Control(editPage->GetDlgItem(CEditPersonPage::kPersonDialog),
                                                  com::iid_of<IPerson>, com::void_pp(&shown)),
                          S_OK);
                EXPECT_EQ(id_Of(shown.Get()), id_Of(person(4)));
                EXPECT_TRUE(ui::testing::check_Layout(editPage->wx()));
            }
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            // The whole dialog stands on the screen, its buttons too.
            const wxRect area = wxDisplay(d.wx()).GetClientArea();
            EXPECT_TRUE(area.Contains(d.wx()->GetScreenRect()))
                << d.wx()->GetScreenRect().x << "," << d.wx()->GetScreenRect().width << " in " << area.width;
            ui::testing::click(d.wx(), c.button);
            return IDCANCEL;
        });
        // Reset for each case, as the counter would otherwise carry the 5 applies of the OK case
        // into the Cancel case.
        pageApplies = 0;
        EXPECT_EQ(ConfigureObjectW(com::iid_of<IFamilyTree>, tree_, person(4), 0, nullptr), c.result);
        // OK applies each of the five pages through the edit-person page and the person dialog.
        EXPECT_EQ(pageApplies, c.result == S_OK ? 5 : 0);
    }
    // Without a person (or a tree) no dialog opens.
    EXPECT_EQ(DisplayObjectW(com::iid_of<IFamilyTree>, tree_, nullptr, 0, nullptr), E_INVALIDARG);
    // The second argument has to be the tree. A person in its place is refused like a missing
    // person, and no script is set because no dialog may open.
    EXPECT_EQ(ConfigureObjectW(com::iid_of<IFamilyTree>, person(4), nullptr, 0, nullptr), E_INVALIDARG);
}

TEST_F(ModalPersonDialogs, EditPersonAsksBeforeCancelDropsChanges) {
    struct Case {
        int answer;
        bool closes;
    };
    // With No the dialog stays open and the script's IDOK ends it, so the result is S_OK. With Yes
    // the Cancel goes through, the script's code no longer counts and the result is E_FAIL.
    for (const Case& c : {Case{IDNO, false}, Case{IDYES, true}}) {
        ExpectModal<CEditPersonDlg> script([&](CEditPersonDlg& d) {
            // A change from the page enables "Übernehmen"; back at unchanged it is disabled again.
            auto child = com::make_object<CEditTarget>();
            IUnknown* reporter = static_cast<IEditDialog*>(child.Get());
            d.set_Modified(TRUE, reporter, 0);
            EXPECT_TRUE(ui::window_Of(d.GetDlgItem(CEditPersonDlg::kTakeOver))->IsEnabled());
            {
                // The script for the question must be set before the click, because the click
                // opens the question and comes back only after it is answered. The inner block
                // ends that script before the rest of the outer one goes on.
                ExpectModal<ui::Dialog> question([&](ui::Dialog&) { return c.answer; });
                ui::testing::click(d.wx(), IDCANCEL);
            }
            d.set_Modified(FALSE, reporter, 0);
            EXPECT_FALSE(ui::window_Of(d.GetDlgItem(CEditPersonDlg::kTakeOver))->IsEnabled());
            // The script's code counts only when Cancel did not end the dialog.
            return IDOK;
        });
        EXPECT_EQ(ConfigureObjectW(com::iid_of<IFamilyTree>, tree_, person(4), 0, nullptr),
                  c.closes ? E_FAIL : S_OK)
            << c.answer;
    }
}

TEST_F(ModalPersonDialogs, EditParentsHandsTheChoiceToTheCreator) {
    // The parents dialog has no parents to give: the creator gets a null set.
    auto old = tavdlgx::set_KindFactory(
        18, [](IUnknown* context) { return std::make_unique<CFakePage>(context, 18); });
    struct Case {
        int button;
        HRESULT result;
        int calls;
    };
    for (const Case& c : {Case{IDCANCEL, E_FAIL, 0}, Case{IDOK, S_OK, 1}}) {
        auto creator = com::make_object<CEditTarget>();
        ExpectModal<CEditParentsDlg> script([&](CEditParentsDlg& d) {
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            ui::testing::click(d.wx(), c.button);
            return IDCANCEL;
        });
        EXPECT_EQ(ConfigureObjectW(com::make_guid("F7F63C57-C8D7-4F77-A6EE-78BE9918D888"),
                                   static_cast<IEditDialog*>(creator.Get()), tree_, 0, nullptr),
                  c.result);
        EXPECT_EQ(creator->calls, c.calls);
        // Null in both cases, so it is the call count that tells a cancelled dialog from an OK
        // without parents. After OK the tree still arrives as the second object.
        EXPECT_EQ(creator->given, nullptr);
        if (c.calls) {
            EXPECT_EQ(creator->givenOther.Get(), static_cast<IUnknown*>(tree_));
        }
    }
    // TearDown restores only the kinds SetUp replaced, 13 to 17, so kind 18 is put back here. The
    // test uses EXPECT and no ASSERT for that reason: an early return would leave the fake to the
    // tests that follow.
    tavdlgx::set_KindFactory(18, std::move(old));
}

TEST_F(ModalPersonDialogs, SelectPersonGivesTheChosenPersonOnlyAfterOk) {
    const GUID link = com::make_guid("8B2BAD58-88DB-4084-B1EB-535F4FB20FB0");
    struct Case {
        bool choose;
        int button;
        HRESULT result;
    };
    // OK without a choice gives the same E_FAIL as a cancel, and a choice alone is not enough
    // either. The target is called only when both come together.
    for (const Case& c : {Case{false, IDOK, E_FAIL}, Case{true, IDCANCEL, E_FAIL}, Case{true, IDOK, S_OK}}) {
        auto target = com::make_object<CEditTarget>();
        ExpectModal<CSelectPersonDlg> script([&](CSelectPersonDlg& d) {
            if (c.choose) {
                ComPtr<IDialogEvents> events;
                EXPECT_EQ(d.QueryInterface(IID_PPV_ARGS(&events)), S_OK);
                // Reports person 5 the way the hosted person list tells its dialog of a selection,
                // so no list has to be clicked.
                if (events) events->OnDialogChange(person(5), 0);
            }
            ui::testing::click(d.wx(), c.button);
            return IDCANCEL;
        });
        EXPECT_EQ(ConfigureObjectW(link, static_cast<IEditDialog*>(target.Get()), tree_, 0, nullptr),
                  c.result);
        EXPECT_EQ(target->calls, c.result == S_OK ? 1 : 0);
        if (target->calls) {
            ComPtr<IPerson> given;
            target->given.As(&given);
            EXPECT_EQ(id_Of(given.Get()), id_Of(person(5)));
            // Unlike the parents dialog, this one hands over no second object, although it was
            // opened with the tree.
            EXPECT_EQ(target->givenOther, nullptr);
        }
    }
}

// The chooser opens the selection over the object it holds; the choice comes back, and a cancel or an OK
// without a choice leaves the caller's pointer as it was.
TEST_F(ModalPersonDialogs, ChoosePersonGivesThePickedPersonAndLeavesTheOutValueOtherwise) {
    IPerson* const before = person(1);
    struct Case {
        bool choose;
        int button;
        HRESULT result;
    };
    for (const Case& c : {Case{true, IDCANCEL, E_FAIL}, Case{false, IDOK, E_FAIL}, Case{true, IDOK, S_OK}}) {
        int shown = 0;
        ExpectModal<CSelectPersonDlg> script([&](CSelectPersonDlg& d) {
            ++shown;
            if (c.choose) {
                ComPtr<IDialogEvents> events;
                EXPECT_EQ(d.QueryInterface(IID_PPV_ARGS(&events)), S_OK);
                if (events) events->OnDialogChange(person(5), 0);
            }
            ui::testing::click(d.wx(), c.button);
            return IDCANCEL;
        });
        // The out value starts as a valid person and not as null, so a call that cleared it on
        // failure would be noticed.
        IPerson* out = before;
        EXPECT_EQ(choose_Person(&out, tree_, nullptr), c.result) << c.button;
        // All three cases must have opened the dialog. Without this count a call that failed early
        // would look just like a cancel.
        EXPECT_EQ(shown, 1);
        if (c.result == S_OK) {
            EXPECT_EQ(id_Of(out), id_Of(person(5)));
            // The choice comes back with a reference for the caller. The starting pointer is only
            // borrowed from persons_, so it must not be released here.
            if (out != before) out->Release();
        } else {
            EXPECT_EQ(out, before) << c.button;
        }
    }
    // Nothing to choose from, or nowhere to put the choice: no dialog.
    IPerson* out = before;
    // The two refusals differ: nothing to choose from is E_INVALIDARG and leaves the out value
    // alone, a missing out pointer is E_POINTER.
    EXPECT_EQ(choose_Person(&out, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(out, before);
    EXPECT_EQ(choose_Person(nullptr, tree_, nullptr), E_POINTER);
}

TEST_F(ModalPersonDialogs, TheChooserHoldsOnePersonAndAnswersForItsObject) {
    IPersonLink* none = nullptr;
    EXPECT_EQ(create_PersonChooser(nullptr, tree_), E_INVALIDARG);
    EXPECT_EQ(create_PersonChooser(&none, nullptr), E_INVALIDARG);
    EXPECT_EQ(none, nullptr);
    ComPtr<IPersonLink> chooser;
    ASSERT_EQ(create_PersonChooser(chooser.GetAddressOf(), tree_), S_OK);
    struct Face {
        const IID* iid;
        HRESULT result;
    };
    // The chooser itself must refuse IPersonManager although the tree it holds supports it. The
    // same interface is reached through get_Object further down, so the chooser cannot be mistaken
    // for the tree.
    for (const Face& f :
         {Face{&IID_IUnknown, S_OK}, Face{&IID_IPersonLink, S_OK}, Face{&IID_IEditDialog, S_OK},
          Face{&IID_IConfigurable, S_OK}, Face{&IID_IPersonManager, E_NOINTERFACE}}) {
        ComPtr<IUnknown> face;
        EXPECT_EQ(chooser->QueryInterface(*f.iid, com::void_pp(&face)), f.result);
    }
    ComPtr<IEditDialog> edit;
    ASSERT_EQ(chooser.As(&edit), S_OK);
    ComPtr<IPerson> chosen;
    EXPECT_EQ(chooser->get_Person(&chosen), E_FAIL);
    EXPECT_EQ(edit->set_Objects(person(3), nullptr), S_OK);
    ASSERT_EQ(chooser->get_Person(&chosen), S_OK);
    EXPECT_EQ(id_Of(chosen.Get()), id_Of(person(3)));
    ComPtr<IPerson> asObject;
    ASSERT_EQ(edit->get_Object(IID_PPV_ARGS(&asObject)), S_OK);
    EXPECT_EQ(asObject.Get(), chosen.Get());
    // Every other id is the held object's answer.
    ComPtr<IPersonManager> persons;
    ASSERT_EQ(edit->get_Object(IID_PPV_ARGS(&persons)), S_OK);
    EXPECT_TRUE(com::is_SameObject(persons.Get(), tree_));
    ComPtr<IUnknown> treeAnswer, chooserAnswer;
    // The expected result is not fixed here: whatever the tree answers for this interface, the
    // chooser must answer the same. This shows that get_Object asks the held object even for an
    // interface the chooser has itself.
    EXPECT_EQ(edit->get_Object(IID_IPersonLink, com::void_pp(&chooserAnswer)),
              tree_->QueryInterface(IID_IPersonLink, com::void_pp(&treeAnswer)));
    EXPECT_EQ(edit->is_Modified(), S_FALSE);
    EXPECT_EQ(edit->validate(), S_FALSE);
    EXPECT_EQ(edit->apply(), S_OK);

    // What is no person, a null object and reset each leave no choice.
    const auto cleared = [&](const std::function<HRESULT()>& clear, HRESULT answer) {
        // A choice is made first each time, so the clearing step has something to remove;
        // otherwise the E_FAIL below would also come from a chooser that never held a person.
        edit->set_Objects(person(3), nullptr);
        EXPECT_EQ(clear(), answer);
        ComPtr<IPerson> left;
        EXPECT_EQ(chooser->get_Person(&left), E_FAIL);
        EXPECT_FALSE(left);
    };
    // The tree is no person, so the call fails and the old choice is still dropped. Person 4 as
    // the second argument must not be taken as a substitute.
    cleared([&] { return edit->set_Objects(tree_, person(4)); }, E_NOINTERFACE);
    cleared([&] { return edit->set_Objects(nullptr, nullptr); }, S_OK);
    cleared([&] { return edit->reset(); }, S_OK);
    ComPtr<IConfigurable> settings;
    ASSERT_EQ(chooser.As(&settings), S_OK);
    EXPECT_FALSE(settings->load_Settings(nullptr));
    EXPECT_FALSE(settings->save_Settings(nullptr));
}

}  // namespace

namespace {

// ---- the frame classes and the styled page

TEST(PersonFrames, TheFrameDialogEndsAsAnOrdinaryDialog) {
    for (int button : {IDOK, IDCANCEL}) {
        ExpectModal<CEditPersonFrameDlg> script([&](CEditPersonFrameDlg& d) {
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            ui::testing::click(d.wx(), button);
            // Zero is neither of the two buttons, so DoModal can match the expected button only if
            // the click ended the dialog.
            return 0;
        });
        CEditPersonFrameDlg dialog(nullptr, nullptr);
        EXPECT_EQ(dialog.DoModal(), button);
    }
    // The frame window erases nothing of its own.
    auto* frame = new CEditPersonFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "frame"));
    wxEraseEvent erase(frame->GetId());
    erase.SetEventObject(frame);
    // The event counts as processed, which keeps the default erasing from running. The background
    // style checked next tells wxWidgets to leave the background to the paint handler.
    EXPECT_TRUE(frame->GetEventHandler()->ProcessEvent(erase));
    EXPECT_EQ(frame->GetBackgroundStyle(), wxBG_STYLE_PAINT);
    frame->Destroy();
}

// The frame disables the commands nobody handles; inside the docked bar the controls keep their state.
TEST(PersonFrames, TheControlBarDocksInTheFrameAndLeavesItsControlsTheirState) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "frame", wxPoint(40, 40), wxSize(500, 360));
    frame->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) {
        // Update events climb from a control through its parents to the frame, so this handler
        // disables a button unless something on the way stops the event. The button in the plain
        // panel is the control sample: it has to end up disabled.
        if (event.GetId() >= 16403) event.Enable(false);
    });
    wxAuiManager docks(frame);
    auto* bar = new CEditPersonControlBar;
    ASSERT_TRUE(bar->Create(frame, "Person"));
    auto* inBar = new wxButton(bar, ui::WxIds::to_Wx(16403), "Kind");
    auto* plain = new wxPanel(frame);
    auto* outside = new wxButton(plain, ui::WxIds::to_Wx(16404), "Partner");
    ASSERT_TRUE(docks.AddPane(bar, bar->pane_Info("person")));
    docks.AddPane(plain, wxAuiPaneInfo().CenterPane());
    docks.Update();
    frame->Show();
    ui::testing::pump();
    // Sends the update events to all children now instead of waiting for idle time, so the state
    // of the buttons is settled before it is checked.
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(inBar->IsEnabled());
    EXPECT_FALSE(outside->IsEnabled());

    wxAuiPaneInfo& pane = docks.GetPane(bar);
    ASSERT_TRUE(pane.IsOk());
    EXPECT_TRUE(pane.IsDocked());
    EXPECT_EQ(pane.caption, "Person");
    EXPECT_TRUE(pane.IsFloatable() && pane.IsResizable() && pane.IsLeftDockable() && pane.IsBottomDockable());
    pane.Float();
    // Float only changes the pane's description; the manager moves the window when Update is
    // called.
    docks.Update();
    EXPECT_TRUE(docks.GetPane(bar).IsFloating());
    // The manager has hooked itself into the frame's event handling and lives on the stack. It has
    // to let go before the frame is destroyed, otherwise the frame would be deleted with a foreign
    // handler still attached.
    docks.UnInit();
    frame->Destroy();
    ui::testing::pump();
}

// A tab page that routes the help command to its hook.
class CHelpPage : public CStyledPage {
public:
    CHelpPage() : CStyledPage(kFakePageTemplate, nullptr) {}
    void do_Help() override { ++helps; }
    // Opens route_Help to the test, so that the page can be checked both before and after the
    // command is routed.
    void route() { route_Help(); }
    int helps = 0;
};

TEST(PersonFrames, AStyledPageConsumesTheHelpCommandWhereItIsRouted) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "page");
    CHelpPage page;
    ASSERT_TRUE(page.Create(kFakePageTemplate, ui::hwnd_Of(frame)));
    // Before routing the command must come back unhandled, so that others can still take it. The
    // count of 1 at the end also proves that this first attempt did not reach do_Help.
    EXPECT_FALSE(page.commands().execute(CStyledPage::kHelpCommand));
    page.route();
    EXPECT_TRUE(page.commands().execute(CStyledPage::kHelpCommand));
    EXPECT_EQ(page.helps, 1);
    // The page object is on the stack, so its window is taken down while the object still exists
    // and before the parent frame goes.
    page.DestroyWindow();
    frame->Destroy();
    ui::testing::pump();
}

}  // namespace
