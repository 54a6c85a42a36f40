// The person set dialogs on kennedy.ged: the person list dialog that DisplayObjectW opens for a set of
// persons, the choice of a new person list by criterion and person, the new person dialog over the tree's
// person creator, and the merged person list dialog.
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/bmpcbox.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/persons/CFindPersonDlg.h"
#include "TavDlgX/persons/CPersonsPage.h"
#include "TavDlgX/personsets/CCheckTree.h"
#include "TavDlgX/personsets/CListMergedDlg.h"
#include "TavDlgX/personsets/CSelectPersonManagerDlg.h"
#include "TavDlgX/personsets/CShortPersonEditDlg.h"
#include "TavDlgX/personsets/CShowPersonsDlg.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/IDocumentFile.h"
#include "model/IObjectCollection.h"
#include "model/IObjectFactory.h"
#include "model/IPersonManagerList.h"
#include "model/ISelectionTarget.h"
#include "model/IText.h"
#include "model/IWindowProvider.h"
#include "platform/com/EnumCursor.h"
#include "platform/com/ListenerRelays.h"
#include "platform/resources/dialogs.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/ExpectPopup.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "streams/stringable.h"

// Runs the person set dialogs against a real family tree and checks both what they show and what
// they write back. A script object is set up first, then the dialog is opened through
// DisplayObjectW, ConfigureObjectW or directly. The script drives the controls while the dialog is
// open, and the checks on the data follow once it has ended. The tests share one opened tree per
// suite, so changes to it outlast a single test. Anything else replaced for a test, such as a kind
// factory, has to be put back before the next one starts.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

using ui::testing::ExpectModal;
using S = CSelectPersonManagerDlg;

const GUID kPersonManager = com::iid_of<IPersonManager>;

// Yields null when the file is missing, the tree can't be created or the file can't be opened. The
// file is looked for first, so no tree is created without it. The suite turns null into a skip,
// while a test that needs a tree of its own asserts on it.
ComPtr<IFamilyTree> open_Kennedy() {
    const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    ComPtr<IFamilyTree> tree;
    if (!std::filesystem::exists(file) || FAILED(CreateFamilyTreeW(&tree))) return nullptr;
    ComPtr<IDocumentFile> document;
    if (FAILED(tree.As(&document)) || FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr)))
        return nullptr;
    return tree;
}

// The ids of the persons of a set, in its order.
std::vector<LONG> ids_Of(IPersonManager* set) {
    std::vector<LONG> ids;
    ComPtr<IObjectCollection> persons;
    // A null set or a failing query gives an empty vector, the same as a set without persons. That
    // is why the tests also check that a list has more than one id before they rely on it.
    if (!set || FAILED(set->get_Persons(&persons))) return ids;
    for (com::CEnumCursor<IEnumObjects> cursor(persons.Get()); !cursor.at_End(); cursor.advance()) {
        ComPtr<IPerson> person;
        LONG id = 0;
        // Entries that are null, are no person or have no id are passed over, so the vector can be
        // shorter than the collection. The pointer is declared inside the loop and so starts empty
        // for the next entry.
        if (cursor.get() && SUCCEEDED(cursor.get()->QueryInterface(IID_PPV_ARGS(&person))) &&
            SUCCEEDED(person->get_Id(&id)))
            ids.push_back(id);
    }
    return ids;
}

bool holds(const std::vector<LONG>& ids, LONG id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The dialog object hosted in a control of a dialog.
template <class Dialog>
Dialog* hosted_In(CEditDlg& host, int control) {
    // The way goes from the control id to the control's IWindowProvider, from there to its window,
    // and from the window back to the C++ object behind it. The cast gives null when another
    // dialog class sits in the control. The result is a plain pointer that keeps nothing alive, so
    // use it only while the host is open.
    ComPtr<IWindowProvider> provider;
    HWND window = nullptr;
    if (FAILED(host.query_Control(host.GetDlgItem(control), com::iid_of<IWindowProvider>,
                                  com::void_pp(&provider))) ||
        FAILED(provider->get_Window(&window)))
        return nullptr;
    return dynamic_cast<Dialog*>(ui::object_Of(window));
}

// A finder that offers no selection of its own: only its events choose.
constexpr int kFakeFinderTemplate = 7761;
constexpr ui::Item kFakeFinderItems[] = {{-1, ui::Ctl::Static, u"finder", {4, 4, 60, 10}}};
constexpr ui::DialogTemplate kFakeFinder{kFakeFinderTemplate, {70, 20}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                         kFakeFinderItems};
RES_DIALOG(kFakeFinder);

class CFakeFinder final : public CEditDlg {
public:
    explicit CFakeFinder(IUnknown* context) : CEditDlg(kFakeFinderTemplate, context, nullptr) {}
    const char16_t* get_ClassKeyText() const override { return u"FakeFinder"; }
    // Sends the change event to the container the way a hosted page reports a new selection,
    // without a search or a result list. Null stands for a selection that has gone, and an object
    // of another kind can be sent as well.
    HRESULT select(IUnknown* object) {
        return com::relay_Event(get_Container(), &IDialogEvents::OnDialogChange, object, LONG_PTR{0});
    }
};

// The tree is opened once per suite because the tests can share it. MergedListDialog inherits the
// two static functions, so gtest runs them again for that suite on the same static members. The
// teardown therefore has to leave them ready for another setup.
class PersonSets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        entered_ = dlgxtest::enter_Library();
        // Detach hands the reference over to the plain static pointer, which the Release in
        // TearDownTestSuite balances. A ComPtr assigned here without Detach would drop the tree at
        // the end of the statement.
        tree_ = open_Kennedy().Detach();
        tavdlgx::set_FirstSplash([](unsigned) { return S_OK; });
    }
    static void TearDownTestSuite() {
        tavdlgx::set_FirstSplash(nullptr);
        // The tree is released before exit_All, while the library is still entered. Setting the
        // pointer to null afterwards makes SetUp skip instead of using a released tree if a later
        // suite fails to open its own.
        if (tree_) tree_->Release();
        tree_ = nullptr;
        if (entered_) ui::ModuleApp::exit_All();
    }
    void SetUp() override {
        // GTEST_SKIP leaves just this function. A derived SetUp goes on after calling it and has
        // to ask IsSkipped itself before it touches the tree.
        if (!tree_) GTEST_SKIP() << "no kennedy.ged";
    }

    // A person with ancestors: the first one with a parent.
    ComPtr<IPerson> child() {
        // One known parent is enough, father or mother. Such a person makes the ancestor list hold
        // someone besides the person, which the size checks of the tests build on. Null comes back
        // if nobody in the tree has a parent.
        for (LONG id : ids_Of(all().Get())) {
            ComPtr<IPerson> person, father, mother;
            if (SUCCEEDED(tree_->find_Person(id, &person)) &&
                SUCCEEDED(person->get_Parents(&father, &mother)) && (father || mother))
                return person;
        }
        return nullptr;
    }
    // The first argument of new_PersonList picks the kind of list: in these tests 1 makes
    // ancestors, 2 descendants, 4 all persons and 5 a merged list. Kinds 4 and 5 are called
    // without a person. A failure leaves the pointer null here, which ids_Of turns into an empty
    // vector.
    ComPtr<IPersonManager> all() {
        ComPtr<IPersonManager> persons;
        tree_->new_PersonList(4, nullptr, 1, &persons);
        return persons;
    }

    static inline IFamilyTree* tree_ = nullptr;
    static inline bool entered_ = false;
};

