// The person set dialogs on kennedy.ged: the person list dialog that DisplayObjectW opens for a set of
// persons, the choice of a new person list by criterion and person, and the new person dialog over the
// tree's person creator.
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/bmpcbox.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/persons/CFindPersonDlg.h"
#include "TavDlgX/persons/CPersonsPage.h"
#include "TavDlgX/personsets/CSelectPersonManagerDlg.h"
#include "TavDlgX/personsets/CShortPersonEditDlg.h"
#include "TavDlgX/personsets/CShowPersonsDlg.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/IDocumentFile.h"
#include "model/IObjectCollection.h"
#include "model/IObjectFactory.h"
#include "model/ISelectionTarget.h"
#include "model/IText.h"
#include "model/IWindowProvider.h"
#include "platform/com/EnumCursor.h"
#include "platform/com/ListenerRelays.h"
#include "platform/resources/dialogs.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "streams/stringable.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

using ui::testing::ExpectModal;
using S = CSelectPersonManagerDlg;

const GUID kPersonManager = com::iid_of<IPersonManager>;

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
    if (!set || FAILED(set->get_Persons(&persons))) return ids;
    for (com::CEnumCursor<IEnumObjects> cursor(persons.Get()); !cursor.at_End(); cursor.advance()) {
        ComPtr<IPerson> person;
        LONG id = 0;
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
    HRESULT select(IUnknown* object) {
        return com::relay_Event(get_Container(), &IDialogEvents::OnDialogChange, object, LONG_PTR{0});
    }
};

