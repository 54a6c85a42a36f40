// The parents dialog (kind 18) on kennedy.ged: the proposal shown, the set handed out, parents by sex,
// removal, checking in father-mother order, the delete command following the page's selection. The
// address page (kind 16) around a stand-in address dialog, and the person filter dialog (kind 52) over
// nested filters.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/treectrl.h>

#include "TavDlgX/addresspage/CPersonAddrPage.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/filterdlg/CPersonFilterDlg.h"
#include "TavDlgX/parentsdlg/CParentsDlg.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/IAddressSet.h"
#include "model/IDataChecker.h"
#include "model/IDocumentFile.h"
#include "model/IEnumObjectInfo.h"
#include "model/IFamilyTree.h"
#include "model/IFeatureCatalog.h"
#include "model/IObjectCollection.h"
#include "model/IObjectSequence.h"
#include "model/ISelectionTarget.h"
#include "platform/com/IObjectInfo.h"
#include "platform/com/enum.h"
#include "platform/resources/dialogs.h"
#include "platform/text/text.h"
#include "platform/ui/Commands.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/testing/ExpectPopup.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/module.h"

// Declared by hand, so it has to be kept equal to the definition: with C linkage the linker does
// not notice a different parameter list.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// Returns null when the file is missing, when no tree can be created or when loading fails. SetUp
// turns that into a skipped test, so a failed load does not show up as a failure.
ComPtr<IFamilyTree> open_Kennedy() {
    const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    ComPtr<IFamilyTree> tree;
    if (!std::filesystem::exists(file) || FAILED(CreateFamilyTreeW(&tree))) return nullptr;
    ComPtr<IDocumentFile> document;
    if (FAILED(tree.As(&document)) || FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr)))
        return nullptr;
    return tree;
}

// Failures give an empty list instead of an error, so callers can simply compare sizes. A null
// manager counts as a list without persons.
std::vector<ComPtr<IPerson>> persons_Of(IPersonManager* manager) {
    std::vector<ComPtr<IPerson>> persons;
    ComPtr<IObjectCollection> collection;
    LONG count = 0;
    if (!manager || FAILED(manager->get_Persons(&collection)) || !collection) return persons;
    collection->get_Count(&count);
    // Items are numbered from 1 up to and including the count. If get_Count fails, count is still
    // 0 and the loop does not run. An item that is no person is left out.
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IUnknown> item;
        ComPtr<IPerson> person;
        if (SUCCEEDED(collection->get_Item(i, &item)) && SUCCEEDED(item.As(&person)))
            persons.push_back(person);
    }
    return persons;
}

// Gives -1 for no person or no answer, which differs from the values the tests use: 1 for a man, 2
// for a woman and 0 for neither.
LONG sex_Of(IPerson* person) {
    LONG sex = -1;
    if (person) person->get_Sex(&sex);
    return sex;
}

// The edit-parents object as the hosting code hands it over: the child and the proposed parents. It also
// answers the person checker and notes what it was asked to check.
class CParentsCreator final : public com::ComObject<IParentsSelection, IDataChecker> {
public:
    CParentsCreator(IPerson* child, IPerson* father, IPerson* mother)
        : child_(child), father_(father), mother_(mother) {}
    HRESULT set_Person(IPerson*) override { return E_NOTIMPL; }
    HRESULT get_Person(IPerson** out) override { return child_.CopyTo(out); }
    // Succeeds even when one or both parents are missing; the dialog has to recognise a missing
    // one by its null pointer.
    HRESULT get_Parents(IPerson** father, IPerson** mother) override {
        father_.CopyTo(father);
        mother_.CopyTo(mother);
        return S_OK;
    }

    // Notes the three objects in the order given and returns whatever the test has put into
    // answer. The pointers are not counted, which is enough because the fixture holds the persons.
    HRESULT check_Triple(IUnknown* first, IUnknown* second, IUnknown* third, LONG*,
                         IValidationResults*) override {
        checked.push_back({first, second, third});
        return answer;
    }
    HRESULT check_Date(IDate*, LONG*, IValidationResults*) override { return E_NOTIMPL; }
    HRESULT check_Value(IUnknown*, LONG*, IValidationResults*) override { return E_NOTIMPL; }
    HRESULT check_Family(IFamily*, IUnknown*, LONG*, IValidationResults*) override { return E_NOTIMPL; }
    HRESULT check_Couple(IPerson*, IPerson*, LONG*, IValidationResults*) override { return E_NOTIMPL; }
    HRESULT check_Item(IUnknown*, LONG*, IValidationResults*) override { return E_NOTIMPL; }
    HRESULT check_Person(IPerson*, LONG*, IValidationResults*) override { return E_NOTIMPL; }
    HRESULT check_PartnerPair(IPerson*, IPerson*, LONG*, IValidationResults*) override { return E_NOTIMPL; }
    HRESULT check_Event(IEvent*, LONG*, IValidationResults*) override { return E_NOTIMPL; }
    HRESULT check_EventCollection(IUnknown*, LONG*, IValidationResults*) override { return E_NOTIMPL; }
    HRESULT check_ObjectState(IUnknown*, LONG*, IValidationResults*) override { return E_NOTIMPL; }
    HRESULT check_AllObjects(IUnknown*, LONG*, IValidationResults*) override { return E_NOTIMPL; }

