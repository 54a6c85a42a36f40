// The persons page (kind 11) on kennedy.ged through the core library: the tree's persons listed, selection
// by id and by person, the events its listeners hear, sorting, drops of persons, and the statistics
// information dialog's three person lists.
#include <gtest/gtest.h>

#include <wx/listbox.h>

#include <algorithm>
#include <filesystem>

#include <wx/frame.h>
#include <wx/listctrl.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/dragdrop/DropData.h"
#include "TavDlgX/dragdrop/ObjectDataSource.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/persons/CPersonsPage.h"
#include "TavDlgX/statistics/CStatInfoDlg.h"
#include "TavDlgX/statistics/CStatsDlg.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/IDialogEvents.h"
#include "model/IDocumentFile.h"
#include "model/IEditManager.h"
#include "model/IFamilyTree.h"
#include "model/IFeatureEvents.h"
#include "model/IFileDropHost.h"
#include "model/IObjectCollection.h"
#include "model/IPersonOrder.h"
#include "model/ISelection.h"
#include "model/ISelectionTarget.h"
#include "model/IStatisticsTable.h"
#include "platform/com/IObjectInfo.h"
#include "platform/com/connection.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dragdrop/DragSource.h"
#include "platform/ui/dragdrop/DropTargetAdapter.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/globalmem.h"
#include "platform/win/sync.h"

// One kennedy tree is opened for the whole suite and shared, while each test builds its own frame,
// page and recording listener. A test fills the page with set_Objects, then drives it through its
// COM interfaces, its command table or toolkit events. Results are checked by person id rather
// than by pointer or row number, since sorting moves rows, and by the (word, number) pairs the
// listener recorded. Filling and selecting record pairs too, so a test that compares the whole
// recording clears it just before the step it measures.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// A missing file, a failed creation and a failed open all give null, which SetUp turns into a
// skip. The file is looked for first, so without it no tree is created.
ComPtr<IFamilyTree> open_Kennedy() {
    const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    ComPtr<IFamilyTree> tree;
    if (!std::filesystem::exists(file) || FAILED(CreateFamilyTreeW(&tree))) return nullptr;
    ComPtr<IDocumentFile> document;
    if (FAILED(tree.As(&document)) || FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr)))
        return nullptr;
    return tree;
}

// Gives -1 when there is no manager or it hands out no collection, so that case stays distinct
// from an empty list, which counts 0.
LONG count_Of(IPersonManager* persons) {
    ComPtr<IObjectCollection> collection;
    LONG count = -1;
    if (persons && SUCCEEDED(persons->get_Persons(&collection)) && collection) collection->get_Count(&count);
    return count;
}

// Takes any object and asks it for IPerson. Null and objects that are no person give 0, which the
// tests read as "no person".
LONG id_Of(IUnknown* object) {
    ComPtr<IPerson> person;
    LONG id = 0;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&person)))) person->get_Id(&id);
    return id;
}

// What a host hears of the page, in order.
class CListListener final : public com::ComObject<IDialogEvents> {
public:
    HRESULT OnDialogEvent(IUnknown*) override { return note("filled", 0); }
    // Holds a reference to the data object, so a test can still read its drop description after
    // the drop has returned.
    HRESULT OnPersonDropped(IDataObject* data) override {
        dropped = data;
        return note("dropped", 0);
    }
    HRESULT OnDialogNotify(IUnknown* person, LONG_PTR) override { return note("moved", id_Of(person)); }
    HRESULT OnDialogChange(IUnknown* person, LONG_PTR) override { return note("selected", id_Of(person)); }
    HRESULT OnObjectSelected(IUnknown* person) override { return note("activated", id_Of(person)); }
    // Packs id and x into one number: person 12 at x 7 is recorded as 12007. The two stay readable
    // only while x is below 1000; y is not recorded.
    HRESULT OnDialogMessage(IUnknown* person, LONG_PTR x, LONG_PTR, LONG_PTR) override {
        return note("menu", id_Of(person) * 1000 + static_cast<LONG>(x));
    }
    std::vector<std::pair<std::string, LONG>> heard;
    ComPtr<IDataObject> dropped;
    // Returned by each handler. A test sets a failure code here to see whether the page hands it
    // back to its caller.
    HRESULT answer = S_OK;

private:
    // Records before it answers, so an event that is answered with a failure still shows up in
    // heard.
    HRESULT note(const char* what, LONG id) {
        heard.emplace_back(what, id);
        return answer;
    }
};