class PersonSets : public ::testing::Test {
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
    }

    // A person with ancestors: the first one with a parent.
    ComPtr<IPerson> child() {
        for (LONG id : ids_Of(all().Get())) {
            ComPtr<IPerson> person, father, mother;
            if (SUCCEEDED(tree_->find_Person(id, &person)) &&
                SUCCEEDED(person->get_Parents(&father, &mother)) && (father || mother))
                return person;
        }
        return nullptr;
    }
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
    for (int button : {IDOK, IDCANCEL}) {
        ExpectModal<CShowPersonsDlg> script(
            [&](CShowPersonsDlg& d) {
                EXPECT_EQ(ui::get_WindowText(d.hwnd()), std::u16string(load_String(kShowPersonsTemplate)));
                auto* page = hosted_In<CPersonsPage>(d, CShowPersonsDlg::kPersons);
                EXPECT_NE(page, nullptr);
                if (page) {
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
    EXPECT_EQ(DisplayObjectW(kPersonManager, set.Get(), person.Get(), 0, nullptr), E_FAIL);
    EXPECT_EQ(DisplayObjectW(kPersonManager, person.Get(), nullptr, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(DisplayObjectW(kPersonManager, nullptr, nullptr, 0, nullptr), E_INVALIDARG);
}

// ---- the choice of a new person list

TEST_F(PersonSets, CriteriaListTheSixTextsAndOkWantsAPersonButForAllPersons) {
    auto old = tavdlgx::set_KindFactory(
        S::kFinderKind, [](IUnknown* context) { return std::make_unique<CFakeFinder>(context); });
    ComPtr<IPerson> person = child();
    struct Case {
        int criterion;
        bool choose;
        INT_PTR ended;
    };
    for (const Case& c : {Case{4, false, IDOK}, Case{0, false, IDCANCEL}, Case{0, true, IDOK},
                          Case{-1, false, IDCANCEL}, Case{2, true, IDOK}}) {
        ExpectModal<S> script([&](S& d) {
            wxListBox* list = d.criteria_List();
            EXPECT_NE(list, nullptr);
            if (!list) return IDCANCEL;
            EXPECT_EQ(list->GetCount(), 6u);
            for (unsigned item = 0; item < list->GetCount(); ++item) {
                EXPECT_EQ(list->GetString(item), ui::to_Wx(load_String(4628 + item)));
                EXPECT_EQ(reinterpret_cast<intptr_t>(list->GetClientData(item)), static_cast<intptr_t>(item));
            }
            EXPECT_EQ(list->GetSelection(), 0);
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            list->SetSelection(c.criterion < 0 ? wxNOT_FOUND : c.criterion);
            auto* finder = hosted_In<CFakeFinder>(d, S::kFinder);
            EXPECT_NE(finder, nullptr);
            if (finder && c.choose) finder->select(person.Get());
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
        finder->select(tree_);
        EXPECT_EQ(d.chosen_Person(), nullptr);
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
                if (results) results->set_Objects(ancestors.Get(), tree_);
                EXPECT_EQ(d.query_Control(d.GetDlgItem(S::kFinder), com::iid_of<ISelectionTarget>,
                                          com::void_pp(&select)),
                          S_OK);
                if (select) {
                    EXPECT_EQ(select->set_Selected(person.Get()), S_OK);
                }
                d.criteria_List()->SetSelection(1);
                EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
                if (!pictured) {
                    ui::testing::pump();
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
        EXPECT_EQ(holds(ids, id), mode != 1) << mode;
    }
    // Without a tree there is no list; without an out pointer neither.
    S bare(0, nullptr, nullptr, nullptr);
    ComPtr<IPersonManager> list;
    EXPECT_EQ(bare.get_PersonManager(&list), E_POINTER);
    EXPECT_EQ(bare.get_PersonManager(nullptr), E_INVALIDARG);
}

// ---- the new person dialog

using N = CShortPersonEditDlg;
const GUID kPersonCreator = com::iid_of<IPersonCreator>;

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
    ASSERT_EQ(d.query_Control(d.GetDlgItem(field), com::iid_of<IText>, com::void_pp(&text)), S_OK);
    EXPECT_EQ(text->put_Text(value), S_OK);
}

struct CreatorState {
    LONG id = 0, sex = 0;
    std::u16string first, last;
    bool operator==(const CreatorState&) const = default;
};
CreatorState state_Of(IPersonCreator* creator) {
    CreatorState state;
    const char16_t* first = nullptr;
    const char16_t* last = nullptr;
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
            EXPECT_EQ(d.shown_SexIcon(), 8983);
            EXPECT_TRUE(ui::window_Of(d.GetDlgItem(N::kSexList))->IsEnabled());
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            ui::testing::pump();
            ui::testing::screenshot(d.wx(), "new_person_8801");
            // "Automatisch" brings back what the creator holds.
            put_Field(d, N::kFirstName, u"Eva");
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
            ui::SetWindowText(d.GetDlgItem(N::kNumber), u"-5000");
            ui::testing::click(d.wx(), IDOK);
            return IDCANCEL;
        },
        ui::testing::ModalMode::live);
    EXPECT_EQ(ConfigureObjectW(kPersonCreator, creator.Get(), tree_, 0, nullptr), S_OK);
    EXPECT_EQ(state_Of(creator.Get()), (CreatorState{-5000, 2, u"Eva", u"Brandt"}));
}

TEST_F(PersonSets, NewPersonWithAGivenSexAndRoleKeepsTheSexAndNamesTheRole) {
    ComPtr<IPersonCreator> creator = new_Creator(tree_);
    ASSERT_NE(creator, nullptr);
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
        // Find and Paste fetch a person and change nothing.
        d.take_Person(nullptr);
        EXPECT_EQ(d.take_Person(tree_), E_NOTIMPL);
        put_Field(d, N::kFirstName, u"Otto");
        ui::testing::click(d.wx(), IDCANCEL);
        return IDCANCEL;
    });
    EXPECT_EQ(ConfigureObjectW(kPersonCreator, creator.Get(), tree_, 0, nullptr), E_FAIL);
    EXPECT_EQ(state_Of(creator.Get()), before);
}

TEST_F(PersonSets, NewPersonRefusesANumberThatIsNoNumberAndNeedsTheNameLists) {
    ComPtr<IPersonCreator> creator = new_Creator(tree_);
    ASSERT_NE(creator, nullptr);
    const CreatorState before = state_Of(creator.Get());
    int refused = 0;
    ExpectModal<N> script([&](N& d) {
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
    EXPECT_EQ(ConfigureObjectW(kPersonCreator, creator.Get(), tree_, 0, nullptr), E_FAIL);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(state_Of(creator.Get()), before);
    // Without the tree's name lists there is no dialog.
    EXPECT_EQ(ConfigureObjectW(kPersonCreator, creator.Get(), nullptr, 0, nullptr), E_INVALIDARG);
}

}  // namespace