    struct Check {
        IUnknown *father, *mother, *child;
    };
    std::vector<Check> checked;
    // S_FALSE rather than S_OK, so a test can tell the checker's answer from a success the dialog
    // reports by itself.
    HRESULT answer = S_FALSE;

private:
    ComPtr<IPerson> child_, father_, mother_;
};

// The tree is loaded once and shared by all tests of the suite, while persons, frame and dialog
// are set up anew for each. A test that changes a person in the tree therefore has to change it
// back.
class ParentsDialogOnKennedy : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        entered_ = dlgxtest::enter_Library();
        // Detach hands the reference to the raw static pointer, which TearDownTestSuite releases.
        // A static smart pointer would release the tree only at program exit, after the library
        // has been left.
        tree_ = open_Kennedy().Detach();
    }
    static void TearDownTestSuite() {
        if (tree_) tree_->Release();
        tree_ = nullptr;
        // Left only if this suite entered the library, and only after the tree is released.
        if (entered_) ui::ModuleApp::exit_All();
    }
    void SetUp() override {
        // After a skip here gtest still runs TearDown, which is why that method checks the dialog
        // and the frame for null.
        if (!tree_) GTEST_SKIP() << "no kennedy.ged";
        // A child with both parents, and two further persons, a man and a woman.
        ComPtr<IPersonManager> all;
        ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&all)), S_OK);
        for (const ComPtr<IPerson>& person : persons_Of(all.Get())) {
            ComPtr<IPerson> father, mother;
            person->get_Parents(&father, &mother);
            // The first person with both parents is taken; once child_ is set, the later ones no
            // longer change the three.
            if (!child_ && father && mother) {
                child_ = person;
                father_ = father;
                mother_ = mother;
            }
        }
        // A second pass is needed because the three persons to leave out are known only when the
        // first one has ended.
        for (const ComPtr<IPerson>& person : persons_Of(all.Get())) {
            if (person == father_ || person == mother_ || person == child_) continue;
            if (!otherMan_ && sex_Of(person.Get()) == 1) otherMan_ = person;
            if (!otherWoman_ && sex_Of(person.Get()) == 2) otherWoman_ = person;
        }
        // The tests need all three, so a file without such persons fails here and not later on a
        // null pointer.
        ASSERT_TRUE(child_ && otherMan_ && otherWoman_);
        frame_ = new wxFrame(nullptr, wxID_ANY, "parents", wxPoint(20, 20), wxSize(360, 300));
        dialog_ = std::make_unique<CParentsDlg>(nullptr);
        ASSERT_TRUE(dialog_->Create(kParentsTemplate, ui::hwnd_Of(frame_)));
        dialog_->wx()->SetSize(frame_->GetClientSize());
        frame_->Show();
        ui::testing::pump();
    }
    // The dialog goes first because its window is a child of the frame. wxFrame::Destroy only
    // schedules the deletion, so pump lets it happen before the next test starts.
    void TearDown() override {
        if (dialog_) dialog_->DestroyWindow();
        dialog_.reset();
        if (frame_) frame_->Destroy();
        ui::testing::pump();
    }

    // The child is the same each time; only the proposed parents vary, and either may be null.
    ComPtr<CParentsCreator> creator(IPerson* father, IPerson* mother) {
        return com::make_object<CParentsCreator>(child_.Get(), father, mother);
    }
    // Asking the dialog for an IPersonManager gives its set of parents, with the father listed
    // before the mother.
    std::vector<ComPtr<IPerson>> shown_Set() {
        ComPtr<IPersonManager> set;
        EXPECT_EQ(dialog_->get_Object(IID_PPV_ARGS(&set)), S_OK);
        return persons_Of(set.Get());
    }
    // What the persons page lists: its whole list while nothing is selected.
    size_t page_Count() {
        ComPtr<IPersonManager> listed;
        // The result is not checked: on failure the pointer stays null and the count becomes 0.
        dialog_->get_Selected(IID_PPV_ARGS(&listed));
        return persons_Of(listed.Get()).size();
    }
    // Asks the command's update handler, as a menu or toolbar would, instead of looking at a
    // control.
    bool delete_Enabled() {
        ui::CmdUI state{CParentsDlg::kRemoveParent};
        dialog_->commands().update(CParentsDlg::kRemoveParent, state);
        return state.enabled;
    }

    static inline IFamilyTree* tree_ = nullptr;
    static inline bool entered_ = false;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<CParentsDlg> dialog_;
    ComPtr<IPerson> child_, father_, mother_, otherMan_, otherWoman_;
};