// The page is rebuilt for each test and may be changed freely. The tree is not, so a change to the
// tree itself would be seen by the tests that run later.
class PersonsPageOnKennedy : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The library is entered before the tree is opened, and the answer is kept because
        // teardown calls exit_All only when it was true.
        entered_ = dlgxtest::enter_Library();
        // Detach moves the reference into a raw static pointer. A static ComPtr would release the
        // tree only at program exit, long after the library was left; this way TearDownTestSuite
        // decides when.
        tree_ = open_Kennedy().Detach();
    }
    static void TearDownTestSuite() {
        // The tree is released before the library is left.
        if (tree_) tree_->Release();
        tree_ = nullptr;
        if (entered_) ui::ModuleApp::exit_All();
    }
    void SetUp() override {
        // The skip returns from SetUp with frame, page and connection point still null. TearDown
        // runs all the same, which is why it tests each of them.
        if (!tree_) GTEST_SKIP() << "no kennedy.ged";
        // A raw pointer, because wxWidgets frees its windows through Destroy and not through a
        // smart pointer.
        frame_ = new wxFrame(nullptr, wxID_ANY, "persons", wxPoint(20, 20), wxSize(520, 420));
        page_ = std::make_unique<CPersonsPage>(nullptr);
        ASSERT_TRUE(page_->Create(kPersonsTemplate, ui::hwnd_Of(frame_)));
        // The page is stretched over the frame by hand, so the list has real room for the row
        // rectangles that several tests ask for.
        page_->wx()->SetSize(frame_->GetClientSize());
        frame_->Show();
        ComPtr<IConnectionPointContainer> container;
        ASSERT_EQ(page_->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
        ASSERT_EQ(container->FindConnectionPoint(com::iid_of<IDialogEvents>, &point_), S_OK);
        listener_ = com::make_object<CListListener>();
        // Connected before any test fills the page, so the "filled" event of the first set_Objects
        // is recorded too. The cookie is needed to disconnect again.
        ASSERT_EQ(point_->Advise(static_cast<IDialogEvents*>(listener_.Get()), &cookie_), S_OK);
    }
    // Taken down from the inside out: the listener is disconnected while the page still exists,
    // the page's window goes before the page object, and the frame goes last. wxWidgets may put
    // off deleting a destroyed frame, so the queue is pumped before the next test starts.
    void TearDown() override {
        if (point_) point_->Unadvise(cookie_);
        point_ = nullptr;
        if (page_) page_->DestroyWindow();
        page_.reset();
        if (frame_) frame_->Destroy();
        ui::testing::pump();
    }

    // all_ owns the reference, so callers use the raw pointer without releasing it. It is cleared
    // first, so a failed query gives null and not the result of an earlier call.
    IPersonManager* all_Persons() {
        all_ = nullptr;
        tree_->QueryInterface(IID_PPV_ARGS(&all_));
        return all_.Get();
    }
    // Asks through ISelection, as a host would. With nothing selected the page refuses to give an
    // IPerson, and the answer is 0.
    LONG selected_Id() {
        ComPtr<ISelection> selection;
        ComPtr<IPerson> person;
        if (FAILED(page_->QueryInterface(IID_PPV_ARGS(&selection))) ||
            FAILED(selection->get_Selected(IID_PPV_ARGS(&person))))
            return 0;
        return id_Of(person.Get());
    }
    // The ids in their present row order, which makes the orders before and after a sort
    // comparable.
    std::vector<LONG> row_Ids() {
        std::vector<LONG> ids;
        for (long row = 0; row < static_cast<long>(page_->person_Count()); ++row)
            ids.push_back(id_Of(page_->row_Person(row)));
        return ids;
    }

    static inline IFamilyTree* tree_ = nullptr;
    static inline bool entered_ = false;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<CPersonsPage> page_;
    ComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
    ComPtr<CListListener> listener_;
    ComPtr<IPersonManager> all_;
};

TEST_F(PersonsPageOnKennedy, ShowsTheTreesPersonsWithTheirCountAndTexts) {
    EXPECT_EQ(page_->set_Objects(all_Persons(), tree_), S_OK);
    // Counted from the tree and not from the page, so the comparisons below have an independent
    // number.
    const LONG count = count_Of(all_Persons());
    // The loop further down reads rows 0 to 9, so a shorter list must stop the test here.
    ASSERT_GT(count, 10);
    EXPECT_EQ(static_cast<LONG>(page_->person_Count()), count);
    EXPECT_EQ(page_->list()->GetItemCount(), count);
    EXPECT_EQ(ui::get_WindowText(page_->GetDlgItem(CPersonsPage::kCount)),
              std::u16string(format_String(4292, static_cast<int>(count))));
    // If both texts came out empty, the comparison above would still hold; this rules that out.
    EXPECT_NE(ui::get_WindowText(page_->GetDlgItem(CPersonsPage::kCount)), u"");
    // Row texts are the person's own; birth and death come in the details view.
    ComPtr<IStringable> named;
    const char16_t* name = nullptr;
    ASSERT_EQ(page_->row_Person(0)->QueryInterface(IID_PPV_ARGS(&named)), S_OK);
    named->get_String(&name);
    EXPECT_EQ(page_->row_Text(0, 0), name);
    EXPECT_EQ(page_->set_View(CPersonsPage::kDetails), S_OK);
    EXPECT_EQ(page_->list()->GetColumnCount(), 3);
    // A birth text may be empty for a single person, so one among the first ten rows is enough to
    // show that the column is filled.
    bool anyBirth = false;
    for (long row = 0; row < 10; ++row)
        anyBirth = anyBirth || !page_->row_Text(row, 1).empty();
    EXPECT_TRUE(anyBirth);
    // Only the first entry is compared, because later steps may add events of their own.
    EXPECT_EQ(listener_->heard.front(), (std::pair<std::string, LONG>{"filled", 0}));
    EXPECT_TRUE(ui::testing::check_Layout(page_->wx()));
    // Zero and negative numbers name rows, so -1 selects row 1, the second one, for the
    // screenshot.
    page_->select_Id(-1);
    frame_->Update();
    ui::testing::pump();
    ui::testing::screenshot(frame_, "persons_page_kennedy");
    // Without persons the page is empty and disabled.
    EXPECT_EQ(page_->set_Objects(nullptr, nullptr), S_OK);
    EXPECT_EQ(page_->person_Count(), 0u);
    EXPECT_FALSE(page_->list()->IsEnabled());
    EXPECT_EQ(ui::get_WindowText(page_->GetDlgItem(CPersonsPage::kCount)), std::u16string(load_String(4221)));
}

