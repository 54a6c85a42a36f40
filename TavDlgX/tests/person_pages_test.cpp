// The person dialog's partner page (kind 14) and parents page (kind 15) on kennedy.ged through the core:
// what they list, the changes they make through the host's edit manager and how their lists follow the
// tree's change events, and the clipboard and drops on the list they concern.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <wx/frame.h>
#include <wx/listctrl.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dragdrop/DropData.h"
#include "TavDlgX/dragdrop/ObjectCollector.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/personpages/BirthOrder.h"
#include "TavDlgX/personpages/CPersonParentPage.h"
#include "TavDlgX/personpages/CPersonPartnerPage.h"
#include "TavDlgX/persons/CPersonsPage.h"
#include "TavDlgX/tests/edit_test_dialog.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/ICommandTarget.h"
#include "model/IDocumentFile.h"
#include "model/IFamilyManager.h"
#include "model/IFamilyTree.h"
#include "model/IItemCollection.h"
#include "model/IObjectCollection.h"
#include "model/ISelectionTarget.h"
#include "platform/text/text.h"
#include "platform/ui/Balloon.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/testing/ExpectPopup.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/sync.h"
#include "streams/stringable.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// Persons of kennedy.ged by their record numbers.
constexpr LONG kJacqueline = 22, kJohnF = 104, kOnassis = 164, kCaroline = 94, kJohnJr = 90, kPatrick = 122,
               kLawford = 129, kArnold = 182, kJohnVernou = 16, kJanet = 136, kCarolineLee = 18;
constexpr int kYes = 6;

LONG id_Of(IUnknown* object) {
    ComPtr<IPerson> person;
    LONG id = 0;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&person)))) person->get_Id(&id);
    return id;
}

std::vector<LONG> ids_Of(IPersonManager* persons) {
    std::vector<LONG> ids;
    ComPtr<IObjectCollection> collection;
    LONG count = 0;
    if (!persons || FAILED(persons->get_Persons(&collection)) || !collection) return ids;
    collection->get_Count(&count);
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IUnknown> item;
        collection->get_Item(i, &item);
        ids.push_back(id_Of(item.Get()));
    }
    return ids;
}

// The edit manager a host gives its pages: a window-less dialog over the tree that answers every question
// with Yes and notes the question's text number.
class CHost : public edit_test::CTestDialog {
public:
    int show_Question(HWND, DWORD, UINT textId, const std::vector<std::u16string>&) override {
        asked.push_back(textId);
        return kYes;
    }
    int show_Box(HWND, DWORD, UINT textId, const std::vector<std::u16string>&) override {
        boxes.push_back(textId);
        return 1;
    }
    std::vector<UINT> asked, boxes;
};

template <class Page>
class PageOnKennedy : public ::testing::Test {
protected:
    static void SetUpTestSuite() { entered_ = dlgxtest::enter_Library(); }
    static void TearDownTestSuite() {
        if (entered_) ui::ModuleApp::exit_All();
    }
    void SetUp() override {
        const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
        if (!std::filesystem::exists(file)) GTEST_SKIP() << "no kennedy.ged";
        // A fresh tree for each test: the tests change it.
        ComPtr<IDocumentFile> document;
        ASSERT_EQ(CreateFamilyTreeW(&tree_), S_OK);
        ASSERT_EQ(tree_.As(&document), S_OK);
        ASSERT_EQ(document->FileOpen(text::from_Utf8(file).c_str(), nullptr), S_OK);
        EXPECT_TRUE(SUCCEEDED(host_.set_Tree(tree_.Get())));
        EXPECT_TRUE(SUCCEEDED(host_.set_Objects(tree_.Get(), nullptr)));
        frame_ = new wxFrame(nullptr, wxID_ANY, "person page", wxPoint(20, 20), wxSize(560, 460));
        page_ = std::make_unique<Page>(nullptr);
        ASSERT_TRUE(page_->Create(page_->template_Id(), ui::hwnd_Of(frame_)));
        page_->wx()->SetSize(frame_->GetClientSize());
        frame_->Show();
        ComPtr<IEditManagerClient> client;
        ASSERT_EQ(page_->QueryInterface(IID_PPV_ARGS(&client)), S_OK);
        ASSERT_EQ(client->set_EditManager(static_cast<IEditManager*>(&host_)), S_OK);
    }
    void TearDown() override {
        events_ = nullptr;
        if (page_) page_->DestroyWindow();
        page_.reset();
        if (frame_) frame_->Destroy();
        ui::testing::pump();
        tree_ = nullptr;
    }