TEST_F(ParentsDialogOnKennedy, ShowsTheProposalAndHandsOutTheSetAndTheChild) {
    // Before any objects there is no set to add to.
    EXPECT_EQ(dialog_->add_Parent(otherMan_.Get()), E_FAIL);
    auto proposal = creator(father_.Get(), mother_.Get());
    // The creator implements two interfaces, each with its own IUnknown base, so the cast has to
    // say which of them is passed.
    ASSERT_EQ(dialog_->set_Objects(static_cast<IParentsSelection*>(proposal.Get()), tree_), S_OK);
    ui::testing::pump();
    const auto set = shown_Set();
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[0], father_);
    EXPECT_EQ(set[1], mother_);
    EXPECT_EQ(page_Count(), 2u);
    ComPtr<IPerson> child;
    EXPECT_EQ(dialog_->get_Object(IID_PPV_ARGS(&child)), S_OK);
    EXPECT_EQ(child, child_);
    // Any other id is the dialog's own.
    ComPtr<ISelection> selection;
    EXPECT_EQ(dialog_->get_Object(IID_PPV_ARGS(&selection)), S_OK);
    EXPECT_TRUE(ui::testing::check_Layout(dialog_->wx()));
    ui::testing::screenshot(frame_, "parents_dialog_kennedy");
    // An object that is no parents creator leaves the dialog as it was.
    EXPECT_EQ(dialog_->set_Objects(child_.Get(), tree_), S_OK);
    EXPECT_EQ(shown_Set().size(), 2u);
    // Unlike an unsuitable object in set_Objects, a null here is reported as a failure; the set is
    // kept in both cases.
    EXPECT_EQ(dialog_->set_Parents(nullptr), E_FAIL);
    EXPECT_EQ(shown_Set().size(), 2u);
    // No objects at all empty the page.
    EXPECT_EQ(dialog_->set_Objects(nullptr, nullptr), S_OK);
    EXPECT_EQ(page_Count(), 0u);
}

TEST_F(ParentsDialogOnKennedy, ParentsComeAndGoBySexAndIdentityOnly) {
    // The father's place starts empty, so the first step fills it and the second has someone to
    // replace.
    auto proposal = creator(nullptr, mother_.Get());
    ASSERT_EQ(dialog_->set_Objects(static_cast<IParentsSelection*>(proposal.Get()), tree_), S_OK);
    // One action with its result and the parents expected after it. The steps build on each other,
    // so moving or removing one changes what the later ones have to expect.
    struct Step {
        const char* what;
        std::function<HRESULT()> run;
        HRESULT expected;
        IPerson* father;
        IPerson* mother;
    };
    ComPtr<IPersonManager> onlyMother;
    const Step steps[] = {
        {"a man becomes the father", [&] { return dialog_->add_Parent(father_.Get()); }, S_OK, father_.Get(),
         mother_.Get()},
        {"a second man replaces him", [&] { return dialog_->add_Parent(otherMan_.Get()); }, S_OK,
         otherMan_.Get(), mother_.Get()},
        {"a woman replaces the mother", [&] { return dialog_->add_Parent(otherWoman_.Get()); }, S_OK,
         otherMan_.Get(), otherWoman_.Get()},
        {"a person without a sex is refused",
         [&] {
             // Changes the person in the shared tree for the length of one call. The sex is put
             // back before returning, since later steps and tests rely on 1. He is already the
             // father here and keeps that place although the call is refused.
             otherMan_->put_Sex(0);
             const HRESULT hr = dialog_->add_Parent(otherMan_.Get());
             otherMan_->put_Sex(1);
             return hr;
         },
         E_INVALIDARG, otherMan_.Get(), otherWoman_.Get()},
        {"no person is refused", [&] { return dialog_->add_Parent(nullptr); }, E_INVALIDARG, otherMan_.Get(),
         otherWoman_.Get()},
        {"removing nobody fails", [&] { return dialog_->parents()->reserved_Operation(nullptr); }, E_FAIL,
         otherMan_.Get(), otherWoman_.Get()},
        {"removing someone else fails", [&] { return dialog_->parents()->reserved_Operation(child_.Get()); },
         E_FAIL, otherMan_.Get(), otherWoman_.Get()},
        {"the page's persons leave the set",
         [&] {
             // The argument is what the dialog itself hands out as its set, here father and
             // mother, so one call clears both places.
             ComPtr<IPersonManager> shown;
             dialog_->get_Object(IID_PPV_ARGS(&shown));
             return dialog_->remove_Parents(shown.Get());
         },
         S_OK, nullptr, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.run(), step.expected);
        EXPECT_EQ(dialog_->parents()->father(), step.father);
        EXPECT_EQ(dialog_->parents()->mother(), step.mother);
        // The page has to show one person for each place taken: 2 after the first step, 0 after
        // the last. The loop does not pump events in between, so the page must follow the set at
        // once.
        EXPECT_EQ(page_Count(), (step.father ? 1u : 0u) + (step.mother ? 1u : 0u));
    }
}