// ---- the person list dialog

TEST_F(PersonSets, DisplayShowsTheSetInThePersonsPageWhateverEndsIt) {
    ComPtr<IPersonManager> set;
    ASSERT_EQ(tree_->new_PersonList(1, child().Get(), 1, &set), S_OK);
    const std::vector<LONG> ids = ids_Of(set.Get());
    ASSERT_GT(ids.size(), 1u);
    bool pictured = false;
    // Both buttons have to give S_OK, since showing a set has no result that Cancel could
    // withhold. The dialogs that edit something answer E_FAIL on Cancel instead.
    for (int button : {IDOK, IDCANCEL}) {
        ExpectModal<CShowPersonsDlg> script(
            [&](CShowPersonsDlg& d) {
                EXPECT_EQ(ui::get_WindowText(d.hwnd()), std::u16string(load_String(kShowPersonsTemplate)));
                auto* page = hosted_In<CPersonsPage>(d, CShowPersonsDlg::kPersons);
                // The ASSERT macros leave a function with a plain return, which a lambda that
                // returns a button id can't compile. The scripts therefore note the failure with
                // EXPECT and then guard the pointer by hand.
                EXPECT_NE(page, nullptr);
                if (page) {
                    // The same COM object can be reached through different interface pointers, so
                    // identity is compared here rather than pointer values.
                    EXPECT_TRUE(com::is_SameObject(page->get_ObjectPtr(), set.Get()));
                    EXPECT_TRUE(com::is_SameObject(page->get_OtherPtr(), tree_));
                    EXPECT_EQ(page->list()->GetItemCount(), static_cast<int>(ids.size()));
                }
                EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
                if (!pictured) {
                    ui::testing::pump();
                    ui::testing::screenshot(d.wx(), "person_list_8894");
                    pictured = true;
                }
                ui::testing::click(d.wx(), button);
                return -1;
            },
            ui::testing::ModalMode::live);
        EXPECT_EQ(DisplayObjectW(kPersonManager, set.Get(), tree_, 0, nullptr), S_OK);
    }
    // ConfigureObjectW opens the same dialog. The first object that is a person set is shown: here the
    // tree's own set.
    ExpectModal<CShowPersonsDlg> cancel([&](CShowPersonsDlg& d) {
        auto* page = hosted_In<CPersonsPage>(d, CShowPersonsDlg::kPersons);
        EXPECT_TRUE(page && com::is_SameObject(page->get_ObjectPtr(), tree_));
        return IDCANCEL;
    });
    EXPECT_EQ(ConfigureObjectW(kPersonManager, tree_, set.Get(), 0, nullptr), S_OK);
}