TEST_F(PersonsPageOnKennedy, TipsAskForTheRowUnderTheMouseAndDetailsSplitTheWidth) {
    page_->set_Objects(all_Persons(), tree_);
    ui::testing::pump();
    wxListCtrl* list = page_->list();
    wxRect second;
    ASSERT_TRUE(list->GetItemRect(1, second));
    // A point 5 pixels in from the left and halfway down the second row. It is turned into screen
    // coordinates because row_At and relay_Mouse are given screen points.
    const wxPoint inside = list->ClientToScreen(second.GetPosition() + wxPoint(5, second.height / 2));
    EXPECT_EQ(page_->row_At(POINT{inside.x, inside.y}), 1);
    // need_Item takes no position: it answers for the hot row, so the mouse has to be relayed
    // first.
    page_->relay_Mouse(wxEVT_MOTION, inside);
    EXPECT_EQ(page_->hot_Row(), 1);
    ComPtr<IPerson> person;
    ASSERT_EQ(page_->need_Item(com::iid_of<IPerson>, com::void_pp(&person)), S_OK);
    EXPECT_EQ(id_Of(person.Get()), id_Of(page_->row_Person(1)));
    ComPtr<IObjectInfo> info;
    // The interface asked for decides what comes back for the same hot row: here its information,
    // above the person.
    EXPECT_EQ(page_->need_Item(com::iid_of<IObjectInfo>, com::void_pp(&info)), S_OK);
    // Beside the rows there is no tip.
    page_->relay_Mouse(wxEVT_MOTION, list->ClientToScreen(wxPoint(2, list->GetClientSize().y + 40)));
    EXPECT_EQ(page_->hot_Row(), -1);
    // Without a hot row the request fails, and so no tip has anything to show.
    EXPECT_EQ(page_->need_Item(com::iid_of<IPerson>, com::void_pp(&person)), E_FAIL);
    // One column as wide as the list; in details 3/5, 1/5 and 1/5 of it.
    page_->size_Columns();
    const int width = page_->rows_Width();
    EXPECT_GT(width, 0);
    EXPECT_EQ(list->GetColumnWidth(0), width);
    ASSERT_EQ(page_->set_View(CPersonsPage::kDetails), S_OK);
    // The width is divided before it is multiplied, and the test has to do the same. For a width
    // of 503 a fifth is 100, the columns are 300, 100 and 100, and 3 pixels stay free; 3 * width /
    // 5 would give 301.
    EXPECT_EQ(list->GetColumnWidth(0), 3 * (width / 5));
    EXPECT_EQ(list->GetColumnWidth(1), width / 5);
    EXPECT_EQ(list->GetColumnWidth(2), width / 5);
}

TEST_F(PersonsPageOnKennedy, IconAndListViewsLayTheRowsOutInTheToolkitsOwnModes) {
    page_->set_Objects(all_Persons(), tree_);
    wxListCtrl* list = page_->list();
    const long count = static_cast<long>(page_->person_Count());
    // Enough items that the views have to lay them out in more than one column, and that rows 2
    // and 3 exist.
    ASSERT_GT(count, 20);
    for (const auto& [mode, style] : {std::pair{CPersonsPage::kLargeIcons, wxLC_ICON},
                                      std::pair{CPersonsPage::kSmallIcons, wxLC_SMALL_ICON},
                                      std::pair{CPersonsPage::kListView, wxLC_LIST}}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(page_->set_View(mode), S_OK);
        ui::testing::pump();
        EXPECT_TRUE(list->HasFlag(style));
        // A virtual list works only in report mode in wxWidgets, so in these views the control
        // holds real items with texts of their own. That is why its text is compared with the
        // page's below.
        EXPECT_FALSE(list->IsVirtual());
        ASSERT_EQ(list->GetItemCount(), count);
        EXPECT_EQ(ui::from_Wx(list->GetItemText(3)), page_->row_Text(3, 0));
        // Not one column of rows: the items lie in several columns.
        wxRect first, item;
        ASSERT_TRUE(list->GetItemRect(0, first));
        // Looks for one item that starts to the right of the first item's right edge and stops at
        // the first it finds.
        bool besides = false;
        for (long row = 1; row < count && !besides; ++row)
            besides = list->GetItemRect(row, item) && item.x > first.GetRight();
        EXPECT_TRUE(besides);
        // Selection and sorting act on the items the view holds.
        const LONG third = id_Of(page_->row_Person(2));
        page_->select_Id(third);
        EXPECT_EQ(selected_Id(), third);
        ASSERT_EQ(page_->sort_List(CPersonsPage::kSortIndex), S_OK);
        EXPECT_EQ(selected_Id(), third);
        EXPECT_EQ(ui::from_Wx(list->GetItemText(0)), page_->row_Text(0, 0));
        EXPECT_EQ(list->GetItemCount(), count);
    }
    // Another kind of view keeps the selection.
    const LONG chosen = selected_Id();
    // Without a selection both sides of the comparisons below would be 0 and agree, so a real one
    // is demanded first.
    ASSERT_NE(chosen, 0);
    ASSERT_EQ(page_->set_View(CPersonsPage::kLargeIcons), S_OK);
    EXPECT_EQ(selected_Id(), chosen);
    frame_->Update();
    EXPECT_TRUE(tavtest::check_Screenshot(frame_, "persons_page_icons", {list}));
    // Back to the report views: the list asks for its rows again.
    ASSERT_EQ(page_->set_View(CPersonsPage::kNormal), S_OK);
    EXPECT_TRUE(list->IsVirtual());
    EXPECT_TRUE(list->HasFlag(wxLC_REPORT));
    EXPECT_EQ(list->GetItemCount(), count);
    // The normal report view has a single column, where the details view has three.
    EXPECT_EQ(list->GetColumnCount(), 1);
    EXPECT_EQ(selected_Id(), chosen);
}