TEST_F(ParentsDialogOnKennedy, ChecksFatherBeforeMotherWhicheverWayTheyCame) {
    // The proposed pair goes in and the checked pair is what the checker must receive. In the
    // second case the woman is proposed as father, yet she has to arrive as the mother, so the
    // places follow the sex and not the argument order.
    struct Case {
        const char* what;
        IPerson* proposedFather;
        IPerson* proposedMother;
        IUnknown* checkedFather;
        IUnknown* checkedMother;
    };
    const Case cases[] = {
        {"in order", father_.Get(), mother_.Get(), father_.Get(), mother_.Get()},
        {"the wrong way round", mother_.Get(), father_.Get(), father_.Get(), mother_.Get()},
        {"only a mother: no father", nullptr, mother_.Get(), nullptr, mother_.Get()},
        {"only a father", father_.Get(), nullptr, father_.Get(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh creator for each case starts with an empty log, so exactly one entry proves that
        // Validate asked this proposal once.
        auto proposal = creator(c.proposedFather, c.proposedMother);
        ASSERT_EQ(dialog_->set_Objects(static_cast<IParentsSelection*>(proposal.Get()), tree_), S_OK);
        LONG flags = 0;
        EXPECT_EQ(dialog_->Validate(nullptr, &flags), S_FALSE);  // the checker's answer
        ASSERT_EQ(proposal->checked.size(), 1u);
        // Raw pointers are compared, without QueryInterface, so the checker has to receive the
        // same interface pointers the fixture holds. A missing parent must arrive as null in its
        // own place and must not move the other one up.
        EXPECT_EQ(proposal->checked[0].father, c.checkedFather);
        EXPECT_EQ(proposal->checked[0].mother, c.checkedMother);
        EXPECT_EQ(proposal->checked[0].child, static_cast<IUnknown*>(child_.Get()));
    }
    // An empty set needs no check.
    auto empty = creator(nullptr, nullptr);
    ASSERT_EQ(dialog_->set_Objects(static_cast<IParentsSelection*>(empty.Get()), tree_), S_OK);
    LONG flags = 0;
    // The creator would answer S_FALSE, so S_OK together with the empty log shows that it was not
    // asked.
    EXPECT_EQ(dialog_->Validate(nullptr, &flags), S_OK);
    EXPECT_TRUE(empty->checked.empty());
}

TEST_F(ParentsDialogOnKennedy, DeleteFollowsThePageSelectionAndTheSetOutlivesTheDialog) {
    auto proposal = creator(father_.Get(), mother_.Get());
    ASSERT_EQ(dialog_->set_Objects(static_cast<IParentsSelection*>(proposal.Get()), tree_), S_OK);
    ui::testing::pump();
    // With nothing selected the page gives out its whole list, so the command cannot be enabled
    // merely because get_Selected returns persons.
    EXPECT_FALSE(delete_Enabled());
    ComPtr<ISelectionTarget> page;
    ASSERT_EQ(dialog_->query_Control(dialog_->GetDlgItem(CParentsDlg::kPersons), IID_PPV_ARGS(&page)), S_OK);
    ASSERT_EQ(page->set_Selected(mother_.Get()), S_OK);
    // The selection is reported through events, so they are pumped before the command's state is
    // asked for.
    ui::testing::pump();
    EXPECT_TRUE(delete_Enabled());
    // Only the selected mother is removed; the father has to stay.
    EXPECT_TRUE(dialog_->commands().execute(CParentsDlg::kRemoveParent));
    EXPECT_EQ(dialog_->parents()->father(), father_.Get());
    EXPECT_EQ(dialog_->parents()->mother(), nullptr);
    // The page belongs to the dialog, so the test drops its reference before the dialog is
    // destroyed.
    page = nullptr;
    // The host reads the set after the dialog has gone: the persons stay, the dialog's services fail.
    ComPtr<IPersonManager> set;
    // Fetched while the dialog still exists; from here on this reference keeps the set alive.
    ASSERT_EQ(dialog_->get_Object(IID_PPV_ARGS(&set)), S_OK);
    ComPtr<IEditManager> editing;
    ASSERT_EQ(set.As(&editing), S_OK);
    ComPtr<IUnknown> tree;
    dialog_->DestroyWindow();
    dialog_.reset();
    ASSERT_EQ(persons_Of(set.Get()).size(), 1u);
    // The tree is reached through the dialog, so this fails once the dialog is gone, whereas the
    // persons are held by the set itself.
    EXPECT_EQ(static_cast<CParentsSet*>(set.Get())->get_Tree(&tree), E_FAIL);
    // Adding works without the dialog too: the woman takes the place of the removed mother, which
    // makes two persons again.
    EXPECT_EQ(editing->new_Parent(otherWoman_.Get(), child_.Get(), nullptr), S_OK);
    EXPECT_EQ(persons_Of(set.Get()).size(), 2u);
}

TEST_F(ParentsDialogOnKennedy, TheMenuOffersTheParentCommandsAndADeclinedNewFatherChangesNothing) {
    auto proposal = creator(father_.Get(), mother_.Get());
    ASSERT_EQ(dialog_->set_Objects(static_cast<IParentsSelection*>(proposal.Get()), tree_), S_OK);
    std::vector<int> offered;
    int asked = 0;
    {
        // Both expectations are in place before the event is sent, because the menu and the
        // question open while it is being processed. IDNO stands for the user declining.
        ui::testing::ExpectModal<ui::Dialog> declined([&](ui::Dialog&) {
            ++asked;
            return IDNO;
        });
        // Notes the ids the menu offers, without separators, and then answers as if the command
        // for a new father had been picked.
        ui::testing::ExpectPopup pick([&](wxMenu& menu) {
            for (wxMenuItem* item : menu.GetMenuItems())
                if (!item->IsSeparator()) offered.push_back(item->GetId());
            return CParentsDlg::kNewFather;
        });
        // The event is handed straight to the dialog's window, so the test needs no real mouse
        // click.
        wxContextMenuEvent event(wxEVT_CONTEXT_MENU, dialog_->wx()->GetId(), wxPoint(40, 40));
        event.SetEventObject(dialog_->wx());
        dialog_->wx()->ProcessWindowEvent(event);
        // Pumped inside the block, so the expectations still exist if the picked command runs only
        // from the event queue.
        ui::testing::pump();
    }
    // Has to be an ASSERT: with fewer than five entries, begin() + 5 below would run past the end.
    // Further entries may follow and are not compared.
    ASSERT_GE(offered.size(), 5u);
    EXPECT_EQ(std::vector<int>(offered.begin(), offered.begin() + 5),
              (std::vector<int>{16727, 16728, 16424, 16723, 16405}));
    // Exactly one question shows that the command really ran, so the unchanged parents below are
    // due to the answer and not to a command that never started.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(dialog_->parents()->father(), father_.Get());
    EXPECT_EQ(dialog_->parents()->mother(), mother_.Get());
}

// ---- the address page

constexpr UINT kAddressDialogTemplate = 8778;
// A single edit field is enough, because the page only passes objects and calls on to this dialog.
constexpr ui::Item kAddressItems[] = {{1001, ui::Ctl::Edit, u"", {4, 4, 120, 14}}};
constexpr ui::DialogTemplate kAddressDialog{
    kAddressDialogTemplate, {130, 24}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8, kAddressItems};

// The address dialog as far as the page sees it: what it was given and how often it was checked and applied.
struct AddressLog {
    std::vector<std::pair<IUnknown*, IUnknown*>> given;
    int validated = 0, applied = 0, appliedAll = 0;
};
// Global because the page creates and owns the probe, so the test has no pointer to it. The test
// resets the log before it creates the page.
AddressLog addressLog;

class CAddressProbe : public CEditDlg {
public:
    explicit CAddressProbe(IUnknown* context) : CEditDlg(kAddressDialogTemplate, context, nullptr) {}
    const char16_t* get_ClassKeyText() const override { return u"AddressProbe"; }
    bool OnInitDialog() override {
        CEditDlg::OnInitDialog();
        OnInit({});
        return true;
    }
    // Calls that come before the dialog is initialised are not logged but still reach the base
    // class, so the count covers only what a ready dialog receives.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override {
        if (is_Initialised()) addressLog.given.emplace_back(object, other);
        return CEditDlg::set_Objects(object, other);
    }
    // This and the two apply methods only count and report success. They do not call the base
    // class, so the counters show what the page passed on and nothing is stored.
    HRESULT validate() override {
        ++addressLog.validated;
        return S_OK;
    }
    HRESULT apply() override {
        ++addressLog.applied;
        return S_OK;
    }
    // Overriding one overload hides the others of the base class; the using declaration after it
    // brings them back.
    HRESULT apply_All(IUnknown*) override {
        ++addressLog.appliedAll;
        return S_OK;
    }
    using CEditDlg::apply_All;
};

// A person's faces the page looks for: its addresses and the catalog that completes typed texts.
class CAddresses final : public com::ComObject<IAddressSet, IFeatureCatalog> {
public:
    // The answers all fail on purpose: the test needs an object that offers both interfaces, not
    // one that holds addresses.
    HRESULT get_Address(LONG, IAddress**) override { return E_FAIL; }
    HRESULT get_Enumerator(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Caption(const char16_t**, const char16_t**) override { return E_NOTIMPL; }
    HRESULT query_Object(REFIID, void**) override { return E_NOTIMPL; }
    HRESULT get_Properties(IObjectSequence**) override { return E_NOTIMPL; }
    HRESULT get_Icon(IDisplayImage**) override { return E_NOTIMPL; }
    HRESULT get_IconId(LONG_PTR*) override { return E_NOTIMPL; }
    HRESULT get_Parent(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Root(IFamilyTree**) override { return E_NOTIMPL; }
    HRESULT get_Members(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Lists(IFeatureListCollection**) override { return E_NOTIMPL; }
    HRESULT find_ListOf(IFeature*, IFeatureList**) override { return E_NOTIMPL; }
    HRESULT get_List(LONG, IFeatureList**) override { return E_NOTIMPL; }
};

// Offers neither addresses nor a catalog. It serves as the accompanying object first and later as
// one the page has to refuse.
class CNoAddresses final : public com::ComObject<IStringable> {
public:
    HRESULT get_String(const char16_t** text) override {
        *text = u"none";
        return S_OK;
    }
};

TEST(AddressPage, PassesTheAddressesToItsDialogAndRelaysValidationAndApply) {
    // The address dialog's own template, where the library has none yet.
    std::optional<res::CDialogRegistration> addressTemplate;
    // Registered only when the library has no template with this id, so an existing one is not
    // doubled. The optional stands outside the condition so that the registration lasts until the
    // end of the test.
    if (!res::find_Dialog(win::this_Module(), kAddressDialogTemplate))
        addressTemplate.emplace(kAddressDialog);
    // Replaces the factory for kind 5 before the page is created, so that the page builds the
    // probe as its address dialog. The earlier factory is kept to be put back at the end.
    tavdlgx::DialogFactory old = tavdlgx::set_KindFactory(
        5, [](IUnknown* context) { return std::make_unique<CAddressProbe>(context); });
    addressLog = {};
    auto* frame = new wxFrame(nullptr, wxID_ANY, "addresses", wxPoint(20, 20), wxSize(360, 260));
    auto page = std::make_unique<CPersonAddrPage>(nullptr);
    ASSERT_TRUE(page->Create(kAddressPageTemplate, ui::hwnd_Of(frame)));
    // The library's address template, when it has one, needs more room than the frame gives.
    const auto fit = [&] {
        wxSize room = frame->GetClientSize();
        // IncTo takes the larger value in each direction, so the room grows to the page's needs
        // but does not shrink below the frame.
        room.IncTo(page->wx()->GetBestSize());
        // The hosted dialog's own needs reach the page only through its host's size.
        wxWindow* host = ui::testing::find_Control(page->wx(), 8224);
        if (host && !host->GetChildren().empty()) {
            // Only a shortage counts: a dialog needing 200 x 100 in a host of 180 x 120 gives 20
            // and -20, so the room grows by 20 in width and not at all in height.
            const wxSize missing = host->GetChildren().front()->GetBestSize() - host->GetSize();
            room += wxSize(std::max(0, missing.x), std::max(0, missing.y));
        }
        frame->SetClientSize(room);
        page->wx()->SetSize(room);
        ui::testing::pump();
    };
    fit();
    // Starting, the page cleared its dialog.
    addressLog.given.clear();

    auto person = com::make_object<CAddresses>();
    auto other = com::make_object<CNoAddresses>();
    // One object seen through two interfaces gives two different IUnknown addresses. That lets the
    // log show which interface the page passed on, which one common pointer could not.
    IUnknown* const addressFace = static_cast<IAddressSet*>(person.Get());
    IUnknown* const catalogFace = static_cast<IFeatureCatalog*>(person.Get());
    IUnknown* const otherFace = other.Get();
    EXPECT_EQ(page->set_Objects(addressFace, otherFace), S_OK);
    ASSERT_EQ(addressLog.given.size(), 1u);
    // At first the page passes on both objects just as it got them.
    EXPECT_EQ(addressLog.given[0], std::make_pair(addressFace, otherFace));
    // Its first erase gives the dialog the addresses and the completion catalog once more.
    frame->Show();
    ui::testing::pump();
    EXPECT_TRUE(page->is_Painted());
    ASSERT_EQ(addressLog.given.size(), 2u);
    // The second object is now the person's own catalog and no longer the one given to
    // set_Objects.
    EXPECT_EQ(addressLog.given[1], std::make_pair(addressFace, catalogFace));
    // A further repaint must not hand the objects over again, as that would reset the address
    // dialog each time it is drawn; the count stays at 2.
    page->wx()->Refresh();
    ui::testing::pump();
    EXPECT_EQ(addressLog.given.size(), 2u);

    // Modified without typing, so that apply always reaches the address dialog.
    EXPECT_EQ(page->is_Modified(), S_OK);
    EXPECT_EQ(page->validate(), S_OK);
    EXPECT_EQ(page->apply(), S_OK);
    EXPECT_EQ(page->apply_All(nullptr), S_OK);
    EXPECT_EQ(addressLog.validated, 1);
    EXPECT_EQ(addressLog.applied, 1);
    EXPECT_EQ(addressLog.appliedAll, 1);
    ComPtr<IUnknown> object;
    // The call succeeds although there is no object to give, so a caller has to check the pointer
    // as well as the result.
    EXPECT_EQ(page->get_Object(IID_PPV_ARGS(&object)), S_OK);
    EXPECT_FALSE(object);

    // An object without addresses is refused and the address dialog keeps what it showed.
    EXPECT_EQ(page->set_Objects(otherFace, nullptr), E_INVALIDARG);
    EXPECT_EQ(addressLog.given.size(), 2u);
    // Fitted again because the needs of the shown dialog may have changed since the first call,
    // and the layout check depends on enough room.
    fit();
    EXPECT_TRUE(ui::testing::check_Layout(page->wx()));
    ui::testing::screenshot(frame, "address_page");

    page->DestroyWindow();
    page.reset();
    frame->Destroy();
    ui::testing::pump();
    // Put back only after the page is gone, so that later tests get the usual dialog for kind 5.
    tavdlgx::set_KindFactory(5, std::move(old));
}

// ---- the person filter dialog

// A node of a filter: its caption and its property items; `Faces` says whether it is a filter.
template <class... Faces>
class CInfoNode final : public com::ComObject<IObjectInfo, Faces...> {
public:
    // The node owns its texts, so the pointers that get_Caption gives out stay valid as long as
    // the node lives.
    CInfoNode(std::u16string kind, std::u16string text) : kind_(std::move(kind)), text_(std::move(text)) {}
    // The base class depends on the template parameters, so the call needs this-> for the name to
    // be found there.
    HRESULT query_Object(REFIID iid, void** out) override { return this->QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override {
        if (kind) *kind = kind_.c_str();
        if (text) *text = text_.c_str();
        return S_OK;
    }
    // Each call builds a new sequence with a copy of the item pointers. Detach leaves its one
    // reference to the caller, who has to release it.
    HRESULT get_Properties(IUnknown** out) override {
        auto sequence = com::make_object<CSequence>();
        for (IObjectInfo* item : items)
            sequence->items.push_back(item);
        *out = static_cast<IObjectSequence*>(sequence.Detach());
        return S_OK;
    }
    // Not counted: the test keeps every node.
    std::vector<IObjectInfo*> items;

private:
    class CSequence final : public com::ComObject<IObjectSequence> {
    public:
        HRESULT get_Count(LONG* count) override {
            *count = static_cast<LONG>(items.size());
            return S_OK;
        }
        // Access by index is not offered, so the items can be read through the enumerator only.
        HRESULT get_Item(LONG, IObjectInfo**) override { return E_NOTIMPL; }
        HRESULT get_Enum(IEnumObjectInfo** out) override {
            return com::create_Enumerator<IEnumObjectInfo>(items, out);
        }
        std::vector<IObjectInfo*> items;
    };
    std::u16string kind_, text_;
};
using CFilterNode = CInfoNode<IPersonFilter>;
using CValueNode = CInfoNode<>;

// Lists the direct children only, in the order shown. The cookie holds the position of this one
// walk, so each walk needs its own start with GetFirstChild.
std::vector<std::u16string> child_Texts(wxTreeCtrl* tree, const wxTreeItemId& item) {
    std::vector<std::u16string> texts;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
         child = tree->GetNextChild(item, cookie))
        texts.push_back(ui::from_Wx(tree->GetItemText(child)));
    return texts;
}

TEST(PersonFilterDialog, ShowsNestedFiltersToAnyDepthAndEmptiesWithoutAFilter) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "filter", wxPoint(20, 20), wxSize(320, 260));
    auto dialog = std::make_unique<CPersonFilterDlg>(nullptr);
    ASSERT_TRUE(dialog->Create(kPersonFilterTemplate, ui::hwnd_Of(frame)));
    dialog->wx()->SetSize(frame->GetClientSize());
    frame->Show();

    // all (men, not (born before 1900 (all))): the innermost filter holds the outermost again.
    auto all = com::make_object<CFilterNode>(u"Filter", u"Alle");
    auto men = com::make_object<CValueNode>(u"Geschlecht", u"m\u00e4nnlich");
    auto negation = com::make_object<CFilterNode>(u"Nicht", u"Geburt");
    auto born = com::make_object<CFilterNode>(u"Geburt", u"vor 1900");
    // The chain runs all, negation, born and back to all. With counted item pointers this ring
    // would keep itself alive for ever.
    all->items = {men.Get(), negation.Get()};
    negation->items = {born.Get()};
    born->items = {all.Get()};
    auto lone = com::make_object<CFilterNode>(u"Filter", u"Leer");

    struct Case {
        const char* what;
        IUnknown* object;
        IUnknown* other;
        std::vector<std::u16string> top;
        size_t nodes;
    };
    // A node that is no filter, so the dialog has to turn to the second object to find one.
    auto tree = com::make_object<CValueNode>(u"Baum", u"");
    // Each case without a filter follows one that filled the tree, so it also proves that the old
    // nodes are cleared. The first counts 3 nodes: all, negation and born; the value and the
    // repeated filter do not count.
    const Case cases[] = {
        {"a nested filter", static_cast<IPersonFilter*>(all.Get()), nullptr, {u"Filter (Alle)"}, 3},
        {"no filter empties the tree", static_cast<IObjectInfo*>(men.Get()), nullptr, {}, 0},
        {"a filter of the other object",
         static_cast<IObjectInfo*>(tree.Get()),
         static_cast<IPersonFilter*>(lone.Get()),
         {u"Filter (Leer)"},
         1},
        {"nothing", nullptr, nullptr, {}, 0},
    };
    wxTreeCtrl* view = dialog->tree();
    ASSERT_TRUE(view);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dialog->set_Objects(c.object, c.other), S_OK);
        // The filter hangs below the tree's root item, so the empty cases expect a root without
        // children.
        EXPECT_EQ(child_Texts(view, view->GetRootItem()), c.top);
        EXPECT_EQ(dialog->node_Count(), c.nodes);
        EXPECT_EQ(dialog->root_Filter() != nullptr, c.nodes > 0);
    }
    // The nested filters hang below their filter; the value is no node, the loop back is cut.
    dialog->set_Objects(static_cast<IPersonFilter*>(all.Get()), nullptr);
    wxTreeItemIdValue cookie;
    const wxTreeItemId top = view->GetFirstChild(view->GetRootItem(), cookie);
    EXPECT_EQ(child_Texts(view, top), std::vector<std::u16string>{u"Nicht (Geburt)"});
    const wxTreeItemId nested = view->GetFirstChild(top, cookie);
    EXPECT_EQ(child_Texts(view, nested), std::vector<std::u16string>{u"Geburt (vor 1900)"});
    // Below the innermost filter the outermost would come again. It must not be added there, or
    // the tree would never end.
    EXPECT_EQ(child_Texts(view, view->GetFirstChild(nested, cookie)), std::vector<std::u16string>{});
    // All levels are opened first, so that the layout check and the picture cover the nested nodes
    // too.
    view->ExpandAll();
    ui::testing::pump();
    EXPECT_TRUE(ui::testing::check_Layout(dialog->wx()));
    ui::testing::screenshot(frame, "person_filter_dialog");

    // Same order as for the other dialogs: the child window first, then its frame, then the events
    // that complete the deletion.
    dialog->DestroyWindow();
    dialog.reset();
    frame->Destroy();
    ui::testing::pump();
}

}  // namespace