TEST_F(PersonSets, DisplayWithoutASetOrWithoutATreeOpensNothing) {
    // A merged list is a person set that is no tree.
    ComPtr<IPersonManager> set;
    ASSERT_EQ(tree_->new_PersonList(5, nullptr, 1, &set), S_OK);
    ComPtr<IPerson> person = child();
    // The first call has a set but no tree and gives E_FAIL. The two calls after it have no set at
    // all and give E_INVALIDARG, so the two results tell a caller which of the objects was
    // lacking.
    EXPECT_EQ(DisplayObjectW(kPersonManager, set.Get(), person.Get(), 0, nullptr), E_FAIL);
    EXPECT_EQ(DisplayObjectW(kPersonManager, person.Get(), nullptr, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(DisplayObjectW(kPersonManager, nullptr, nullptr, 0, nullptr), E_INVALIDARG);
}

// ---- the choice of a new person list

TEST_F(PersonSets, CriteriaListTheSixTextsAndOkWantsAPersonButForAllPersons) {
    // The old factory is kept and put back at the end of the test. Left in place, the fake would
    // also be hosted in the later test that looks for the real CFindPersonDlg. Use EXPECT rather
    // than ASSERT in between, because an early return would skip the restoring.
    auto old = tavdlgx::set_KindFactory(
        S::kFinderKind, [](IUnknown* context) { return std::make_unique<CFakeFinder>(context); });
    ComPtr<IPerson> person = child();
    struct Case {
        int criterion;
        bool choose;
        INT_PTR ended;
    };
    // Criterion 4, all persons, ends with OK without a person. Criterion 0 without a person
    // refuses OK, and with one accepts it. With -1 the list selection is removed, which counts as
    // criterion 0 and so is refused too. Criterion 2 shows that a later entry with a person is
    // accepted and reported.
    for (const Case& c : {Case{4, false, IDOK}, Case{0, false, IDCANCEL}, Case{0, true, IDOK},
                          Case{-1, false, IDCANCEL}, Case{2, true, IDOK}}) {
        ExpectModal<S> script([&](S& d) {
            wxListBox* list = d.criteria_List();
            EXPECT_NE(list, nullptr);
            if (!list) return IDCANCEL;
            EXPECT_EQ(list->GetCount(), 6u);
            for (unsigned item = 0; item < list->GetCount(); ++item) {
                // The texts are consecutive strings, so item 0 is 4628 and item 5 is 4633. The
                // client data repeats the index, which ties an item to its criterion number.
                EXPECT_EQ(list->GetString(item), ui::to_Wx(load_String(4628 + item)));
                EXPECT_EQ(reinterpret_cast<intptr_t>(list->GetClientData(item)), static_cast<intptr_t>(item));
            }
            EXPECT_EQ(list->GetSelection(), 0);
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            // SetSelection of a wxListBox sends no event, so the dialog gets this choice by
            // reading the list itself, not by being told of a change.
            list->SetSelection(c.criterion < 0 ? wxNOT_FOUND : c.criterion);
            auto* finder = hosted_In<CFakeFinder>(d, S::kFinder);
            EXPECT_NE(finder, nullptr);
            if (finder && c.choose) finder->select(person.Get());
            // Clicking OK and then returning IDCANCEL tells the two outcomes apart. If the dialog
            // accepts OK, DoModal gives IDOK. If it refuses, it is still open and the returned
            // IDCANCEL ends it.
            ui::testing::click(d.wx(), IDOK);
            return IDCANCEL;
        });
        S dialog(0, tree_, nullptr, nullptr);
        EXPECT_EQ(dialog.DoModal(), c.ended) << c.criterion;
        // No selection counts as the first criterion.
        EXPECT_EQ(dialog.criterion(), c.criterion < 0 ? 0 : c.criterion);
    }
    tavdlgx::set_KindFactory(S::kFinderKind, std::move(old));
}

TEST_F(PersonSets, ASelectionThatIsNoPersonDropsTheChosenOne) {
    auto old = tavdlgx::set_KindFactory(
        S::kFinderKind, [](IUnknown* context) { return std::make_unique<CFakeFinder>(context); });
    ComPtr<IPerson> person = child();
    ExpectModal<S> script([&](S& d) {
        auto* finder = hosted_In<CFakeFinder>(d, S::kFinder);
        EXPECT_NE(finder, nullptr);
        if (!finder) return IDCANCEL;
        finder->select(person.Get());
        EXPECT_EQ(d.chosen_Person(), person.Get());
        // The tree is a valid object but no person. It has to clear the earlier choice instead of
        // leaving it standing, or OK would build a list for a person who is no longer selected.
        finder->select(tree_);
        EXPECT_EQ(d.chosen_Person(), nullptr);
        // The person is chosen again so that the null selection after it has something to clear.
        // Without this step the last check would pass on the null left by the tree.
        finder->select(person.Get());
        finder->select(nullptr);
        EXPECT_EQ(d.chosen_Person(), nullptr);
        // With no person the first criterion keeps the dialog open.
        ui::testing::click(d.wx(), IDOK);
        return IDCANCEL;
    });
    S dialog(0, tree_, nullptr, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    tavdlgx::set_KindFactory(S::kFinderKind, std::move(old));
}

TEST_F(PersonSets, TheTreeMakesTheListOfTheChoiceWithTheStartOnlyOutsideModeOne) {
    ComPtr<IPerson> person = child();
    LONG id = 0;
    person->get_Id(&id);
    ComPtr<IPersonManager> ancestors;
    ASSERT_EQ(tree_->new_PersonList(1, person.Get(), 1, &ancestors), S_OK);
    bool pictured = false;
    // Ancestors of the person chosen in the real finder; list mode 1 leaves the person out.
    for (LONG mode : {0, 1, 2}) {
        // The three rounds differ just in the mode given to the dialog's constructor. The script
        // makes the same choice in each, so a difference in the resulting list comes from the
        // mode.
        ExpectModal<S> script(
            [&](S& d) {
                // The finder's result list holds the person's ancestors; the person is selected there.
                auto* finder = hosted_In<CFindPersonDlg>(d, S::kFinder);
                EXPECT_NE(finder, nullptr);
                if (!finder) return IDCANCEL;
                ComPtr<IEditDialog> results;
                ComPtr<ISelectionTarget> select;
                EXPECT_EQ(finder->query_Control(finder->GetDlgItem(CFindPersonDlg::kPage),
                                                com::iid_of<IEditDialog>, com::void_pp(&results)),
                          S_OK);
                // Filling the result page directly replaces a search in the finder. The list has
                // to be in place before the selection below, since the person is picked among its
                // entries.
                if (results) results->set_Objects(ancestors.Get(), tree_);
                EXPECT_EQ(d.query_Control(d.GetDlgItem(S::kFinder), com::iid_of<ISelectionTarget>,
                                          com::void_pp(&select)),
                          S_OK);
                if (select) {
                    EXPECT_EQ(select->set_Selected(person.Get()), S_OK);
                }
                // Criterion 1 stands for ancestors, the same number that new_PersonList took
                // above.
                d.criteria_List()->SetSelection(1);
                // A size remembered from an earlier run grows to what the finder needs, once the growth
                // posted after the choice is handled (later on a loaded machine).
                ui::testing::pump_Until([&] { return static_cast<bool>(ui::testing::check_Layout(d.wx())); });
                // The wait before this gives no verdict of its own, as its result is not used. The
                // layout is checked once more so that a wait that ran out shows up as a failure.
                EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
                if (!pictured) {
                    ui::testing::screenshot(d.wx(), "select_person_set_8892");
                    pictured = true;
                }
                ui::testing::click(d.wx(), IDOK);
                return IDCANCEL;
            },
            ui::testing::ModalMode::live);
        S dialog(mode, tree_, nullptr, nullptr);
        ASSERT_EQ(dialog.DoModal(), IDOK) << mode;
        EXPECT_EQ(dialog.chosen_Person(), person.Get());
        ComPtr<IPersonManager> list;
        ASSERT_EQ(dialog.get_PersonManager(&list), S_OK);
        const std::vector<LONG> ids = ids_Of(list.Get());
        EXPECT_GT(ids.size(), 1u);
        // Modes 0 and 2 must have the start person's id in the list, mode 1 must not. The size
        // check before it makes sure that a missing id isn't just the sign of an empty list.
        EXPECT_EQ(holds(ids, id), mode != 1) << mode;
    }
    // Without a tree there is no list; without an out pointer neither.
    S bare(0, nullptr, nullptr, nullptr);
    ComPtr<IPersonManager> list;
    // The dialog has no tree in either call, yet the null out pointer gives E_INVALIDARG and not
    // E_POINTER. The out pointer is therefore judged before the tree.
    EXPECT_EQ(bare.get_PersonManager(&list), E_POINTER);
    EXPECT_EQ(bare.get_PersonManager(nullptr), E_INVALIDARG);
}

// ---- the new person dialog

using N = CShortPersonEditDlg;
const GUID kPersonCreator = com::iid_of<IPersonCreator>;

// The tree is asked for its object factory, the factory makes an object by interface id, and that
// object is then asked for the creator interface. A failure on the way gives null, which the tests
// assert against. The tree itself must not be null, as it is used without a check.
ComPtr<IPersonCreator> new_Creator(IFamilyTree* tree) {
    ComPtr<IObjectFactory> factory;
    ComPtr<IUnknown> made;
    ComPtr<IPersonCreator> creator;
    if (SUCCEEDED(tree->QueryInterface(IID_PPV_ARGS(&factory))) &&
        SUCCEEDED(factory->create_Object(kPersonCreator, &made)))
        made.As(&creator);
    return creator;
}

// What a name field shows, and typing into it.
std::u16string field_Text(N& d, int field) {
    ComPtr<IStringable> text;
    const char16_t* got = nullptr;
    if (FAILED(d.query_Control(d.GetDlgItem(field), com::iid_of<IStringable>, com::void_pp(&text))) ||
        FAILED(text->get_String(&got)))
        return u"<none>";
    return got ? got : u"";
}
void put_Field(N& d, int field, const char16_t* value) {
    ComPtr<IText> text;
    // ASSERT_EQ needs a function that returns void, and it leaves just this helper. The calling
    // script carries on after a failure with the field unchanged.
    ASSERT_EQ(d.query_Control(d.GetDlgItem(field), com::iid_of<IText>, com::void_pp(&text)), S_OK);
    EXPECT_EQ(text->put_Text(value), S_OK);
}

// A snapshot of what the dialog can change in a creator. The names are copied into strings of its
// own, so a state taken before the dialog can be compared with one taken after it, field by field
// through the defaulted operator.
struct CreatorState {
    LONG id = 0, sex = 0;
    std::u16string first, last;
    bool operator==(const CreatorState&) const = default;
};
CreatorState state_Of(IPersonCreator* creator) {
    CreatorState state;
    const char16_t* first = nullptr;
    const char16_t* last = nullptr;
    // The results of the getters are not looked at. A getter that fails leaves the starting value,
    // 0 for the numbers and an empty string for the names.
    creator->get_Id(&state.id);
    creator->get_Sex(&state.sex);
    creator->get_Names(&first, &last);
    state.first = first ? first : u"";
    state.last = last ? last : u"";
    return state;
}

TEST_F(PersonSets, NewPersonShowsTheCreatorAndOkWritesTheEntriesBack) {
    ComPtr<IPersonCreator> creator = new_Creator(tree_);
    ASSERT_NE(creator, nullptr);
    const CreatorState before = state_Of(creator.Get());
    ExpectModal<N> script(
        [&](N& d) {
            EXPECT_EQ(ui::get_WindowText(d.hwnd()), std::u16string(load_String(kNewPersonTemplate)));
            EXPECT_EQ(ui::get_WindowText(d.GetDlgItem(N::kNumber)),
                      text::from_Utf8(std::to_string(before.id)));
            EXPECT_EQ(field_Text(d, N::kFirstName), before.first);
            EXPECT_EQ(field_Text(d, N::kSurname), before.last);
            EXPECT_EQ(d.sex_List()->GetCount(), 3u);
            EXPECT_EQ(d.selected_Sex(), 0);
            // The icon follows the sex: 8983 for 0, 8963 for 2 and, in the next test, 8980 for 1.
            EXPECT_EQ(d.shown_SexIcon(), 8983);
            // The sex can be chosen here because the creator came without one. The next test gives
            // it a sex first and finds the list disabled.
            EXPECT_TRUE(ui::window_Of(d.GetDlgItem(N::kSexList))->IsEnabled());
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            ui::testing::pump();
            ui::testing::screenshot(d.wx(), "new_person_8801");
            // "Automatisch" brings back what the creator holds.
            put_Field(d, N::kFirstName, u"Eva");
            // Name and number are both changed before the click, so that the checks after it prove
            // that both were brought back and not merely left alone.
            ui::SetWindowText(d.GetDlgItem(N::kNumber), u"77");
            ui::testing::click(d.wx(), N::kAutomatic);
            EXPECT_EQ(field_Text(d, N::kFirstName), before.first);
            EXPECT_EQ(ui::get_WindowText(d.GetDlgItem(N::kNumber)),
                      text::from_Utf8(std::to_string(before.id)));
            // A new choice of sex shows its icon.
            EXPECT_TRUE(ui::testing::choose(d.wx(), N::kSexList, 2));
            EXPECT_EQ(d.shown_SexIcon(), 8963);
            put_Field(d, N::kFirstName, u"Eva");
            put_Field(d, N::kSurname, u"Brandt");
            // A negative number has to pass as an ordinary entry and reach the creator unchanged.
            ui::SetWindowText(d.GetDlgItem(N::kNumber), u"-5000");
            ui::testing::click(d.wx(), IDOK);
            return IDCANCEL;
        },
        ui::testing::ModalMode::live);
    EXPECT_EQ(ConfigureObjectW(kPersonCreator, creator.Get(), tree_, 0, nullptr), S_OK);
    // The sex 2 comes from the choice in the list, the rest from the typed fields. The first name
    // is the second "Eva", since the click on the automatic button had undone the first.
    EXPECT_EQ(state_Of(creator.Get()), (CreatorState{-5000, 2, u"Eva", u"Brandt"}));
}

TEST_F(PersonSets, NewPersonWithAGivenSexAndRoleKeepsTheSexAndNamesTheRole) {
    ComPtr<IPersonCreator> creator = new_Creator(tree_);
    ASSERT_NE(creator, nullptr);
    // Sex and role have to be set before the dialog opens, because it takes its title, the
    // selected sex and the disabled list from them. The snapshot comes afterwards, so the final
    // comparison includes the given sex.
    creator->put_Sex(1);
    creator->put_Role(u"Vater");
    const CreatorState before = state_Of(creator.Get());
    ExpectModal<N> script([&](N& d) {
        EXPECT_EQ(ui::get_WindowText(d.hwnd()), std::u16string(format_String(4634, u"Vater")));
        EXPECT_EQ(d.selected_Sex(), 1);
        EXPECT_EQ(d.sex_List()->GetStringSelection(), ui::to_Wx(load_String(4170)));
        EXPECT_EQ(d.shown_SexIcon(), 8980);
        EXPECT_FALSE(ui::window_Of(d.GetDlgItem(N::kSexList))->IsEnabled());
        EXPECT_FALSE(ui::window_Of(d.GetDlgItem(N::kSexLabel))->IsEnabled());
        // Find (the tree's search, here cancelled) and Paste (the clipboard holds no person) change nothing.
        BOOL on = FALSE, checked = FALSE;
        d.update_Command(N::kFind, &on, &checked);
        EXPECT_TRUE(on);
        d.update_Command(N::kPaste, &on, &checked);
        EXPECT_FALSE(on);
        const std::u16string first = field_Text(d, N::kFirstName);
        {
            int searched = 0;
            // The script is for plain wxDialog, as the test has no interest in the class of the
            // search. The inner block limits it to this one search, and the counter proves that a
            // dialog did open; without it, a command that does nothing would pass as well.
            ExpectModal<wxDialog> search([&](wxDialog&) {
                ++searched;
                return wxID_CANCEL;
            });
            d.commands().execute(N::kFind);
            EXPECT_EQ(searched, 1);
        }
        // The command is run although it was just reported as disabled, so it has to cope with a
        // clipboard without a person by itself.
        d.commands().execute(N::kPaste);
        EXPECT_EQ(field_Text(d, N::kFirstName), first);
        EXPECT_EQ(d.take_Person(tree_), E_NOTIMPL);
        // A changed name gives Cancel something to discard. The final state check would prove
        // little if the fields still matched the creator.
        put_Field(d, N::kFirstName, u"Otto");
        ui::testing::click(d.wx(), IDCANCEL);
        return IDCANCEL;
    });
    EXPECT_EQ(ConfigureObjectW(kPersonCreator, creator.Get(), tree_, 0, nullptr), E_FAIL);
    EXPECT_EQ(state_Of(creator.Get()), before);
}

TEST_F(PersonSets, NewPersonRefusesANumberThatIsNoNumberAndNeedsTheNameLists) {
    // A tree of its own: the refused OK has put the creator's names into the name lists already.
    const ComPtr<IFamilyTree> tree = open_Kennedy();
    ASSERT_NE(tree, nullptr);
    ComPtr<IPersonCreator> creator = new_Creator(tree.Get());
    ASSERT_NE(creator, nullptr);
    const CreatorState before = state_Of(creator.Get());
    int refused = 0;
    ExpectModal<N> script([&](N& d) {
        // A number written as a word can't be read as digits. OK answers with a message box, the
        // dialog stays open, and the returned IDCANCEL then ends it, which explains the E_FAIL
        // below.
        ui::SetWindowText(d.GetDlgItem(N::kNumber), u"zwölf");
        {
            ExpectModal<wxMessageDialog> message([&](wxMessageDialog&) {
                ++refused;
                return wxID_OK;
            });
            ui::testing::click(d.wx(), IDOK);
        }
        EXPECT_FALSE(d.is_Ended());
        return IDCANCEL;
    });
    EXPECT_EQ(ConfigureObjectW(kPersonCreator, creator.Get(), tree.Get(), 0, nullptr), E_FAIL);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(state_Of(creator.Get()), before);
    // Without the tree's name lists there is no dialog.
    EXPECT_EQ(ConfigureObjectW(kPersonCreator, creator.Get(), nullptr, 0, nullptr), E_INVALIDARG);
}

// ---- the merged person list dialog

using M = CListMergedDlg;

// Null goes in and comes out without an error, and so does an object that is no merged list. The
// callers pass results of new_PersonList, which arrive as plain person sets.
ComPtr<IMergedList> merged_Of(IUnknown* object) {
    ComPtr<IMergedList> list;
    if (object) object->QueryInterface(IID_PPV_ARGS(&list));
    return list;
}

// The entries of a side, in order.
std::vector<ComPtr<IPersonManager>> entries_Of(IMergedList* list, LONG side) {
    std::vector<ComPtr<IPersonManager>> entries;
    ComPtr<IPersonManagerList> held;
    LONG count = 0;
    // Side 0 is the positive one and side 1 the negative one. A missing list, a failing call and a
    // side without a list all give an empty vector.
    if (!list || FAILED(list->get_List(side, &held)) || !held) return entries;
    held->get_Count(&count);
    // The items are counted from 1, so with a count of 2 the loop reads items 1 and 2.
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<IPersonManager> entry;
        if (SUCCEEDED(held->get_Item(index, &entry))) entries.push_back(entry);
    }
    return entries;
}

// The items under a parent of a tree.
std::vector<wxTreeItemId> children_Of(CCheckTree* tree, const wxTreeItemId& parent) {
    std::vector<wxTreeItemId> items;
    // wxTreeCtrl keeps its place among the children in this cookie, so the same one has to go
    // through the whole walk. Just the direct children are gathered, not what lies below them.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
         child = tree->GetNextChild(parent, cookie))
        items.push_back(child);
    return items;
}

// The top items of a side: the nested list's (it has children) and the plain one's.
struct TopItems {
    wxTreeItemId plain, nested;
};
TopItems top_Items(CCheckTree* tree) {
    TopItems items;
    for (const wxTreeItemId& item : children_Of(tree, tree->GetRootItem()))
        (tree->ItemHasChildren(item) ? items.nested : items.plain) = item;
    return items;
}

std::u16string text_Of(IUnknown* object) {
    ComPtr<IStringable> text;
    const char16_t* got = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&text))) || FAILED(text->get_String(&got)))
        return {};
    return got ? got : u"";
}

