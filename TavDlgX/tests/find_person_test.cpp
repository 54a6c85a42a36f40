// The person finder (kind 20) on kennedy.ged with the tree's own search object: a search in one category,
// a refinement within its hits, stepping between the levels, searching again at a lower level, the empty
// mask and a mask without hits; the search result dialogs (kinds 55 and 56) over the finder's levels; the
// person selection dialog around the finder and the commands that open it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/spinbutt.h>
#include <wx/toplevel.h>
#include <wx/treectrl.h>

#include "TavCommon/settings/CRegistrySettings.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/dialogs/MessageBox.h"
#include "TavDlgX/dragdrop/ObjectDataSource.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/host/CEditGenericDlg.h"
#include "TavDlgX/persons/CFindDlg.h"
#include "TavDlgX/persons/CFindPersonDlg.h"
#include "TavDlgX/persons/CFindResultDlg.h"
#include "TavDlgX/persons/CFindResultsDlg.h"
#include "TavDlgX/persons/CPersonsPage.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/IDialogEvents.h"
#include "model/IDocumentFile.h"
#include "model/IEditDialog.h"
#include "model/IFamilyTree.h"
#include "model/IFileDropHost.h"
#include "model/IObjectCollection.h"
#include "model/IObjectFactory.h"
#include "model/IObjectList.h"
#include "model/IPerson.h"
#include "model/ISelection.h"
#include "model/ISelectionTarget.h"
#include "model/IText.h"
#include "platform/com/EnumCursor.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/messages.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

// Drives live finder windows through their commands and compares person ids: the page's list
// against the hits held by the finder's last result. A shared fixture opens the tree once and
// gives each test a new frame and finder, which find nothing until set_Objects hands them the
// tree. Questions and dialogs run modally inside the command that raises them, so an ExpectModal
// script has to be in place before that command is sent. The later tests wrap the finder in its
// selection dialog, where choose_Kennedy plays the user and the caller then checks which person
// came out.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

using F = CFindPersonDlg;
// The categories of given names and of surnames.
constexpr int kGivenNames = 1, kSurnames = 3;

// Yields null when the data file is absent or a step fails, which SetUp turns into a skip.
// IDocumentFile is a second interface of the same object, so the returned tree is the one the file
// was loaded into.
ComPtr<IFamilyTree> open_Tree() {
    const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    ComPtr<IFamilyTree> tree;
    if (!std::filesystem::exists(file) || FAILED(CreateFamilyTreeW(&tree))) return nullptr;
    ComPtr<IDocumentFile> document;
    if (FAILED(tree.As(&document)) || FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr)))
        return nullptr;
    return tree;
}

// The ids of a set's persons.
std::set<LONG> ids_Of(IUnknown* set) {
    std::set<LONG> ids;
    ComPtr<IPersonManager> persons;
    ComPtr<IObjectCollection> collection;
    // A null set, an object that is no person manager and a missing collection all give an empty
    // set. An empty answer therefore does not tell "no persons" from "no list", so tests check for
    // non-empty hits before comparing.
    if (!set || FAILED(set->QueryInterface(IID_PPV_ARGS(&persons))) ||
        FAILED(persons->get_Persons(&collection)) || !collection)
        return ids;
    for (com::CEnumCursor<IEnumObjects> cursor(collection.Get()); !cursor.at_End(); cursor.advance()) {
        ComPtr<IPerson> person;
        LONG id = 0;
        // Entries that are not persons or give no id are passed over. Collecting into a set drops
        // order and duplicates, so two lists compare equal as soon as they hold the same persons.
        if (cursor.get() && SUCCEEDED(cursor.get()->QueryInterface(IID_PPV_ARGS(&person))) &&
            SUCCEEDED(person->get_Id(&id)))
            ids.insert(id);
    }
    return ids;
}

std::set<LONG> hits_Of(IFindResult* result) {
    ComPtr<IUnknown> hits;
    if (!result || FAILED(result->get_Context(&hits))) return {};
    return ids_Of(hits.Get());
}

// Asks the dialog's own command state instead of looking at a button. Both flags start as FALSE,
// so a command that update_Command leaves untouched counts as disabled.
bool enabled(CEditDlg& dialog, UINT id) {
    BOOL on = FALSE, checked = FALSE;
    dialog.update_Command(id, &on, &checked);
    return on != FALSE;
}