    IPerson* person(LONG id) {
        ComPtr<IPerson> found;
        EXPECT_EQ(tree_->find_Person(id, &found), S_OK) << id;
        return found.Get();  // persons live as long as their tree
    }
    HRESULT show(LONG id) { return page_->set_Objects(person(id), tree_.Get()); }
    // The persons a list's persons page shows, in row order.
    std::vector<LONG> rows_Of(int control) {
        ComPtr<IPersonManager> rows;
        page_->query_Pane(control, com::iid_of<IPersonManager>, com::void_pp(&rows));
        return ids_Of(rows.Get());
    }
    UINT last_Question() const { return host_.asked.empty() ? 0 : host_.asked.back(); }
    // Chooses a row of a list by the person's id, as a click would.
    void choose(int control, LONG id) {
        ComPtr<ISelectionTarget> rows;
        ASSERT_EQ(page_->query_Pane(control, com::iid_of<ISelectionTarget>, com::void_pp(&rows)), S_OK);
        EXPECT_EQ(rows->set_SelectedId(id), S_OK);
        ui::testing::pump();
    }
    IDialogEvents* list_Events() {
        events_ = nullptr;
        page_->QueryInterface(IID_PPV_ARGS(&events_));
        return events_.Get();
    }
    // What the persons page hands its listeners when a person of this tree is dropped on a list.
    ComPtr<IDataObject> dropped_On(IUnknown* list, LONG id) {
        ComPtr<IDataObject> data;
        ComPtr<IObjectLookup> drop;
        ComPtr<IDropDescription> description;
        EXPECT_EQ(create_PersonData({GetCurrentProcessId(), tree_Token(tree_.Get()), id}, &data), S_OK);
        EXPECT_EQ(create_DropObject(data.Get(), tree_.Get(), &drop), S_OK);
        EXPECT_EQ(drop->get(com::iid_of<IDropDescription>, com::void_pp(&description)), S_OK);
        description->set_Destination(com::iid_of<IPersonManager>, list);
        ComPtr<IDataObject> carried;
        drop.As(&carried);
        return carried;
    }
    void put_OnClipboard(LONG id) {
        ComPtr<IDataObject> data;
        ASSERT_EQ(create_PersonData({GetCurrentProcessId(), tree_Token(tree_.Get()), id}, &data), S_OK);
        ASSERT_EQ(::put_OnClipboard(data.Get()), S_OK);
    }
    LONG clipboard_Person() {
        CDropData clipboard(nullptr, tree_.Get());
        ComPtr<IPerson> person;
        clipboard.get_Person(&person);
        return id_Of(person.Get());
    }
    // The page's context menu of a list, with the command the user picks there.
    void pick_FromMenu(IUnknown* list, UINT command) {
        ui::testing::ExpectPopup pick([command](wxMenu&) { return command; });
        EXPECT_EQ(list_Events()->OnDialogMessage(nullptr, 30, 30, reinterpret_cast<LONG_PTR>(list)), E_FAIL);
        // The chosen command comes as the menu's event.
        ui::testing::pump();
    }

    static inline bool entered_ = false;
    ComPtr<IFamilyTree> tree_;
    CHost host_;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<Page> page_;
    ComPtr<IDialogEvents> events_;
};