// The temporary INI files of a test, removed with it.
struct TempFiles {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("merged-" + std::to_string(::getpid()));
    TempFiles() { std::filesystem::create_directories(folder); }
    ~TempFiles() { std::filesystem::remove_all(folder); }
    std::u16string path(const char* name) const { return text::from_Utf8((folder / name).string()); }
};

// A merged list with, on the positive side, all persons (switched off) and a nested list holding one
// person's ancestors, and on the negative side the person's descendants.
class MergedListDialog : public PersonSets {
protected:
    void SetUp() override {
        PersonSets::SetUp();
        // A skip in the base SetUp doesn't stop this one, and without a tree the calls below would
        // go through a null pointer.
        if (IsSkipped()) return;
        ComPtr<IPerson> person = child();
        ComPtr<IPersonManager> made, nested;
        ASSERT_EQ(tree_->new_PersonList(5, nullptr, 1, &made), S_OK);
        ASSERT_EQ(tree_->new_PersonList(5, nullptr, 1, &nested), S_OK);
        list_ = merged_Of(made.Get());
        nested_ = merged_Of(nested.Get());
        ASSERT_EQ(tree_->new_PersonList(4, nullptr, 1, &all_), S_OK);
        ASSERT_EQ(tree_->new_PersonList(1, person.Get(), 1, &ancestors_), S_OK);
        ASSERT_EQ(tree_->new_PersonList(2, person.Get(), 1, &descendants_), S_OK);
        list_->add_List(0, all_.Get());
        // An added entry starts active: the nested list and the descendants get no such call and
        // are shown checked. Switching this one off gives the dialog an unchecked entry on the
        // positive side.
        list_->set_Active(FALSE, all_.Get());
        nested_->add_List(0, ancestors_.Get());
        // The variable nested and the member nested_ are two interfaces of the same object. What
        // the dialog puts into the nested list can therefore be read through nested_ later.
        list_->add_List(0, nested.Get());
        list_->add_List(1, descendants_.Get());
    }
    void TearDown() override {
        // The dialog's window lies in the frame, so it goes first, then its C++ object, then the
        // frame. wxWidgets deletes a destroyed frame later from its event loop, hence the pump.
        // This also runs after a skip or a failed setup, when the pointers may be null.
        if (dialog_) dialog_->DestroyWindow();
        dialog_.reset();
        if (frame_) frame_->Destroy();
        ui::testing::pump();
    }
    // The dialog as a window of its own over the list.
    M& open(IMergedList* list) {
        frame_ = new wxFrame(nullptr, wxID_ANY, "merged", wxPoint(20, 20), wxSize(720, 560));
        dialog_ = std::make_unique<M>(list, tree_, nullptr, nullptr);
        EXPECT_TRUE(dialog_->Create(kListMergedTemplate, ui::hwnd_Of(frame_)));
        dialog_->wx()->SetSize(frame_->GetClientSize());
        frame_->Show();
        ui::testing::pump();
        return *dialog_;
    }
    void select(M& d, LONG side, const wxTreeItemId& item) { d.side_Tree(side)->SelectItem(item); }