// Owns one tree for the suite and one frame with a finder per test. The finder's window is a child
// of the frame, which decides the order in TearDown.
class FinderOnKennedy : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        entered_ = dlgxtest::enter_Library();
        // Detach keeps the reference in a raw static pointer, so TearDownTestSuite has to release
        // it by hand. It does so before leaving the library with exit_All.
        tree_ = open_Tree().Detach();
        // Replaces the splash hook with one that just reports success; TearDownTestSuite takes it
        // out again.
        tavdlgx::set_FirstSplash([](unsigned) { return S_OK; });
    }
    static void TearDownTestSuite() {
        tavdlgx::set_FirstSplash(nullptr);
        if (tree_) tree_->Release();
        tree_ = nullptr;
        if (entered_) ui::ModuleApp::exit_All();
    }
    void SetUp() override {
        // The skip leaves SetUp at once, with frame_ and finder_ still null. GoogleTest runs
        // TearDown even then, which is why it checks both.
        if (!tree_) GTEST_SKIP() << "no kennedy.ged";
        frame_ = new wxFrame(nullptr, wxID_ANY, "finder", wxPoint(20, 20), wxSize(360, 520));
        finder_ = std::make_unique<CFindPersonDlg>(nullptr);
        ASSERT_TRUE(finder_->Create(kFindPersonTemplate, ui::hwnd_Of(frame_)));
        fit();
        frame_->Show();
    }
    // The frame as large as the finder wants to be (the combo's width follows its names).
    void fit() {
        // wxWidgets caches the best size, so after the combo has been filled the old value must be
        // dropped before asking again. IncTo then raises each side separately: a best size of
        // 600x400 becomes 600x520.
        finder_->wx()->InvalidateBestSize();
        wxSize size = finder_->wx()->GetBestSize();
        size.IncTo(wxSize(480, 520));
        frame_->SetClientSize(size);
        finder_->wx()->SetSize(frame_->GetClientSize());
        finder_->wx()->Layout();
    }
    void TearDown() override {
        // The window goes first, then its C++ object, then the parent frame. A test may already
        // have reset the finder, hence the check. wxWidgets defers deleting a destroyed frame, and
        // pumping the queue lets that happen before the next test.
        if (finder_) finder_->DestroyWindow();
        finder_.reset();
        if (frame_) frame_->Destroy();
        ui::testing::pump();
    }

    // Types the mask, chooses the category and runs a command of the finder.
    void run(UINT command, const char* mask, int category) {
        ui::SetWindowText(finder_->GetDlgItem(F::kMask), text::from_Utf8(mask));
        // A failed ASSERT leaves only this helper: the command is not sent, but the calling test
        // carries on. The category is the combo's index, not a resource id.
        ASSERT_TRUE(ui::testing::choose(finder_->wx(), F::kCategory, category));
        ui::send_Command(finder_->hwnd(), command);
    }
    // Refines with the question about the level answered.
    void refine(const char* mask, int category, int answer = IDYES) {
        // Must exist before run sends the command, because the question comes up inside that call.
        // The text is copied into asked_ while the box is still open, so tests can examine it
        // afterwards.
        ui::testing::ExpectModal<ui::Dialog> box([&](ui::Dialog& d) {
            asked_ = ui::get_WindowText(ui::GetDlgItem(d.hwnd(), msgbox::kTextId));
            return answer;
        });
        run(F::kRefine, mask, category);
    }
    // The persons the embedded page lists.
    std::set<LONG> shown() {
        ComPtr<IPersonManager> page;
        // If the control does not hand out the interface, page stays null and ids_Of turns that
        // into an empty set.
        finder_->query_Control(finder_->GetDlgItem(F::kPage), com::iid_of<IPersonManager>,
                               com::void_pp(&page));
        return ids_Of(page.Get());
    }
    // The text reads "(level/highest level)", both counted from 0. One level gives "(0/0)", two
    // levels give "(1/1)" on the second and "(0/1)" after stepping back.
    std::u16string level_Text() { return ui::get_WindowText(finder_->GetDlgItem(F::kLevelText)); }
    wxSpinButton* spin() {
        return dynamic_cast<wxSpinButton*>(ui::window_Of(finder_->GetDlgItem(F::kLevelSpin)));
    }

    static inline IFamilyTree* tree_ = nullptr;
    static inline bool entered_ = false;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<CFindPersonDlg> finder_;
    // The text of the question that refine last answered.
    std::u16string asked_;
};

TEST_F(FinderOnKennedy, WithoutObjectsEverythingIsDisabledAndATreeGivesSourceAndSearch) {
    // The window starts empty: the base's registration gives it no objects.
    EXPECT_FALSE(ui::window_Of(finder_->GetDlgItem(F::kMask))->IsEnabled());
    EXPECT_FALSE(enabled(*finder_, F::kSearch));
    EXPECT_EQ(finder_->set_Objects(tree_, nullptr), S_OK);
    EXPECT_TRUE(ui::window_Of(finder_->GetDlgItem(F::kMask))->IsEnabled());
    EXPECT_TRUE(enabled(*finder_, F::kSearch));
    EXPECT_FALSE(enabled(*finder_, F::kRefine));
    auto* combo = dynamic_cast<wxChoice*>(ui::window_Of(finder_->GetDlgItem(F::kCategory)));
    ASSERT_NE(combo, nullptr);
    // With 22 entries the valid indexes are 0 to 21; the test with a stored category relies on 22
    // being the first one outside.
    EXPECT_EQ(combo->GetCount(), 22u);
    EXPECT_EQ(ui::from_Wx(combo->GetString(kSurnames)), std::u16string(load_String(4125)));
    // The names came in with set_Objects, so the size fitted in SetUp is out of date and the
    // layout check needs a new one.
    fit();
    EXPECT_TRUE(ui::testing::check_Layout(finder_->wx()));
    // An object with nothing to search disables it again.
    EXPECT_EQ(finder_->set_Objects(nullptr, nullptr), S_OK);
    EXPECT_FALSE(ui::window_Of(finder_->GetDlgItem(F::kCategory))->IsEnabled());
}