TEST_F(PersonsPageOnKennedy, SelectsByIdRowAndPersonAndTellsItsListeners) {
    page_->set_Objects(all_Persons(), tree_);
    ComPtr<ISelectionTarget> select;
    ASSERT_EQ(page_->QueryInterface(IID_PPV_ARGS(&select)), S_OK);
    const LONG third = id_Of(page_->row_Person(2));
    // Filling has already recorded events; only those of the selection are to be compared.
    listener_->heard.clear();
    EXPECT_EQ(select->set_SelectedId(third), S_OK);
    EXPECT_EQ(selected_Id(), third);
    EXPECT_EQ(listener_->heard, (std::vector<std::pair<std::string, LONG>>{{"selected", third}}));
    // An unknown id fails and leaves the earlier selection as it was.
    EXPECT_EQ(select->set_SelectedId(999999), E_FAIL);
    EXPECT_EQ(selected_Id(), third);
    // Zero and below name rows.
    EXPECT_EQ(select->set_SelectedId(-4), S_OK);
    EXPECT_EQ(selected_Id(), id_Of(page_->row_Person(4)));
    EXPECT_EQ(select->set_Selected(page_->row_Person(1)), S_OK);
    EXPECT_EQ(selected_Id(), id_Of(page_->row_Person(1)));
    // A person the page does not list selects the first row.
    EXPECT_EQ(select->set_Selected(nullptr), S_OK);
    EXPECT_EQ(selected_Id(), id_Of(page_->row_Person(0)));
    EXPECT_EQ(select->set_ListMode(0), S_OK);
    EXPECT_EQ(select->set_ListMode(1), E_FAIL);

    // The person editing commands follow the selected person; the page's edit manager answers for them.
    ComPtr<IEditManager> manager;
    EXPECT_EQ(page_->QueryInterface(IID_PPV_ARGS(&manager)), S_OK);
    for (const auto& [id, enabled] : {std::pair{16413u, true}, std::pair{16427u, true},
                                      std::pair{16407u, false}, std::pair{16404u, false}}) {
        ui::CmdUI state{id};
        // The assertion on update separates a command that nobody handles from one that is handled
        // but disabled; both could otherwise look like enabled == false.
        ASSERT_TRUE(page_->commands().update(id, state)) << id;
        EXPECT_EQ(state.enabled, enabled) << id;
    }

    // Activation and the context menu go to the listeners with the person; a failing listener's answer
    // comes back.
    listener_->heard.clear();
    // The fire methods are called directly, so no mouse input is needed and only the way to the
    // listeners is tested.
    EXPECT_EQ(page_->fire_Activated(page_->row_Person(0)), S_OK);
    EXPECT_EQ(page_->fire_ContextMenu(7, 9, page_->row_Person(0)), S_OK);
    // Set after the first two calls, so only the one that follows meets a failing listener.
    listener_->answer = E_ABORT;
    EXPECT_EQ(page_->fire_Moved(page_->row_Person(0)), E_ABORT);
    const LONG first = id_Of(page_->row_Person(0));
    // The "moved" entry is there although its handler failed, since the listener notes an event
    // before it answers.
    EXPECT_EQ(listener_->heard, (std::vector<std::pair<std::string, LONG>>{
                                    {"activated", first}, {"menu", first * 1000 + 7}, {"moved", first}}));
}