    ComPtr<IMergedList> list_, nested_;
    ComPtr<IPersonManager> all_, ancestors_, descendants_;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<M> dialog_;
};

TEST_F(MergedListDialog, ShowsBothSidesAndOnlyOkWritesTheCheckStates) {
    struct Case {
        int button;
        HRESULT result;
    };
    bool pictured = false;
    // Cancel has to come first. It leaves the list as it was, so the second round meets the same
    // check states at its start. After OK they are reversed, and the checks at the top of the
    // script would fail.
    for (const Case& c : {Case{IDCANCEL, E_FAIL}, Case{IDOK, S_OK}}) {
        ExpectModal<M> script(
            [&](M& d) {
                CCheckTree* positive = d.side_Tree(M::kPositive);
                CCheckTree* negative = d.side_Tree(M::kNegative);
                EXPECT_EQ(children_Of(positive, positive->GetRootItem()).size(), 2u);
                const TopItems top = top_Items(positive);
                EXPECT_TRUE(top.plain.IsOk() && top.nested.IsOk());
                // Without both items the toggling further down would work on an invalid tree item,
                // so the script gives up here.
                if (!top.plain.IsOk() || !top.nested.IsOk()) return IDCANCEL;
                EXPECT_EQ(positive->GetItemText(top.plain), ui::to_Wx(text_Of(all_.Get())));
                EXPECT_NE(positive->GetItemText(top.plain), "");
                EXPECT_FALSE(positive->is_Checked(top.plain));
                EXPECT_TRUE(positive->is_Checked(top.nested));
                // The nested list shows its own entry of the same side.
                EXPECT_EQ(children_Of(positive, top.nested).size(), 1u);
                const auto excluded = children_Of(negative, negative->GetRootItem());
                EXPECT_EQ(excluded.size(), 1u);
                if (excluded.empty()) return IDCANCEL;
                EXPECT_TRUE(negative->is_Checked(excluded[0]));
                EXPECT_TRUE(dynamic_cast<wxCheckBox*>(ui::window_Of(d.GetDlgItem(M::kPositiveRelatives)))
                                ->GetValue());
                EXPECT_FALSE(dynamic_cast<wxCheckBox*>(ui::window_Of(d.GetDlgItem(M::kNegativeRelatives)))
                                 ->GetValue());
                EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
                if (!pictured) {
                    positive->ExpandAll();
                    ui::testing::pump();
                    ui::testing::screenshot(d.wx(), "merged_list_8891");
                    pictured = true;
                }
                negative->toggle(excluded[0]);
                positive->toggle(top.plain);
                ui::testing::click(d.wx(), c.button);
                return IDCANCEL;
            },
            ui::testing::ModalMode::live);
        EXPECT_EQ(ConfigureObjectW(com::iid_of<IMergedList>, list_.Get(), tree_, 0, nullptr), c.result);
        // After Cancel the descendants are still active and all persons still off. After OK both
        // have changed over, because each side had one entry toggled. The comparison with the
        // button covers both rounds in one statement.
        EXPECT_EQ(list_->is_Active(descendants_.Get()) == S_OK, c.button == IDCANCEL);
        EXPECT_EQ(list_->is_Active(all_.Get()) == S_OK, c.button == IDOK);
    }
    // Without a merged list there is no dialog.
    EXPECT_EQ(ConfigureObjectW(com::iid_of<IMergedList>, tree_, nullptr, 0, nullptr), E_INVALIDARG);
}