// Walks one finder through two levels, where level 0 holds the first hits and each refinement adds
// a higher index. Later steps depend on the state left by earlier ones, so their order matters.
TEST_F(FinderOnKennedy, SearchRefineAndStepBetweenLevels) {
    ASSERT_EQ(finder_->set_Objects(tree_, nullptr), S_OK);
    run(F::kSearch, "Kennedy", kSurnames);
    ASSERT_EQ(finder_->level_Count(), 1u);
    const std::set<LONG> kennedys = hits_Of(finder_->last_Result());
    ASSERT_GT(kennedys.size(), 5u);
    EXPECT_EQ(shown(), kennedys);
    // With a single level there is nowhere to step, so the spin button and both step commands are
    // off.
    EXPECT_EQ(level_Text(), u"(0/0)");
    EXPECT_FALSE(spin()->IsEnabled());
    EXPECT_FALSE(enabled(*finder_, F::kCoarser));
    EXPECT_FALSE(enabled(*finder_, F::kFiner));

    // Refining searches the first level's hits only.
    refine("John", kGivenNames);
    ASSERT_EQ(finder_->level_Count(), 2u);
    EXPECT_EQ(finder_->level(), 1u);
    const std::set<LONG> johns = hits_Of(finder_->last_Result());
    ASSERT_FALSE(johns.empty());
    // Strictly fewer hits, together with the membership check below, show that the refinement
    // narrowed the first result and did not search the whole tree again.
    EXPECT_LT(johns.size(), kennedys.size());
    for (LONG id : johns)
        EXPECT_TRUE(kennedys.count(id)) << id;
    EXPECT_EQ(shown(), johns);
    EXPECT_EQ(level_Text(), u"(1/1)");
    EXPECT_TRUE(spin()->IsEnabled());
    // The spin button runs up to the highest index, which is one less than level_Count.
    EXPECT_EQ(spin()->GetMax(), 1);
    // The level's source is the first level's hits.
    ComPtr<IPersonManager> source;
    ASSERT_EQ(finder_->get_LevelSource(&source), S_OK);
    EXPECT_EQ(ids_Of(source.Get()), kennedys);

    // Stepping keeps the levels.
    EXPECT_TRUE(enabled(*finder_, F::kCoarser));
    EXPECT_FALSE(enabled(*finder_, F::kFiner));
    // Coarser moves to the lower index and Finer to the higher one. The page is refilled from the
    // hits stored for that level, so its list equals the earlier set exactly.
    ui::send_Command(finder_->hwnd(), F::kCoarser);
    EXPECT_EQ(finder_->level(), 0u);
    EXPECT_EQ(shown(), kennedys);
    EXPECT_EQ(level_Text(), u"(0/1)");
    // F6 is "&Feiner", Shift+F6 "&Grober".
    ui::KeyMsg finer{WM_KEYDOWN, VK_F6, false, false, false, finder_->GetDlgItem(F::kMask)};
    // A true result means the finder has taken the key. The message is aimed at the mask field, so
    // the shortcut also works while the user is typing there.
    EXPECT_TRUE(finder_->pre_Translate(finer));
    EXPECT_EQ(finder_->level(), 1u);
    EXPECT_EQ(shown(), johns);
    ui::KeyMsg coarser = finer;
    coarser.shift = true;
    EXPECT_TRUE(finder_->pre_Translate(coarser));
    EXPECT_EQ(finder_->level(), 0u);
    ui::send_Command(finder_->hwnd(), F::kFiner);
    EXPECT_EQ(finder_->level(), 1u);
    // Two levels allow the indexes 0 and 1. Index 2 is refused, and the current level stays as it
    // was.
    EXPECT_EQ(finder_->set_Level(2), E_INVALIDARG);
    EXPECT_EQ(finder_->level(), 1u);
    // A declined refinement searches nothing and keeps the level.
    refine("Edward", kGivenNames, IDNO);
    EXPECT_EQ(finder_->level(), 1u);
    EXPECT_EQ(finder_->level_Count(), 2u);
    // Declining keeps both levels but empties the page, so the list no longer matches the level
    // that is still current.
    EXPECT_TRUE(shown().empty());
    // Refining from level 1 would create index 2, and the question has to contain that digit.
    EXPECT_NE(asked_.find(u"2"), std::u16string::npos);
    // Stepping fills the page again from the kept hits of level 0, which ends the empty state
    // after the refusal.
    ui::send_Command(finder_->hwnd(), F::kCoarser);

    EXPECT_EQ(shown(), kennedys);
    // The levels as a list: 1-based items, an enumerator that reports the short fetch.
    ComPtr<IFindResults> results;
    ASSERT_EQ(finder_->QueryInterface(IID_PPV_ARGS(&results)), S_OK);
    ComPtr<IFindResultList> list;
    ASSERT_EQ(results->get_Results(&list), S_OK);
    LONG count = 0;
    list->get_Count(&count);
    EXPECT_EQ(count, 2);
    ComPtr<IFindResult> item;
    // Items count from 1 while levels count from 0: with two levels, 0 and 3 are out of range and
    // item 2 is level 1.
    EXPECT_EQ(list->get_Item(0, &item), E_FAIL);
    EXPECT_EQ(list->get_Item(3, &item), E_FAIL);
    ASSERT_EQ(list->get_Item(2, &item), S_OK);
    EXPECT_EQ(hits_Of(item.Get()), johns);
    ComPtr<IEnumFindResults> steps;
    ASSERT_EQ(list->QueryInterface(IID_PPV_ARGS(&steps)), S_OK);
    IFindResult* fetched[3] = {};
    ULONG got = 0;
    // Three are requested and two exist, so the call returns S_FALSE with got at 2. Each pointer
    // fetched carries a reference, which the loop below releases; the third slot stays null.
    EXPECT_EQ(steps->Next(3, fetched, &got), S_FALSE);
    EXPECT_EQ(got, 2u);
    for (ULONG i = 0; i < got; ++i)
        fetched[i]->Release();
    // Taken now because it is used again after the finder has been destroyed, to show that the
    // list does not depend on it.
    ComPtr<IObjectList> plain;
    EXPECT_EQ(list->QueryInterface(IID_PPV_ARGS(&plain)), S_OK);
    // The list keeps its steps when the finder is gone.
    results = nullptr;
    finder_->DestroyWindow();
    finder_.reset();
    EXPECT_EQ(plain->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
    item = nullptr;
    ASSERT_EQ(list->get_Item(1, &item), S_OK);
    EXPECT_EQ(hits_Of(item.Get()), kennedys);
}

// Builds three levels and goes back to the middle one. A new search there replaces that level and
// cuts off what came after it, which is why the finder asks first.
TEST_F(FinderOnKennedy, SearchingAgainAtALowerLevelAsksAndReplacesItsHits) {
    ASSERT_EQ(finder_->set_Objects(tree_, nullptr), S_OK);
    run(F::kSearch, "Kennedy", kSurnames);
    refine("John", kGivenNames);
    refine("F", kGivenNames);
    ASSERT_EQ(finder_->level_Count(), 3u);
    finder_->set_Level(1);
    std::u16string asked;
    {
        // Consent: the level is searched again within level 0's hits, the deeper level goes.
        ui::testing::ExpectModal<ui::Dialog> answer([&](ui::Dialog& box) {
            asked = ui::get_WindowText(ui::GetDlgItem(box.hwnd(), msgbox::kTextId));
            return IDYES;
        });
        run(F::kSearch, "Robert", kGivenNames);
    }
    // The question names the level about to be searched again, here 1.
    EXPECT_NE(asked.find(u"1"), std::u16string::npos) << text::to_Utf8(asked);
    // Of the levels 0, 1 and 2, index 2 is gone, because its hits were drawn from the replaced
    // level 1.
    ASSERT_EQ(finder_->level_Count(), 2u);
    EXPECT_EQ(finder_->level(), 1u);
    const std::set<LONG> roberts = hits_Of(finder_->last_Result());
    EXPECT_FALSE(roberts.empty());
    EXPECT_EQ(shown(), roberts);
    EXPECT_EQ(level_Text(), u"(1/1)");
    {
        // Declined: nothing is searched, the page is emptied and the level stays.
        ui::testing::ExpectModal<ui::Dialog> answer([](ui::Dialog&) { return IDCANCEL; });
        run(F::kSearch, "Edward", kGivenNames);
    }
    EXPECT_EQ(finder_->level_Count(), 2u);
    // The level still counts, yet there is no last result after the refusal, and Refine is off in
    // this state.
    EXPECT_EQ(finder_->last_Result(), nullptr);
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(enabled(*finder_, F::kRefine));
}

TEST_F(FinderOnKennedy, AnEmptyMaskSearchesNothingAndAMaskWithoutHitsShowsNone) {
    ASSERT_EQ(finder_->set_Objects(tree_, nullptr), S_OK);
    // A mask of blanks counts as empty: the command creates no level. Calling search directly
    // reports the same case as E_INVALIDARG.
    run(F::kSearch, "   ", kSurnames);
    EXPECT_EQ(finder_->level_Count(), 0u);
    EXPECT_EQ(finder_->last_Result(), nullptr);
    ComPtr<IFindResult> result;
    EXPECT_EQ(finder_->search(&result), E_INVALIDARG);
    // Enter in the mask searches as the button does.
    ui::SetWindowText(finder_->GetDlgItem(F::kMask), u"Zzyzxq");
    // Imitates the notification the mask sends for Enter. WM_NOTIFY carries the control id twice,
    // in the header and as wParam, so both have to agree.
    NMHDR enter{finder_->GetDlgItem(F::kMask), 13, NM_RETURN};
    ui::SendMessage(finder_->hwnd(), WM_NOTIFY, 13, reinterpret_cast<LPARAM>(&enter));
    // A search without hits still creates a level; only its list is empty. That sets it apart from
    // the blank mask above, which leaves the count at 0.
    ASSERT_EQ(finder_->level_Count(), 1u);
    EXPECT_TRUE(shown().empty());
    // Without hits the focus goes back to the mask.
    EXPECT_EQ(wxWindow::FindFocus(), ui::window_Of(finder_->GetDlgItem(F::kMask)));
    // IText: the mask while the window exists.
    ComPtr<IText> text;
    ASSERT_EQ(finder_->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    const char16_t* mask = nullptr;
    ASSERT_EQ(text->get_Text(&mask), S_OK);
    EXPECT_EQ(std::u16string(mask), u"Zzyzxq");
    fit();
    frame_->Update();
    ui::testing::pump();
    ui::testing::screenshot(frame_, "person_finder_8820");
}

TEST_F(FinderOnKennedy, AStoredCategoryTheComboLacksLeavesItUnselectedAndSearchesWithNone) {
    // Has to be in place before the settings object is created, so that the writes below land in
    // the test's own registry.
    tavtest::TestRegistry registry;
    ComPtr<IProperties> store = create_RegistrySettings();
    ASSERT_NE(store, nullptr);
    store->set_Section(u"default");
    store->push_Section(u"CFindPersonDlg");
    // One past the combo's last index, 21, so no entry can be selected for it. The values must be
    // written before set_Objects, after which the finder shows them.
    store->write_Int(u"Index", 22);
    store->write_Int(u"Case", 1);
    store->pop_Section();
    // A fresh search object of the tree has no category of its own: the stored one counts.
    ASSERT_EQ(finder_->set_Objects(tree_, nullptr), S_OK);
    EXPECT_EQ(finder_->current_Category(), F::kNoCategory);
    EXPECT_TRUE(dynamic_cast<wxCheckBox*>(ui::window_Of(finder_->GetDlgItem(F::kMatchCase)))->GetValue());
    // The mask is set by hand because run would also choose a category and so remove the very
    // state under test.
    ui::SetWindowText(finder_->GetDlgItem(F::kMask), u"Kennedy");
    ui::send_Command(finder_->hwnd(), F::kSearch);
    ASSERT_EQ(finder_->level_Count(), 1u);
    LONG field = 0;
    BYTE matchCase = 0;
    // The result records the category and case flag its search ran with, so this checks that the
    // stored values reached the search and not just the controls.
    finder_->last_Result()->get_Kind(&field);
    finder_->last_Result()->get_Flag(&matchCase);
    EXPECT_EQ(field, F::kNoCategory);
    EXPECT_EQ(matchCase, 1);
    // The finder saves its settings when it goes: into this test's registry, not the next test's.
    finder_->DestroyWindow();
    finder_.reset();
}

TEST_F(FinderOnKennedy, ADroppedPersonIsSearchedByItsText) {
    ASSERT_EQ(finder_->set_Objects(tree_, nullptr), S_OK);
    ComPtr<IPerson> person;
    ASSERT_EQ(tree_->get_Person(103, &person), S_OK);
    ComPtr<CObjectDataSource> data = CObjectDataSource::make(com::iid_of<IPerson>, person.Get());
    ASSERT_NE(data, nullptr);
    ComPtr<IFileDropHost> drops;
    ASSERT_EQ(finder_->QueryInterface(IID_PPV_ARGS(&drops)), S_OK);
    const CLIPFORMAT* formats = nullptr;
    ASSERT_EQ(drops->get_Formats(&formats), S_OK);
    // The list of formats ends with a 0 entry, so a caller can walk it without a count.
    EXPECT_EQ(formats[0], CF_TEXT);
    EXPECT_EQ(formats[1], CF_UNICODETEXT);
    EXPECT_EQ(formats[2], 0);
    DWORD effect = 1;
    // The drop does two things: it writes the person's text into the mask and starts the search.
    // No command is sent here, yet one level exists afterwards.
    EXPECT_EQ(drops->drop(data.Get(), 0, POINTL{}, &effect), S_OK);
    // The expected text comes from the person's own IStringable, so the check does not depend on
    // how a name is formatted.
    ComPtr<IStringable> named;
    const char16_t* name = nullptr;
    ASSERT_EQ(person.As(&named), S_OK);
    named->get_String(&name);
    EXPECT_EQ(ui::get_WindowText(finder_->GetDlgItem(F::kMask)), name);
    EXPECT_EQ(finder_->level_Count(), 1u);
}

TEST_F(FinderOnKennedy, TheResultDialogsListTheLevelsAndShowTheSelectedStep) {
    ASSERT_EQ(finder_->set_Objects(tree_, nullptr), S_OK);
    run(F::kSearch, "Kennedy", kSurnames);
    refine("John", kGivenNames);
    ASSERT_EQ(finder_->level_Count(), 2u);

    // "Informationen" opens the steps in the generic host.
    ASSERT_TRUE(enabled(*finder_, F::kInformation));
    // Live mode lets the script work with the dialog while it is really open, which the layout
    // check and the picture need.
    ui::testing::ExpectModal<CEditGenericDlg> host(
        [&](CEditGenericDlg& d) {
            auto* tree = dynamic_cast<wxTreeCtrl*>(ui::testing::find_Control(d.wx(), CFindResultsDlg::kTree));
            EXPECT_NE(tree, nullptr);
            // GoogleTest's ASSERT macros return without a value and cannot be used in a lambda
            // that returns int, so the check is an EXPECT followed by a plain test for null.
            if (tree) {
                // Passing false counts only the root's direct children, one per level.
                EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem(), false), 2u);
            }
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            ui::testing::pump();
            ui::testing::screenshot(d.wx(), "search_steps_8823");
            return IDCANCEL;
        },
        ui::testing::ModalMode::live);
    ui::send_Command(finder_->hwnd(), F::kInformation);

    // The steps dialog on its own: selecting the second step shows it in the step dialog.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "steps", wxPoint(40, 40), wxSize(640, 420));
    CFindResultsDlg steps(nullptr);
    ASSERT_TRUE(steps.Create(kFindResultsTemplate, ui::hwnd_Of(frame)));
    steps.wx()->SetSize(frame->GetClientSize());
    frame->Show();
    ComPtr<IFindResults> levels;
    ASSERT_EQ(finder_->QueryInterface(IID_PPV_ARGS(&levels)), S_OK);
    EXPECT_EQ(steps.set_Objects(levels.Get(), tree_), S_OK);
    wxTreeCtrl* tree = steps.tree();
    ASSERT_EQ(tree->GetChildrenCount(tree->GetRootItem(), false), 2u);
    wxTreeItemIdValue cookie;
    wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie);
    item = tree->GetNextChild(tree->GetRootItem(), cookie);
    // Selecting the item is what makes the steps dialog pass that step on to the embedded step
    // dialog, whose mask and category labels are read next.
    tree->SelectItem(item);
    ui::testing::pump();
    wxWindow* mask = ui::testing::find_Control(steps.wx(), CFindResultDlg::kMask);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(ui::from_Wx(mask->GetLabel()), u"John");
    EXPECT_EQ(ui::from_Wx(ui::testing::find_Control(steps.wx(), CFindResultDlg::kCategory)->GetLabel()),
              std::u16string(load_String(4123)));
    EXPECT_TRUE(ui::testing::check_Layout(steps.wx()));
    frame->Update();
    ui::testing::pump();
    ui::testing::screenshot(frame, "search_step_8822");

    // A new list replaces the items; an object without steps empties and disables the dialog.
    finder_->set_Level(0);
    // Going to level 0 drops no levels, so the list still has two, and setting it again must not
    // append them to the items already there.
    EXPECT_EQ(steps.set_Objects(levels.Get(), tree_), S_OK);
    EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem(), false), 2u);
    EXPECT_EQ(steps.set_Objects(tree_, nullptr), S_OK);
    EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem(), false), 0u);
    EXPECT_FALSE(tree->IsEnabled());
    // The dialog object lives on the stack, so its window is destroyed here, before the parent
    // frame and before the object leaves scope.
    steps.DestroyWindow();
    frame->Destroy();
}