// A listener of the selection may empty the page while it selects (the main window's search does): the
// selection then stops without touching the rows that went.
TEST_F(PersonsPageOnKennedy, SelectingSurvivesAListenerThatEmptiesThePage) {
    page_->set_Objects(all_Persons(), tree_);
    wxListCtrl* list = page_->list();
    // Emptying the page may raise further list events, so the handler acts only the first time.
    bool emptied = false;
    list->Bind(wxEVT_LIST_ITEM_SELECTED, [&](wxListEvent& event) {
        // Skip only marks the event. The other handlers get it after this one returns, when the
        // rows are already gone, which is the situation under test.
        event.Skip();
        if (emptied) return;
        emptied = true;
        page_->set_Objects(nullptr, nullptr);
    });
    EXPECT_EQ(page_->select_Id(id_Of(page_->row_Person(3))), S_OK);
    // Shows that the handler did run; otherwise the test would pass without having emptied
    // anything during the selection.
    EXPECT_TRUE(emptied);
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(PersonsPageOnKennedy, SelectedPersonsAreTheSelectionOrEveryListedPersonFollowingFills) {
    page_->set_Objects(all_Persons(), tree_);
    ComPtr<ISelection> selection;
    ASSERT_EQ(page_->QueryInterface(IID_PPV_ARGS(&selection)), S_OK);
    ComPtr<IPersonManager> everyone;
    // Nothing is selected yet. Asked for a person manager, the page then offers all its persons;
    // asked for a single IPerson, as below, it refuses.
    ASSERT_EQ(selection->get_Selected(IID_PPV_ARGS(&everyone)), S_OK);
    EXPECT_EQ(count_Of(everyone.Get()), static_cast<LONG>(page_->person_Count()));
    ComPtr<IPerson> none;
    EXPECT_EQ(selection->get_Selected(IID_PPV_ARGS(&none)), E_INVALIDARG);
    EXPECT_EQ(none, nullptr);
    // The list object reads the page's persons: an emptied page lists nobody.
    page_->set_Objects(nullptr, nullptr);
    EXPECT_EQ(count_Of(everyone.Get()), 0);
    page_->set_Objects(all_Persons(), tree_);
    EXPECT_EQ(count_Of(everyone.Get()), static_cast<LONG>(page_->person_Count()));
    // Row 3 is selected through the page and row 5 added on the control itself, since select_Id
    // would not leave two rows selected.
    page_->select_Id(-3);
    page_->list()->SetItemState(5, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    ComPtr<IPersonManager> chosen;
    ASSERT_EQ(selection->get_Selected(IID_PPV_ARGS(&chosen)), S_OK);
    ComPtr<IObjectCollection> items;
    ASSERT_EQ(chosen->get_Persons(&items), S_OK);
    ComPtr<IUnknown> item;
    EXPECT_EQ(count_Of(chosen.Get()), 2);
    // The collection counts from one and follows the row order: item 2 is row 5, and item 3 is
    // past the end.
    EXPECT_EQ(items->get_Item(2, &item), S_OK);
    EXPECT_EQ(id_Of(item.Get()), id_Of(page_->row_Person(5)));
    EXPECT_EQ(items->get_Item(3, &item), E_FAIL);
}

TEST_F(PersonsPageOnKennedy, SortCommandsReverseOnRepeatAndKeepTheSelection) {
    page_->set_Objects(all_Persons(), tree_);
    const std::vector<LONG> fill = row_Ids();
    // Sort by surname twice: the second run is the first reversed.
    page_->commands().execute(16396);
    EXPECT_TRUE(page_->sort_Chosen());
    EXPECT_EQ(page_->sort_Mode(), 3);
    EXPECT_TRUE(page_->is_Ascending());
    const std::vector<LONG> surnames = row_Ids();
    // If the fill order were already the surname order, the checks would not show that anything
    // was sorted.
    EXPECT_NE(surnames, fill);
    const LONG chosen = surnames[7];
    page_->select_Id(chosen);
    page_->commands().execute(16396);
    EXPECT_FALSE(page_->is_Ascending());
    EXPECT_EQ(selected_Id(), chosen);
    // The rows have moved under the selection. The old position must not stay selected beside the
    // person's new one.
    EXPECT_EQ(page_->selected_Rows().size(), 1u);
    // Another mode starts ascending; a click on column 0 then repeats the chosen mode.
    page_->commands().execute(16393);
    EXPECT_EQ(page_->sort_Mode(), 0);
    EXPECT_TRUE(page_->is_Ascending());
    // The chosen mode is 0 and already ascending, so the click counts as a repeat and turns it
    // round.
    EXPECT_EQ(page_->sort_Column(0), S_OK);
    EXPECT_EQ(page_->sort_Mode(), 0);
    EXPECT_FALSE(page_->is_Ascending());
    // Column 1 sorts by birth and forgets the command: column 0 sorts by index again.
    EXPECT_EQ(page_->sort_Column(1), S_OK);
    EXPECT_EQ(page_->sort_Mode(), 4);
    EXPECT_FALSE(page_->sort_Chosen());
    EXPECT_EQ(page_->sort_Column(0), S_OK);
    EXPECT_EQ(page_->sort_Mode(), 0);
    // The mode went from 4 to 0, so this is a new mode and not a repeat, and it starts ascending.
    EXPECT_TRUE(page_->is_Ascending());
    // Mode 8 without an outside comparer changes no row.
    const std::vector<LONG> before = row_Ids();
    EXPECT_EQ(page_->sort_List(8), E_INVALIDARG);
    EXPECT_EQ(row_Ids(), before);
}

// Persons by id, upwards or downwards.
class CById final : public com::ComObject<IPersonOrder> {
public:
    explicit CById(bool up) : up_(up) {}
    // Both directions compare strictly, so equal ids are not less either way, as a sort requires
    // of its comparison.
    bool is_Less(IPerson* a, IPerson* b) override { return up_ ? id_Of(a) < id_Of(b) : id_Of(a) > id_Of(b); }

private:
    bool up_;
};

TEST_F(PersonsPageOnKennedy, AnOutsideComparerSortsAndARefreshKeepsItsDirection) {
    page_->set_Objects(all_Persons(), tree_);
    EXPECT_EQ(page_->set_Comparer(nullptr), E_INVALIDARG);
    // The temporary drops its reference at the end of the statement. The comparer lives on for
    // later sorts only if the page holds a reference of its own.
    EXPECT_EQ(page_->set_Comparer(com::make_object<CById>(false).Get()), S_OK);
    std::vector<LONG> ids = row_Ids();
    // Running over the ids backwards, an ascending sequence means the rows are in descending
    // order.
    EXPECT_TRUE(std::is_sorted(ids.rbegin(), ids.rend()));
    // A second comparer while the first sorts replaces it, ascending: it is not the first turned round.
    EXPECT_EQ(page_->set_Comparer(com::make_object<CById>(true).Get()), S_OK);
    EXPECT_TRUE(page_->is_Ascending());
    ids = row_Ids();
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    // The tree's refresh sorts again as the rows stand.
    ComPtr<IFeatureEvents> refresh;
    ASSERT_EQ(page_->QueryInterface(IID_PPV_ARGS(&refresh)), S_OK);
    EXPECT_EQ(refresh->OnFeatureChanged(0, 0, nullptr), S_OK);
    // A refresh must not count as choosing the same sort again, or each change in the tree would
    // turn the list round.
    EXPECT_TRUE(page_->is_Ascending());
    EXPECT_EQ(row_Ids(), ids);
}

TEST_F(PersonsPageOnKennedy, TheClipboardCommandCopiesEveryPersonAsALine) {
    page_->set_Objects(all_Persons(), tree_);
    ASSERT_TRUE(page_->commands().execute(CPersonsPage::kClipboard));
    // With no data object given, the reader takes its text from the clipboard, which the command
    // has just filled.
    CDropData clipboard(nullptr, tree_);
    ComPtr<IUnknown> text;
    ASSERT_EQ(clipboard.get_Text(&text), S_OK);
    ComPtr<IStringable> lines;
    const char16_t* value = nullptr;
    ASSERT_EQ(text.As(&lines), S_OK);
    lines->get_String(&value);
    // A string must not be built from a null pointer, so a missing text becomes an empty one.
    const std::u16string copied = value ? value : u"";
    // One line feed for each person: the last line is ended as well, and there is no heading line.
    EXPECT_EQ(static_cast<size_t>(std::count(copied.begin(), copied.end(), u'\n')), page_->person_Count());
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the text begins with the first row's line.
    EXPECT_EQ(copied.rfind(page_->row_Text(0, 0) + u"\r\n", 0), 0u);
}

TEST_F(PersonsPageOnKennedy, ARowCacheKeepsTheLast500PersonsShown) {
    CPersonRowCache cache;
    std::vector<ComPtr<IPerson>> persons;
    // Ids are tried upwards from 1 and gaps are passed over until capacity + 1 persons are found.
    // The limit of 5000 ends the search in a tree that has fewer.
    for (LONG id = 1; static_cast<size_t>(persons.size()) < CPersonRowCache::kCapacity + 1; ++id) {
        ComPtr<IPerson> person;
        if (SUCCEEDED(tree_->get_Person(id, &person)) && person) persons.push_back(person);
        if (id > 5000) break;
    }
    if (persons.size() <= CPersonRowCache::kCapacity) GTEST_SKIP() << "fewer than 501 persons";
    // A lookup makes the entry if it is missing and gives it back for writing. The name marks this
    // entry, so a kept one can be told from one made anew.
    cache.lookup(persons[0].Get()).name = u"first";
    // Together with person 0 this makes exactly kCapacity entries: the cache is full but has
    // dropped nothing yet.
    for (size_t i = 1; i < CPersonRowCache::kCapacity; ++i)
        cache.lookup(persons[i].Get());
    // The first becomes the most recent; the second goes for the 501st.
    EXPECT_EQ(cache.lookup(persons[0].Get()).name, u"first");
    cache.lookup(persons[CPersonRowCache::kCapacity].Get());
    EXPECT_EQ(cache.size(), CPersonRowCache::kCapacity);
    EXPECT_TRUE(cache.contains(persons[0].Get()));
    // Asked before the lookup below, which would bring the person back into the cache.
    EXPECT_FALSE(cache.contains(persons[1].Get()));
    EXPECT_EQ(cache.lookup(persons[1].Get()).name, u"");
}

TEST_F(PersonsPageOnKennedy, DropsOnlyPersonsOfThisProcessAndTree) {
    page_->set_Objects(all_Persons(), tree_);
    ComPtr<IFileDropHost> drops;
    ASSERT_EQ(page_->QueryInterface(IID_PPV_ARGS(&drops)), S_OK);
    const CLIPFORMAT* formats = nullptr;
    ASSERT_EQ(drops->get_Formats(&formats), S_OK);
    EXPECT_EQ(std::vector<CLIPFORMAT>(formats, formats + 4),
              (std::vector<CLIPFORMAT>{CF_HDROP, CF_DIB, CF_BITMAP, person_ClipFormat()}));
    // The format list carries no count; a zero after the last format ends it.
    EXPECT_EQ(formats[4], 0);
    // The process id and tree token let the receiver refuse a record before it looks up the person
    // id, which means something only within its own tree.
    PersonClip record{GetCurrentProcessId(), tree_Token(tree_), id_Of(page_->row_Person(3))};
    // An adapter made by hand over the list's window, so the test can call enter, over and drop
    // itself without a real drag.
    ui::DropTargetAdapter adapter(page_->GetDlgItem(CPersonsPage::kList), {person_ClipFormat()});
    wxRect third;
    ASSERT_TRUE(page_->list()->GetItemRect(2, third));
    const wxPoint row = page_->list()->ClientToScreen(third.GetPosition() + wxPoint(4, third.height / 2));
    struct Case {
        const char* what;
        PersonClip record;
    } cases[] = {
        {"another process", {record.processId + 1, record.treeToken, record.personId}},
        {"another tree", {record.processId, record.treeToken + 1, record.personId}},
    };
    for (const Case& c : cases) {
        listener_->heard.clear();
        ComPtr<IDataObject> data;
        ASSERT_EQ(create_PersonData(c.record, &data), S_OK);
        CDropData reader(data.Get(), tree_);
        ComPtr<IPerson> person;
        EXPECT_EQ(reader.is_Available(com::iid_of<IPerson>), E_FAIL) << c.what;
        EXPECT_EQ(reader.get_Person(&person), E_FAIL) << c.what;
        DWORD effect = DROPEFFECT_COPY;
        // First straight at the page's own drop, past the adapter, so the refusal is shown not to
        // depend on the adapter's checks.
        EXPECT_TRUE(FAILED(drops->drop(data.Get(), 0, POINTL{0, 0}, &effect))) << c.what;
        // The same through the toolkit's drop on the list, over a row.
        const POINTL at{row.x, row.y};
        adapter.enter(data.Get(), 0, at);
        EXPECT_EQ(adapter.drop(data.Get(), 0, at), DROPEFFECT_NONE) << c.what;
        EXPECT_TRUE(listener_->heard.empty()) << c.what;
    }
    // Our own person is found in the tree by its id.
    ComPtr<IDataObject> ours;
    ASSERT_EQ(create_PersonData(record, &ours), S_OK);
    CDropData reader(ours.Get(), tree_);
    ComPtr<IPerson> found;
    EXPECT_EQ(reader.is_Available(com::iid_of<IPerson>), S_OK);
    ASSERT_EQ(reader.get_Person(&found), S_OK);
    EXPECT_EQ(id_Of(found.Get()), record.personId);

    // Dropped on the third row, it reaches the listeners with a description that the edit manager's
    // drop_Objects reads: the dragged person as the source, the row's person and the page's persons as the
    // destinations.
    const POINTL at{row.x, row.y};
    adapter.enter(ours.Get(), 0, at);
    adapter.over(0, at);
    // Starts as a failure, so S_OK below proves that the drop wrote its result here.
    HRESULT dropResult = E_FAIL;
    // Without keys the drag showed a link over the row: the drop answers it.
    EXPECT_EQ(adapter.drop(ours.Get(), 0, at, &dropResult), DROPEFFECT_LINK);
    EXPECT_EQ(dropResult, S_OK);
    ComPtr<IObjectLookup> dropped;
    // The page passes on a data object that also answers IObjectLookup, through which the
    // description is fetched.
    ASSERT_TRUE(listener_->dropped && SUCCEEDED(listener_->dropped.As(&dropped)));
    ComPtr<IDropDescription> description;
    ASSERT_EQ(dropped->get(com::iid_of<IDropDescription>, com::void_pp(&description)), S_OK);
    ComPtr<IPerson> source, target;
    ComPtr<IPersonManager> persons;
    ASSERT_EQ(description->get_Source(IID_PPV_ARGS(&source)), S_OK);
    EXPECT_EQ(id_Of(source.Get()), record.personId);
    ASSERT_EQ(description->get_Destination(IID_PPV_ARGS(&target)), S_OK);
    EXPECT_EQ(id_Of(target.Get()), id_Of(page_->row_Person(2)));
    // The destination depends on the interface asked for: IPerson gives the person of the row,
    // IPersonManager the page's whole list.
    ASSERT_EQ(description->get_Destination(IID_PPV_ARGS(&persons)), S_OK);
    // Compared as objects, since pointers to different interfaces of one COM object may differ.
    EXPECT_TRUE(com::is_SameObject(persons.Get(), all_Persons()));
    DWORD flags = 0;
    ASSERT_EQ(description->get_Flags(&flags), S_OK);
    EXPECT_EQ(flags, DROPEFFECT_LINK);
}

// A row dragged out of the list and dropped on its third row: the drop reaches the listeners with the dragged
// person as the source and the row's person as the destination, linked (no keys held), so nothing moved.
TEST_F(PersonsPageOnKennedy, RowDraggedOntoTheListIsDroppedThere) {
    page_->set_Objects(all_Persons(), tree_);
    wxListCtrl* list = page_->list();
    // The drop target may be registered only after the list exists, so messages are pumped until
    // it appears.
    ASSERT_TRUE(ui::testing::pump_Until([&] { return list->GetDropTarget() != nullptr; }));
    // The toolkit's points are those of the window under the header that holds the rows.
    auto* adapter = dynamic_cast<ui::DropTargetAdapter*>(list->GetDropTarget());
    ASSERT_NE(adapter, nullptr);
    ASSERT_NE(adapter->holder(), list);
    EXPECT_EQ(adapter->holder()->GetParent(), list);
    // The header takes the top of the list, so the window with the rows starts below it.
    EXPECT_GT(adapter->holder()->GetPosition().y, 0);
    wxRect third;
    ASSERT_TRUE(list->GetItemRect(2, third));
    const wxPoint at = list->ClientToScreen(third.GetPosition() + wxPoint(4, third.height / 2));
    // The runner stands in for the system's drag loop and drops at the given point, so no mouse is
    // needed. The earlier one is kept to be put back.
    const ui::DragRunner previous = ui::set_DragRunner(ui::testing::drop_At(list, at));
    listener_->heard.clear();
    wxListEvent begin(wxEVT_LIST_BEGIN_DRAG, list->GetId());
    begin.SetEventObject(list);
    begin.m_itemIndex = 0;
    // ProcessEvent returns only after the handlers have run, drag and drop included, so the runner
    // can be put back on the next line. No assertion stands in between, as its early return would
    // leave the replacement in place for other tests.
    list->GetEventHandler()->ProcessEvent(begin);
    ui::set_DragRunner(previous);

    // Exactly one event: the drag must not also report a selection or a move.
    ASSERT_EQ(listener_->heard.size(), 1u);
    EXPECT_EQ(listener_->heard[0].first, "dropped");
    ComPtr<IObjectLookup> dropped;
    ASSERT_TRUE(listener_->dropped && SUCCEEDED(listener_->dropped.As(&dropped)));
    ComPtr<IDropDescription> description;
    ASSERT_EQ(dropped->get(com::iid_of<IDropDescription>, com::void_pp(&description)), S_OK);
    ComPtr<IPerson> source, target;
    ASSERT_EQ(description->get_Source(IID_PPV_ARGS(&source)), S_OK);
    EXPECT_EQ(id_Of(source.Get()), id_Of(page_->row_Person(0)));
    ASSERT_EQ(description->get_Destination(IID_PPV_ARGS(&target)), S_OK);
    EXPECT_EQ(id_Of(target.Get()), id_Of(page_->row_Person(2)));
    DWORD flags = 0;
    ASSERT_EQ(description->get_Flags(&flags), S_OK);
    EXPECT_EQ(flags, DROPEFFECT_LINK);
}

// The information dialog of a statistic on kennedy.ged: the three hosts hold persons pages with all
// persons, the counted ones and the ignored ones.
TEST_F(PersonsPageOnKennedy, StatisticsInformationFillsItsThreePersonLists) {
    auto* host = new wxFrame(nullptr, wxID_ANY, "stats", wxPoint(20, 20), wxSize(900, 600));
    // Declared outside the block so that the result outlives the dialog that computed it.
    ComPtr<IStatistics> result;
    {
        CStatsDlg stats(nullptr);
        ASSERT_TRUE(stats.Create(kStatsTemplate, ui::hwnd_Of(host)));
        ASSERT_EQ(stats.set_Objects(tree_, nullptr), S_OK);
        result = stats.result();
        stats.DestroyWindow();
    }
    host->Destroy();
    ASSERT_NE(result, nullptr);
    ComPtr<IPersonManager> counted;
    // The statistic itself answers as the manager of the persons it counted.
    ASSERT_EQ(result.As(&counted), S_OK);
    LONG ignored = 0;
    ComPtr<IStatisticPersons> cells;
    ComPtr<IPersonManager> ignoredPersons;
    // The cell at row -1 and column -1 stands for the ignored persons. A statistic that does not
    // offer them leaves the expected count at 0.
    if (SUCCEEDED(result.As(&cells)) && SUCCEEDED(cells->get_Cell(-1, -1, &ignoredPersons)))
        ignored = count_Of(ignoredPersons.Get());
    tavdlgx::set_FirstSplash([](unsigned) { return S_OK; });
    // The script has to exist before show_StatInfo is called, because that call blocks until the
    // dialog ends. The function runs while the dialog is open, and the value it returns closes it.
    ui::testing::ExpectModal<CStatInfoDlg> script(
        [&](CStatInfoDlg& d) {
            const std::pair<int, LONG> lists[] = {{CStatInfoDlg::kAllHost, count_Of(all_Persons())},
                                                  {CStatInfoDlg::kCountedHost, count_Of(counted.Get())},
                                                  {CStatInfoDlg::kIgnoredHost, ignored}};
            for (const auto& [control, count] : lists) {
                ComPtr<ISelection> page;
                ComPtr<IPersonManager> shown;
                EXPECT_EQ(
                    d.query_Control(d.GetDlgItem(control), com::iid_of<ISelection>, com::void_pp(&page)),
                    S_OK)
                    << control;
                if (page) {
                    // Nothing is selected in the page, so the selection is its whole list and its
                    // count is the number of persons shown.
                    EXPECT_EQ(page->get_Selected(IID_PPV_ARGS(&shown)), S_OK) << control;
                }
                EXPECT_EQ(count_Of(shown.Get()), count) << control;
            }
            // Equal counts would also hold for empty lists, so the statistic must have counted
            // somebody.
            EXPECT_GT(count_Of(counted.Get()), 0);
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            ui::testing::pump();
            ui::testing::screenshot(d.wx(), "statistics_info_kennedy");
            // A double click in the column list shows the persons of the selected cell.
            auto* columns = dynamic_cast<wxListBox*>(ui::window_Of(d.GetDlgItem(CStatInfoDlg::kColumns)));
            auto* rows = dynamic_cast<wxListBox*>(ui::window_Of(d.GetDlgItem(CStatInfoDlg::kRows)));
            if (!columns || !rows) {
                // The fatal assertions of gtest need a function returning void. The failure is
                // added by hand instead, and IDOK still closes the dialog.
                ADD_FAILURE() << "no row or column list";
                return IDOK;
            }
            rows->SetSelection(0);
            columns->SetSelection(0);
            int displays = 0;
            {
                // The inner script lives only in this block, so it answers just the dialog that
                // the double click opens.
                ui::testing::ExpectModal<wxDialog> shown([&](wxDialog&) {
                    ++displays;
                    return static_cast<int>(wxID_CANCEL);
                });
                wxCommandEvent click(wxEVT_LISTBOX_DCLICK, columns->GetId());
                click.SetEventObject(columns);
                // Returns after the inner dialog has closed, so displays has its final value when
                // it is checked.
                columns->GetEventHandler()->ProcessEvent(click);
            }
            EXPECT_EQ(displays, 1);
            // Without a selection in both lists the double click does nothing.
            rows->SetSelection(wxNOT_FOUND);
            EXPECT_EQ(d.show_SelectedCell(), E_FAIL);
            return IDOK;
        },
        ui::testing::ModalMode::live);
    EXPECT_EQ(show_StatInfo(result.Get(), all_Persons(), nullptr, nullptr), S_OK);
    // The replacement is process-wide state, so it is taken back for the tests that follow.
    tavdlgx::set_FirstSplash(nullptr);
}

}  // namespace