using PartnerPageOnKennedy = PageOnKennedy<CPersonPartnerPage>;
using ParentPageOnKennedy = PageOnKennedy<CPersonParentPage>;
using P = CPersonPartnerPage;
using Q = CPersonParentPage;

TEST(BirthOrder, DatesWhenBothHaveTheEventElseIds) {
    struct Case {
        BirthKey a, b;
        bool before;
    } cases[] = {
        {{true, 1880 << 16, 9}, {true, 1900 << 16, 1}, true},
        {{true, 1900 << 16, 1}, {true, 1880 << 16, 9}, false},
        // An undated event has the value 0: before every date.
        {{true, 0, 9}, {true, 1880 << 16, 1}, true},
        {{true, (1880 << 16) + (3 << 8) + 2, 1}, {true, (1880 << 16) + (3 << 8) + 1, 2}, false},
        // Without the event on either side the ids decide.
        {{false, 0, 3}, {true, 1700 << 16, 5}, true},
        {{true, 1700 << 16, 5}, {false, 0, 3}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(born_Before(c.a, c.b), c.before) << c.a.date << " " << c.b.date;
}

TEST_F(PartnerPageOnKennedy, ListsThePartnersByBirthAndTheChildrenOfTheChosenOne) {
    ASSERT_EQ(show(kJacqueline), S_OK);
    // Onassis's birth event has no date (value 0): he comes before the one born 1917.
    EXPECT_EQ(rows_Of(P::kPartners), (std::vector<LONG>{kOnassis, kJohnF}));
    // The first row is chosen: that family has no children.
    ComPtr<IFamily> family;
    ASSERT_EQ(page_->get_SelectedFamily(&family), S_OK);
    ComPtr<IPerson> father, mother;
    family->get_Partners(&father, &mother);
    EXPECT_EQ(id_Of(father.Get()), kOnassis);
    EXPECT_TRUE(rows_Of(P::kChildren).empty());
    // Choosing the other partner shows his family's children by birth (not in the family's id order), the
    // first one chosen.
    choose(P::kPartners, kJohnF);
    ASSERT_EQ(page_->get_SelectedFamily(&family), S_OK);
    family->get_Partners(&father, &mother);
    EXPECT_EQ(id_Of(father.Get()), kJohnF);
    EXPECT_EQ(rows_Of(P::kChildren), (std::vector<LONG>{kCaroline, kJohnJr, kPatrick}));
    ComPtr<IPerson> child;
    ASSERT_EQ(page_->get_SelectedChild(&child), S_OK);
    EXPECT_EQ(id_Of(child.Get()), kCaroline);
    // The page's selection: the child, the family and the partner rows.
    ComPtr<ISelection> selection;
    ASSERT_EQ(page_->QueryInterface(IID_PPV_ARGS(&selection)), S_OK);
    ComPtr<IFamily> selectedFamily;
    ComPtr<IPersonManager> partners;
    EXPECT_EQ(selection->get_Selected(IID_PPV_ARGS(&selectedFamily)), S_OK);
    EXPECT_TRUE(com::is_SameObject(selectedFamily.Get(), family.Get()));
    ASSERT_EQ(selection->get_Selected(IID_PPV_ARGS(&partners)), S_OK);
    EXPECT_EQ(ids_Of(partners.Get()), (std::vector<LONG>{kOnassis, kJohnF}));
    EXPECT_EQ(selection->get_Selected(com::iid_of<IFamilyTree>, com::void_pp(&father)), E_NOINTERFACE);
    // Both lists choose one row at a time.
    for (int list : {P::kPartners, P::kChildren}) {
        auto* rows = dynamic_cast<wxListCtrl*>(
            ui::testing::find_Control(ui::window_Of(page_->GetDlgItem(list)), CPersonsPage::kList));
        ASSERT_NE(rows, nullptr);
        EXPECT_TRUE(rows->HasFlag(wxLC_SINGLE_SEL)) << list;
    }
    EXPECT_TRUE(ui::testing::check_Layout(page_->wx()));
    ui::testing::pump();
    ui::testing::screenshot(frame_, "partner_page_kennedy");

    // The hint button's text comes as a balloon at the button, not as a box.
    {
        ui::Balloon::Recorder balloons;
        auto* hint = dynamic_cast<CHoverButton*>(ui::window_Of(page_->GetDlgItem(P::kHint)));
        ASSERT_NE(hint, nullptr);
        hint->on_Click();
        ui::testing::pump();
        ASSERT_EQ(balloons.balloons().size(), 1u);
        EXPECT_EQ(balloons.balloons()[0].owner, page_->GetDlgItem(P::kHint));
        EXPECT_EQ(balloons.balloons()[0].text, std::u16string(load_String(4589)));
    }

    // Back on Onassis's row: no child, so the child commands wait for one.
    choose(P::kPartners, kOnassis);
    EXPECT_TRUE(rows_Of(P::kChildren).empty());
    for (const auto& [id, enabled] : {std::pair{P::kNewSon, true}, std::pair{P::kDeleteChild, false},
                                      std::pair{P::kDeletePartner, true}}) {
        ui::CmdUI state{id};
        ASSERT_TRUE(page_->commands().update(id, state)) << id;
        EXPECT_EQ(state.enabled, enabled) << id;
    }

    // The family items seen from the host's person (here the page's own, the host answering none): the
    // partner first, as she is no man, joined with a multiplication sign.
    ComPtr<IFamilyManager> items;
    ComPtr<IItemCollection> families;
    ASSERT_EQ(page_->QueryInterface(IID_PPV_ARGS(&items)), S_OK);
    ASSERT_EQ(items->get_Families(&families), S_OK);
    LONG count = 0;
    families->get_Count(&count);
    ASSERT_EQ(count, 2);
    ComPtr<IUnknown> first;
    ASSERT_EQ(families->get_Item(1, &first), S_OK);
    ComPtr<IFamily> item;
    ASSERT_EQ(first.As(&item), S_OK);
    ComPtr<IPerson> one, two;
    item->get_Partners(&one, &two);
    EXPECT_EQ(id_Of(one.Get()), kJohnF);
    EXPECT_EQ(id_Of(two.Get()), kJacqueline);
    EXPECT_EQ(stringable_Text(first.Get()),
              stringable_Text(one.Get()) + u" \u00d7 " + stringable_Text(two.Get()));
    EXPECT_EQ(item->add_Child(person(kArnold)), E_NOTIMPL);
    EXPECT_EQ(item->get_Root(nullptr), E_NOTIMPL);

    // Without a person nothing is shown anew; only the labels follow.
    EXPECT_EQ(page_->set_Objects(nullptr, nullptr), E_INVALIDARG);
    EXPECT_FALSE(ui::window_Of(page_->GetDlgItem(P::kPartnerLabel))->IsEnabled());
    EXPECT_EQ(rows_Of(P::kPartners), (std::vector<LONG>{kOnassis, kJohnF}));
}

TEST_F(PartnerPageOnKennedy, PartnersAndChildrenChangeThroughTheHostAndTheListsFollow) {
    ASSERT_EQ(show(kJacqueline), S_OK);
    choose(P::kPartners, kJohnF);
    // A person dropped on the partner list becomes a partner; the tree's event shows and selects it.
    EXPECT_EQ(list_Events()->OnPersonDropped(dropped_On(page_->partner_List(), kLawford).Get()), S_OK);
    EXPECT_EQ(host_.asked, (std::vector<UINT>{4624}));
    EXPECT_EQ(rows_Of(P::kPartners), (std::vector<LONG>{kOnassis, kJohnF, kLawford}));
    ComPtr<IPerson> selected;
    ASSERT_EQ(page_->get_SelectedPartner(&selected), S_OK);
    EXPECT_EQ(id_Of(selected.Get()), kLawford);
    ComPtr<IFamily> family;
    EXPECT_EQ(person(kJacqueline)->find_Family(person(kLawford), &family), S_OK);

    // Dragged out of the list with a move, the partnership ends.
    EXPECT_EQ(
        list_Events()->OnDialogNotify(person(kLawford), reinterpret_cast<LONG_PTR>(page_->partner_List())),
        S_OK);
    EXPECT_EQ(last_Question(), 4615u);
    EXPECT_EQ(rows_Of(P::kPartners), (std::vector<LONG>{kOnassis, kJohnF}));

    // A person dropped on the children list becomes a child of the chosen family; the list follows.
    choose(P::kPartners, kJohnF);
    EXPECT_EQ(list_Events()->OnPersonDropped(dropped_On(page_->children_List(), kArnold).Get()), S_OK);
    EXPECT_EQ(last_Question(), 4622u);
    std::vector<LONG> children = rows_Of(P::kChildren);
    EXPECT_NE(std::find(children.begin(), children.end(), kArnold), children.end());
    // Moved out again, it leaves the family.
    EXPECT_EQ(
        list_Events()->OnDialogNotify(person(kArnold), reinterpret_cast<LONG_PTR>(page_->children_List())),
        S_OK);
    EXPECT_EQ(last_Question(), 4613u);
    EXPECT_EQ(rows_Of(P::kChildren), (std::vector<LONG>{kCaroline, kJohnJr, kPatrick}));
    // A drop on a list that is not the page's changes nothing.
    const size_t questions = host_.asked.size();
    ComPtr<IPersonManager> everyone;
    ASSERT_EQ(tree_.As(&everyone), S_OK);
    EXPECT_EQ(list_Events()->OnPersonDropped(dropped_On(everyone.Get(), kArnold).Get()), S_OK);
    EXPECT_EQ(list_Events()->OnPersonDropped(nullptr), E_FAIL);
    EXPECT_EQ(host_.asked.size(), questions);
    // Exchanging children is not possible: the page stays unmodified.
    EXPECT_EQ(page_->replace_SelectedChild(person(kLawford)), E_NOTIMPL);
    EXPECT_EQ(page_->is_Modified(), S_FALSE);
}

TEST_F(PartnerPageOnKennedy, TheClipboardWorksOnTheListWhoseMenuWasShown) {
    ASSERT_EQ(show(kJacqueline), S_OK);
    choose(P::kPartners, kJohnF);
    // Copy from the children list's menu: the chosen child with its family.
    pick_FromMenu(page_->children_List(), P::kCopy);
    EXPECT_EQ(clipboard_Person(), kCaroline);
    EXPECT_EQ(page_->active_List(), CPersonPageBase::kSecond);
    EXPECT_TRUE(host_.asked.empty());
    // The view commands go to that list too.
    ASSERT_TRUE(page_->commands().execute(16390));
    for (const auto& [list, details] : {std::pair{P::kChildren, TRUE}, std::pair{P::kPartners, FALSE}}) {
        ComPtr<ICommandTarget> target;
        ASSERT_EQ(page_->query_Pane(list, com::iid_of<ICommandTarget>, com::void_pp(&target)), S_OK);
        BOOL enabled = FALSE, checked = FALSE;
        target->OnCommandUI(16390, &enabled, &checked);
        EXPECT_EQ(checked, details) << list;
    }
    // Cut copies the same way and then takes the child out of the family.
    pick_FromMenu(page_->children_List(), P::kCut);
    EXPECT_EQ(host_.asked, (std::vector<UINT>{4613}));
    EXPECT_EQ(rows_Of(P::kChildren), (std::vector<LONG>{kJohnJr, kPatrick}));
    EXPECT_EQ(clipboard_Person(), kCaroline);
    // Paste on the partner list makes the person on the clipboard a partner.
    put_OnClipboard(kLawford);
    pick_FromMenu(page_->partner_List(), P::kPaste);
    EXPECT_EQ(page_->active_List(), CPersonPageBase::kFirst);
    EXPECT_EQ(last_Question(), 4624u);
    EXPECT_EQ(rows_Of(P::kPartners), (std::vector<LONG>{kOnassis, kJohnF, kLawford}));
}

TEST_F(ParentPageOnKennedy, ListsFatherMotherAndTheOtherChildrenInTheFamilysOrder) {
    ASSERT_EQ(show(kJacqueline), S_OK);
    EXPECT_EQ(rows_Of(Q::kParents), (std::vector<LONG>{kJohnVernou, kJanet}));
    EXPECT_EQ(rows_Of(Q::kSiblings), (std::vector<LONG>{kCarolineLee}));
    ASSERT_EQ(show(kJohnF), S_OK);
    ComPtr<IFamily> parents;
    ComPtr<IObjectCollection> children;
    ASSERT_EQ(person(kJohnF)->get_ParentFamily(&parents), S_OK);
    ASSERT_EQ(parents->get_Children(&children), S_OK);
    std::vector<LONG> expected;
    LONG count = 0;
    children->get_Count(&count);
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IUnknown> child;
        children->get_Item(i, &child);
        if (id_Of(child.Get()) != kJohnF) expected.push_back(id_Of(child.Get()));
    }
    EXPECT_EQ(rows_Of(Q::kSiblings), expected);
    EXPECT_GT(expected.size(), 5u);

    // The page is the parents' family: the shown person cannot leave it through the page, nor join twice.
    ComPtr<IFamily> family;
    ASSERT_EQ(page_->QueryInterface(IID_PPV_ARGS(&family)), S_OK);
    ComPtr<IPerson> father, mother;
    ASSERT_EQ(family->get_Partners(&father, &mother), S_OK);
    ComPtr<IPerson> familyFather;
    parents->get_Partners(&familyFather, nullptr);
    EXPECT_TRUE(com::is_SameObject(father.Get(), familyFather.Get()));
    EXPECT_EQ(family->del_Child(person(kJohnF)), E_INVALIDARG);
    EXPECT_EQ(family->add_Child(person(kJohnF)), S_OK);
    EXPECT_TRUE(host_.asked.empty());
    // Its events are the events pane's: the event table's list.
    ComPtr<IUnknown> events;
    EXPECT_EQ(family->get_Events(&events), S_OK);
    EXPECT_NE(events, nullptr);
    // The replacing person takes the sex of the place: a father's is a man.
    EXPECT_EQ(page_->replacement_Sex(father.Get()), 1);
    EXPECT_EQ(page_->replacement_Sex(mother.Get()), 2);
    ui::CmdUI state{Q::kDeleteParents};
    ASSERT_TRUE(page_->commands().update(Q::kDeleteParents, state));
    EXPECT_TRUE(state.enabled);
    EXPECT_TRUE(ui::testing::check_Layout(page_->wx()));
    ui::testing::pump();
    ui::testing::screenshot(frame_, "parent_page_kennedy");
}

TEST_F(ParentPageOnKennedy, ParentsAndSiblingsChangeThroughTheHostAndTheListsFollow) {
    // Peter Lawford has no parents: an empty parents list, no siblings, and nothing to delete.
    ASSERT_EQ(show(kLawford), S_OK);
    EXPECT_TRUE(rows_Of(Q::kParents).empty());
    EXPECT_EQ(page_->siblings_List(), nullptr);
    ui::CmdUI state{Q::kDeleteParents};
    ASSERT_TRUE(page_->commands().update(Q::kDeleteParents, state));
    EXPECT_FALSE(state.enabled);
    // A person dropped on the parents list becomes a parent: he joins that parent's family.
    EXPECT_EQ(list_Events()->OnPersonDropped(dropped_On(page_->parents_List(), kJohnVernou).Get()), S_OK);
    EXPECT_EQ(rows_Of(Q::kParents), (std::vector<LONG>{kJohnVernou, kJanet}));
    std::vector<LONG> siblings = rows_Of(Q::kSiblings);
    EXPECT_NE(std::find(siblings.begin(), siblings.end(), kJacqueline), siblings.end());
    EXPECT_EQ(page_->is_Modified(), S_OK);
    // A person dropped on the siblings list becomes a child of the parents' family.
    EXPECT_EQ(list_Events()->OnPersonDropped(dropped_On(page_->siblings_List(), kArnold).Get()), S_OK);
    EXPECT_EQ(last_Question(), 4622u);
    siblings = rows_Of(Q::kSiblings);
    EXPECT_NE(std::find(siblings.begin(), siblings.end(), kArnold), siblings.end());
    // A sibling dragged away leaves the family; a parent dragged away stays.
    EXPECT_EQ(
        list_Events()->OnDialogNotify(person(kArnold), reinterpret_cast<LONG_PTR>(page_->siblings_List())),
        S_OK);
    EXPECT_EQ(last_Question(), 4613u);
    siblings = rows_Of(Q::kSiblings);
    EXPECT_EQ(std::find(siblings.begin(), siblings.end(), kArnold), siblings.end());
    const size_t questions = host_.asked.size();
    EXPECT_EQ(
        list_Events()->OnDialogNotify(person(kJohnVernou), reinterpret_cast<LONG_PTR>(page_->parents_List())),
        S_OK);
    EXPECT_EQ(host_.asked.size(), questions);
    EXPECT_EQ(rows_Of(Q::kParents), (std::vector<LONG>{kJohnVernou, kJanet}));
    // Copy from the siblings list's menu; cut from the parents list only copies. No row is chosen at first.
    for (int list : {Q::kSiblings, Q::kParents}) {
        ComPtr<ISelectionTarget> rows;
        ASSERT_EQ(page_->query_Pane(list, com::iid_of<ISelectionTarget>, com::void_pp(&rows)), S_OK);
        rows->set_SelectedId(0);
    }
    pick_FromMenu(page_->siblings_List(), Q::kCopy);
    EXPECT_EQ(clipboard_Person(), rows_Of(Q::kSiblings).front());
    pick_FromMenu(page_->parents_List(), Q::kCut);
    EXPECT_EQ(clipboard_Person(), kJohnVernou);
    EXPECT_EQ(host_.asked.size(), questions);
    EXPECT_EQ(rows_Of(Q::kParents), (std::vector<LONG>{kJohnVernou, kJanet}));
    // "Eltern löschen" takes him out of the parents' family again: nobody is listed.
    ASSERT_TRUE(page_->commands().execute(Q::kDeleteParents));
    EXPECT_EQ(last_Question(), 4613u);
    EXPECT_TRUE(rows_Of(Q::kParents).empty());
    EXPECT_TRUE(rows_Of(Q::kSiblings).empty());
    ComPtr<IPerson> father, mother;
    person(kLawford)->get_Parents(&father, &mother);
    EXPECT_EQ(father, nullptr);
}

TEST(PersonPageKinds, ThePagesAreKinds14And15) {
    for (int kind : {14, 15}) {
        ComPtr<IEmbeddedDialog> dialog;
        tavdlgx::set_FirstSplash([](unsigned) { return S_OK; });
        EXPECT_EQ(tavdlgx::create_DialogOfKind(kind, &dialog, nullptr), S_OK) << kind;
        tavdlgx::set_FirstSplash(nullptr);
    }
    EXPECT_EQ(tavdlgx::template_OfKind(14), 8875);
    EXPECT_EQ(tavdlgx::template_OfKind(15), 8874);
}

}  // namespace