TEST_F(FinderOnKennedy, AStepDialogWithoutAResultIsEmptyAndDisabled) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "step", wxPoint(40, 40), wxSize(560, 420));
    CFindResultDlg step(nullptr);
    ASSERT_TRUE(step.Create(kFindResultTemplate, ui::hwnd_Of(frame)));
    step.wx()->SetSize(frame->GetClientSize());
    frame->Show();
    // A tree is a valid object but carries no search result. The call still succeeds and leaves
    // the dialog without a result.
    EXPECT_EQ(step.set_Objects(tree_, nullptr), S_OK);
    EXPECT_EQ(step.result(), nullptr);
    for (int id : {CFindResultDlg::kMask, CFindResultDlg::kSourceLabel, CFindResultDlg::kCategory})
        EXPECT_FALSE(ui::window_Of(step.GetDlgItem(id))->IsEnabled()) << id;
    EXPECT_TRUE(ui::testing::check_Layout(step.wx()));
    step.DestroyWindow();
    frame->Destroy();
}

}  // namespace

// ---- the person selection dialog (template 8821) around the finder

namespace {

// The finder inside a selection dialog.
CFindPersonDlg* finder_Of(CFindDlg& dialog) {
    // Goes by way of a control known to belong to the finder: the mask's parent is the finder's
    // window, and object_Of leads from that to the C++ object. Null when either step fails.
    wxWindow* mask = ui::testing::find_Control(dialog.wx(), F::kMask);
    return mask ? dynamic_cast<CFindPersonDlg*>(ui::object_Of(ui::hwnd_Of(mask->GetParent()))) : nullptr;
}

// A window that is no wxDialog counts as closed. Scripts use this to tell whether a click on OK
// ended the modal loop.
bool is_Open(CFindDlg& dialog) {
    auto* modal = dynamic_cast<wxDialog*>(dialog.wx());
    return modal && modal->IsModal();
}

// Scripts a selection dialog: OK with nothing chosen searches the Kennedys and stays open; the last hit
// chosen, OK closes. The chosen id in *chosen.
ui::testing::ExpectModal<CFindDlg> choose_Kennedy(LONG* chosen, const char* picture = nullptr) {
    // The caller has to keep the returned object in a variable until the dialog has run. The
    // script writes through chosen, so that variable must live as long; on an early exit it keeps
    // its old value.
    return ui::testing::ExpectModal<CFindDlg>(
        [chosen, picture](CFindDlg& d) {
            EXPECT_EQ(ui::get_WindowText(d.hwnd()), std::u16string(load_String(8821)));
            EXPECT_NE(ui::get_WindowText(d.hwnd()), u"");
            CFindPersonDlg* finder = finder_Of(d);
            if (!finder) {
                ADD_FAILURE() << "no finder in the dialog";
                return IDCANCEL;
            }
            ui::SetWindowText(finder->GetDlgItem(F::kMask), u"Kennedy");
            EXPECT_TRUE(ui::testing::choose(finder->wx(), F::kCategory, kSurnames));
            // Nothing is selected yet, so OK runs the search instead of closing. The second click
            // below, after a person is set, does close the dialog.
            ui::testing::click(d.wx(), IDOK);
            EXPECT_TRUE(is_Open(d));
            const std::set<LONG> hits = hits_Of(finder->last_Result());
            if (hits.empty()) {
                ADD_FAILURE() << "OK without a choice ran no search";
                return IDCANCEL;
            }
            if (picture) {
                ui::testing::pump();
                EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
                ui::testing::screenshot(d.wx(), picture);
            }
            ComPtr<ISelectionTarget> select;
            EXPECT_EQ(finder->QueryInterface(IID_PPV_ARGS(&select)), S_OK);
            *chosen = *hits.rbegin();
            // The ids are sorted in the set, so the one taken from its end is the highest id among
            // the hits, wherever the page lists that person.
            EXPECT_EQ(select->set_SelectedId(*chosen), S_OK);
            ui::testing::click(d.wx(), IDOK);
            EXPECT_FALSE(is_Open(d));
            // OK has already closed the dialog. The callers still get S_OK, so this value does not
            // override that outcome.
            return IDCANCEL;
        },
        ui::testing::ModalMode::live);
}

// Gives 0 for null and for objects that are no person, which is why a caller also checks that the
// chosen id is not 0: two zeros would compare equal.
LONG id_Of(IUnknown* object) {
    ComPtr<IPerson> person;
    LONG id = 0;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&person)))) person->get_Id(&id);
    return id;
}

}  // namespace