TEST_F(MergedListDialog, EntriesGoIntoAndOutOfTheListThatHoldsTheSelectedItem) {
    M& d = open(list_.Get());
    CCheckTree* positive = d.side_Tree(M::kPositive);
    // A new entry with the nested list selected goes into it; with a plain entry into the top list.
    for (bool nested : {true, false}) {
        // The items are looked up anew in each round, because adding an entry changes the tree and
        // ids taken before may no longer be valid.
        const TopItems top = top_Items(positive);
        select(d, M::kPositive, nested ? top.nested : top.plain);
        IMergedList* target = nested ? nested_.Get() : list_.Get();
        const std::size_t before = entries_Of(target, 0).size();
        ExpectModal<S> choose([&](S& chooser) {
            // Criterion 4, all persons, lets the chooser accept OK without a person, so no finder
            // has to be operated.
            chooser.criteria_List()->SetSelection(4);
            ui::testing::click(chooser.wx(), IDOK);
            return IDCANCEL;
        });
        d.commands().execute(M::kNewPositive);
        // The nested list grows from 1 to 2 entries in the first round and the top list from 2 to
        // 3 in the second.
        EXPECT_EQ(entries_Of(target, 0).size(), before + 1) << nested;
    }
    EXPECT_EQ(entries_Of(list_.Get(), 0).size(), 3u);
    // Deleting the nested list's first entry takes it from the nested list only.
    const auto inner = children_Of(positive, top_Items(positive).nested);
    ASSERT_EQ(inner.size(), 2u);
    select(d, M::kPositive, inner[0]);
    d.commands().execute(M::kPositiveDelete);
    EXPECT_EQ(entries_Of(nested_.Get(), 0).size(), 1u);
    EXPECT_EQ(entries_Of(list_.Get(), 0).size(), 3u);
    EXPECT_EQ(children_Of(positive, top_Items(positive).nested).size(), 1u);
    // The context menu over a side's tree is that side's menu, whose "Neu" can be chosen.
    for (LONG side : {M::kPositive, M::kNegative}) {
        const UINT wanted = side == M::kNegative ? M::kNewNegative : M::kNewPositive;
        bool offered = false;
        {
            ui::testing::ExpectPopup pick([&](wxMenu& menu) {
                // The wanted command sits in a submenu of the popup, and its id has to be
                // translated to the wx id before the search. The script returns 0, so no command
                // is carried out and the lists stay as they are.
                for (wxMenuItem* item : menu.GetMenuItems())
                    if (wxMenu* sub = item->GetSubMenu())
                        if (wxMenuItem* found = sub->FindItem(ui::WxIds::to_Wx(wanted)))
                            offered = found->IsEnabled();
                return 0u;
            });
            // The event is sent to the dialog itself for both sides, so the point is what tells
            // them apart. It is given in screen coordinates, as a wxContextMenuEvent carries them,
            // a little inside the tree's corner.
            const wxPoint inside = d.side_Tree(side)->GetScreenRect().GetPosition() + wxPoint(10, 10);
            wxContextMenuEvent event(wxEVT_CONTEXT_MENU, d.wx()->GetId(), inside);
            event.SetEventObject(d.wx());
            d.wx()->ProcessWindowEvent(event);
            ui::testing::pump();
        }
        EXPECT_TRUE(offered) << side;
    }
    // "Auswahl anzeigen" writes the check states first and shows the persons of the whole selection.
    CCheckTree* negative = d.side_Tree(M::kNegative);
    // So far this changes just the check mark in the tree. The list learns of it when the
    // selection is shown, which the is_Active check below confirms.
    negative->toggle(children_Of(negative, negative->GetRootItem())[0]);
    int shown = 0;
    {
        ExpectModal<CShowPersonsDlg> persons([&](CShowPersonsDlg& dialog) {
            ++shown;
            auto* page = hosted_In<CPersonsPage>(dialog, CShowPersonsDlg::kPersons);
            EXPECT_TRUE(page && com::is_SameObject(page->get_ObjectPtr(), list_.Get()));
            return IDCANCEL;
        });
        ui::testing::click(d.wx(), M::kShowSelection);
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(list_->is_Active(descendants_.Get()), E_FAIL);
    // Nothing selected: nothing to delete.
    positive->UnselectAll();
    EXPECT_EQ(d.delete_Entry(M::kPositive, positive), E_INVALIDARG);
    // The option of a side is set at once.
    ui::testing::click(d.wx(), M::kNegativeRelatives);
    // The dialog is still open and OK was not clicked, so a 1 here can only come from the click
    // itself. The other test of this fixture's dialog finds the option of the negative side off at
    // the start.
    BYTE relatives = 0;
    list_->get_WithChildren(1, &relatives);
    EXPECT_EQ(relatives, 1);
}

TEST_F(MergedListDialog, FilesKeepTheSidesAndExportedEntriesComeBackByImport) {
    TempFiles files;
    M& d = open(list_.Get());
    CCheckTree* negative = d.side_Tree(M::kNegative);
    negative->toggle(children_Of(negative, negative->GetRootItem())[0]);
    // Saving writes the check states first; the file becomes the dialog's own.
    const std::u16string saved = files.path("saved.ini");
    ASSERT_EQ(d.FileSaveAs(saved.c_str(), d.hwnd()), S_OK);
    EXPECT_EQ(d.file_Path(), saved);
    EXPECT_EQ(list_->is_Active(descendants_.Get()), E_FAIL);

    // A new list read from it has the same sides and states.
    ComPtr<IPersonManager> made;
    ASSERT_EQ(tree_->new_PersonList(5, nullptr, 1, &made), S_OK);
    ComPtr<IMergedList> read = merged_Of(made.Get());
    {
        // A second dialog over an empty merged list, inside the same frame. The block ends it,
        // window first and then object, before the first dialog goes on to export and import.
        M second(read.Get(), tree_, nullptr, nullptr);
        ASSERT_TRUE(second.Create(kListMergedTemplate, ui::hwnd_Of(frame_)));
        ASSERT_EQ(second.FileOpen(saved.c_str(), second.hwnd()), S_OK);
        EXPECT_EQ(second.file_Path(), saved);
        // The two positive entries are the list of all persons and the nested list. The negative
        // entry must come back switched off, which is the state toggled before saving, not the one
        // the fixture set.
        EXPECT_EQ(entries_Of(read.Get(), 0).size(), 2u);
        const auto excluded = entries_Of(read.Get(), 1);
        ASSERT_EQ(excluded.size(), 1u);
        EXPECT_EQ(read->is_Active(excluded[0].Get()), E_FAIL);
        CCheckTree* tree = second.side_Tree(M::kNegative);
        EXPECT_FALSE(tree->is_Checked(children_Of(tree, tree->GetRootItem())[0]));
        second.DestroyWindow();
    }

    // Exporting the first positive entry writes a list of that entry alone; the dialog's file stays.
    const std::u16string exported = files.path("exported.ini");
    {
        // The script must be alive while export_Entry runs, because that call opens the file
        // dialog and waits for its answer. It enters the path and confirms with OK.
        ExpectModal<wxFileDialog> choose([&](wxFileDialog& dialog) {
            ui::testing::choose_Path(&dialog, ui::to_Wx(exported));
            return wxID_OK;
        });
        EXPECT_EQ(d.export_Entry(ancestors_.Get()), S_OK);
    }
    EXPECT_EQ(d.file_Path(), saved);
    // Importing it into the negative side of the nested list adds the entry there.
    {
        ExpectModal<wxFileDialog> choose([&](wxFileDialog& dialog) {
            ui::testing::choose_Path(&dialog, ui::to_Wx(exported));
            return wxID_OK;
        });
        EXPECT_EQ(d.import_Into(nested_.Get()), S_OK);
    }
    // Read from side 0, where the nested list held just the ancestors. The entry that came in by
    // import makes it 2.
    const auto imported = entries_Of(nested_.Get(), 0);
    EXPECT_EQ(imported.size(), 2u);
    EXPECT_EQ(d.file_Path(), saved);
    // A cancelled file dialog reads nothing.
    {
        ExpectModal<wxFileDialog> cancel([](wxFileDialog&) { return wxID_CANCEL; });
        EXPECT_EQ(d.load_File(u"", list_.Get(), d.hwnd()), E_FAIL);
    }
    // The top list still has its two entries, so neither the import into the nested list nor the
    // cancelled dialog added anything to it.
    EXPECT_EQ(entries_Of(list_.Get(), 0).size(), 2u);
}

// Uses no fixture, as neither a tree nor a window is involved: the dialog object is constructed
// but not created. The methods therefore have to check for the missing list or argument before
// they turn to their controls.
TEST(MergedListWithoutList, RefreshesNothing) {
    M dialog(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(dialog.refresh(), E_INVALIDARG);
    EXPECT_EQ(dialog.show_Persons(nullptr), E_INVALIDARG);
    EXPECT_EQ(dialog.merge_Side(nullptr, nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(dialog.import_Into(nullptr), E_INVALIDARG);
}

}  // namespace