TEST_F(FinderOnKennedy, TheSelectionDialogHandsOutTheChosenPersonAndNothingOnCancel) {
    // Fresh settings: no stored category, case or window place.
    tavtest::TestRegistry registry;
    LONG chosen = 0;
    {
        auto script = choose_Kennedy(&chosen, "person_selection_8821");
        ComPtr<IPerson> person;
        EXPECT_EQ(run_FindPersonDlg(tree_, nullptr, &person, nullptr, ui::hwnd_Of(frame_)), S_OK);
        EXPECT_NE(chosen, 0);
        EXPECT_EQ(id_Of(person.Get()), chosen);
    }
    ui::testing::ExpectModal<CFindDlg> cancel([](CFindDlg&) { return IDCANCEL; });
    // A stale value in the out person must not survive.
    IPerson* person = reinterpret_cast<IPerson*>(&chosen);
    // The pointer holds the address of a LONG, not an interface. The function must overwrite it
    // with null without calling Release on it, even though the dialog is cancelled.
    EXPECT_EQ(run_FindPersonDlg(tree_, nullptr, &person, nullptr, ui::hwnd_Of(frame_)), E_FAIL);
    EXPECT_EQ(person, nullptr);
}

// A person the finder opens (activated in its result list) gets its own dialog over the selection dialog;
// the selection dialog shows its small icon.
TEST_F(FinderOnKennedy, APersonTheFinderOpensGetsItsOwnDialog) {
    tavtest::TestRegistry registry;
    ComPtr<IPerson> person;
    ASSERT_EQ(tree_->find_Person(1, &person), S_OK);
    int opened = 0;
    ui::testing::ExpectModal<CFindDlg> script(
        [&](CFindDlg& d) {
            auto* top = dynamic_cast<wxTopLevelWindow*>(d.wx());
            EXPECT_TRUE(top && !top->GetIcons().IsEmpty());
            ComPtr<IDialogEvents> finder;
            EXPECT_EQ(d.query_Control(d.GetDlgItem(CFindDlg::kFinder), com::iid_of<IDialogEvents>,
                                      com::void_pp(&finder)),
                      S_OK);
            if (!finder) return IDCANCEL;
            {
                // The nested script covers only the activation below. Its scope ends before the
                // null object is tried, so no dialog is expected for that call.
                ui::testing::ExpectModal<wxDialog> editor([&](wxDialog&) {
                    ++opened;
                    return static_cast<int>(wxID_CANCEL);
                });
                EXPECT_EQ(finder->OnObjectSelected(person.Get()), S_OK);
            }
            // An object without a dialog of its own opens nothing.
            EXPECT_EQ(finder->OnObjectSelected(nullptr), S_OK);
            return IDCANCEL;
        },
        ui::testing::ModalMode::live);
    ComPtr<IPerson> chosen;
    EXPECT_EQ(run_FindPersonDlg(tree_, nullptr, &chosen, nullptr, ui::hwnd_Of(frame_)), E_FAIL);
    // Exactly one dialog came up: the person's. The activation with null added none.
    EXPECT_EQ(opened, 1);
}

TEST_F(FinderOnKennedy, ConfiguringASearchObjectChoosesItsPerson) {
    tavtest::TestRegistry registry;
    ComPtr<IObjectFactory> factory;
    ComPtr<IUnknown> made;
    ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&factory)), S_OK);
    ASSERT_EQ(factory->create_Object(com::iid_of<ISearch>, &made), S_OK);
    LONG chosen = 0;
    {
        auto script = choose_Kennedy(&chosen);
        // The same selection dialog runs, but the choice is stored in the search object itself and
        // read back below through its ISelection.
        EXPECT_EQ(ConfigureObjectW(com::iid_of<ISearch>, made.Get(), tree_, 0, ui::hwnd_Of(frame_)), S_OK);
    }
    ComPtr<ISelection> selection;
    ComPtr<IPerson> person;
    ASSERT_EQ(made.As(&selection), S_OK);
    ASSERT_EQ(selection->get_Selected(IID_PPV_ARGS(&person)), S_OK);
    EXPECT_EQ(id_Of(person.Get()), chosen);
    // Cancel leaves the search's choice alone.
    ui::testing::ExpectModal<CFindDlg> cancel([](CFindDlg&) { return IDCANCEL; });
    // The failure code reports the cancel, and reading the selection again shows that the earlier
    // person is still in place.
    EXPECT_EQ(ConfigureObjectW(com::iid_of<ISearch>, made.Get(), tree_, 0, ui::hwnd_Of(frame_)), E_FAIL);
    ASSERT_EQ(selection->get_Selected(IID_PPV_ARGS(&person)), S_OK);
    EXPECT_EQ(id_Of(person.Get()), chosen);
}

TEST_F(FinderOnKennedy, ThePersonsPageSelectsThePersonItsSearchFound) {
    tavtest::TestRegistry registry;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "persons", wxPoint(40, 40), wxSize(520, 420));
    auto page = std::make_unique<CPersonsPage>(nullptr);
    ASSERT_TRUE(page->Create(kPersonsTemplate, ui::hwnd_Of(frame)));
    page->wx()->SetSize(frame->GetClientSize());
    frame->Show();
    ComPtr<IPersonManager> all;
    ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&all)), S_OK);
    ASSERT_EQ(page->set_Objects(all.Get(), tree_), S_OK);
    LONG chosen = 0;
    {
        auto script = choose_Kennedy(&chosen);
        // The page opens the selection dialog from its own command and takes over the person
        // chosen there; the test never touches the page's list itself.
        ui::send_Command(page->hwnd(), CPersonsPage::kFind);
    }
    {
        // The inner scope releases the interfaces obtained from the page before its window and
        // object are destroyed.
        ComPtr<ISelection> selection;
        ComPtr<IPerson> person;
        EXPECT_EQ(page->QueryInterface(IID_PPV_ARGS(&selection)), S_OK);
        EXPECT_EQ(selection->get_Selected(IID_PPV_ARGS(&person)), S_OK);
        EXPECT_EQ(id_Of(person.Get()), chosen);
    }
    page->DestroyWindow();
    page.reset();
    frame->Destroy();
}
