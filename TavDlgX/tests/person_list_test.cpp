// The person list (kind 10) on kennedy.ged: flat and tree mode filled on a worker, a fill stopped midway,
// selection by id, by row and by person, the list events in order to listeners (a failing one stops them and
// refuses the menu), a smaller list shown over a larger one, and the fill texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "TavDlgX/app/CTavDlgXApp.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/edit/PersonData.h"
#include "TavDlgX/persons/CPersonListDlg.h"
#include "TavDlgX/persons/CPersonTreeCtrl.h"
#include "TavDlgX/persons/CPersonTreeFillTask.h"
#include "appcontext/CAppContext.h"
#include "model/IBabel.h"
#include "model/IDialogEvents.h"
#include "model/IDocumentFile.h"
#include "model/IEvent2.h"
#include "model/IFamily.h"
#include "model/IFamilyTree.h"
#include "model/IFileDropHost.h"
#include "model/IItemCollection.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "model/ISelectionTarget.h"
#include "model/ISortOrder.h"
#include "model/testing/ModelStubs.h"
#include "platform/com/ComObject.h"
#include "platform/com/EnumCursor.h"
#include "platform/com/connection.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/ExpectPopup.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/sync.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

using tavdlgx::CPersonTreeCtrl;

// Records the list events it hears as short lines; answers E_FAIL to the events named in `refuse`.
class EventLog final : public com::ComObject<IDialogEvents> {
public:
    HRESULT OnDialogEvent(IUnknown*) override { return note("filled"); }
    HRESULT OnPersonDropped(IDataObject*) override { return note("dropped"); }
    HRESULT OnDialogNotify(IUnknown*, LONG_PTR) override { return note("moved"); }
    HRESULT OnDialogChange(IUnknown* person, LONG_PTR list) override {
        return note("selected " + id_Of(person) + (list ? " in list" : ""));
    }
    HRESULT OnObjectSelected(IUnknown* person) override { return note("activated " + id_Of(person)); }
    HRESULT OnDialogMessage(IUnknown*, LONG_PTR, LONG_PTR, LONG_PTR) override { return note("menu"); }

    std::vector<std::string> heard;
    std::string refuse;

private:
    static std::string id_Of(IUnknown* object) {
        ComPtr<IPerson> person;
        LONG id = 0;
        if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&person)))) person->get_Id(&id);
        return std::to_string(id);
    }
    HRESULT note(const std::string& line) {
        heard.push_back(line);
        return line.starts_with(refuse) && !refuse.empty() ? E_FAIL : S_OK;
    }
};

LONG person_Id(IUnknown* object) {
    ComPtr<IPerson> person;
    LONG id = 0;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&person)))) person->get_Id(&id);
    return id;
}

class PersonList : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // As the library's entry points do: its context (and texts) first.
        dlgx_App().enter();
        const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
        ComPtr<IDocumentFile> document;
        if (!std::filesystem::exists(file) || FAILED(CreateFamilyTreeW(&tree_)) ||
            FAILED(tree_.As(&document)) || FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr)))
            tree_.Reset();
    }
    static void TearDownTestSuite() { tree_.Reset(); }

    void SetUp() override {
        if (!tree_) GTEST_SKIP() << "no kennedy.ged";
        frame_ = new wxFrame(nullptr, wxID_ANY, "Personen", wxPoint(20, 20), wxSize(420, 520));
        dialog_ = std::make_unique<CPersonListDlg>(nullptr);
        ASSERT_TRUE(dialog_->Create(kPersonListTemplate, ui::hwnd_Of(frame_)));
        dialog_->wx()->SetSize(frame_->GetClientSize());
        frame_->Show();
        ui::testing::pump();
        ComPtr<IConnectionPointContainer> container;
        ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
        ASSERT_EQ(container->FindConnectionPoint(com::iid_of<IDialogEvents>, &point_), S_OK);
        for (auto& log : logs_) {
            log = com::make_object<EventLog>();
            DWORD cookie = 0;
            ASSERT_EQ(point_->Advise(static_cast<IDialogEvents*>(log.Get()), &cookie), S_OK);
            cookies_.push_back(cookie);
        }
    }
    void TearDown() override {
        for (DWORD cookie : cookies_)
            point_->Unadvise(cookie);
        if (dialog_) dialog_->DestroyWindow();
        dialog_.reset();
        if (frame_) frame_->Destroy();
        ui::testing::pump(std::chrono::milliseconds(50));
    }

    CPersonTreeCtrl* tree() { return dialog_->tree(); }
    static LONG person_Count(IUnknown* list) {
        ComPtr<IPersonManager> manager;
        ComPtr<IObjectCollection> persons;
        LONG count = 0;
        if (SUCCEEDED(list->QueryInterface(IID_PPV_ARGS(&manager))) &&
            SUCCEEDED(manager->get_Persons(&persons)))
            persons->get_Count(&count);
        return count;
    }
    // The root items, top to bottom.
    std::vector<wxTreeItemId> root_Rows() {
        std::vector<wxTreeItemId> rows;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId row = tree()->GetFirstChild(tree()->root(), cookie); row.IsOk();
             row = tree()->GetNextChild(tree()->root(), cookie))
            rows.push_back(row);
        return rows;
    }
    // Their objects.
    std::vector<IUnknown*> roots() {
        std::vector<IUnknown*> found;
        for (const wxTreeItemId& row : root_Rows())
            found.push_back(tree()->object_Of(row));
        return found;
    }
    // Waits for the posted end of the fill that runs now.
    bool filled() {
        return ui::testing::pump_Until(
            [&] { return !dialog_->is_Busy() && !dialog_->is_Filling() && !logs_[0]->heard.empty(); });
    }
    std::string label(int id) {
        return text::to_Utf8(ui::from_Wx(ui::window_Of(dialog_->GetDlgItem(id))->GetLabel()));
    }
    LONG selected_Id() {
        ComPtr<IPerson> person;
        dialog_->get_Selected(IID_PPV_ARGS(&person));
        return person_Id(person.Get());
    }

    static ComPtr<IFamilyTree> tree_;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<CPersonListDlg> dialog_;
    ComPtr<IConnectionPoint> point_;
    ComPtr<EventLog> logs_[2];
    std::vector<DWORD> cookies_;
};

ComPtr<IFamilyTree> PersonList::tree_;

TEST_F(PersonList, FlatModeListsEveryPersonInTheListsOrderAndReusesItsItems) {
    ASSERT_EQ(dialog_->set_Objects(tree_.Get(), nullptr), S_OK);
    ASSERT_TRUE(filled());
    const std::vector<IUnknown*> first = roots();
    ASSERT_EQ(static_cast<LONG>(first.size()), person_Count(tree_.Get()));
    EXPECT_GT(first.size(), 200u);
    EXPECT_EQ(person_Id(first.front()), 1);
    EXPECT_FALSE(label(CPersonListDlg::kProgress).empty());
    EXPECT_EQ(logs_[0]->heard, std::vector<std::string>{"filled"});
    EXPECT_TRUE(ui::testing::check_Layout(dialog_->wx()));
    ui::testing::screenshot(frame_, "person_list_flat_8868");

    // Shown again with a person selected: the same items, the person still selected.
    ASSERT_EQ(dialog_->select_Id(5), S_OK);
    const wxTreeItemId item = tree()->GetSelection();
    logs_[0]->heard.clear();
    ASSERT_EQ(dialog_->refresh_View(), S_OK);
    ASSERT_TRUE(filled());
    EXPECT_EQ(roots(), first);
    EXPECT_EQ(tree()->GetSelection(), item);
    EXPECT_EQ(selected_Id(), 5);
}

TEST_F(PersonList, ObjectsGivenBeforeTheWindowAreShownWhenItIsMade) {
    CPersonListDlg early(nullptr);
    EXPECT_EQ(early.set_Objects(tree_.Get(), nullptr), S_FALSE);
    ASSERT_TRUE(early.Create(kPersonListTemplate, ui::hwnd_Of(frame_)));
    const size_t persons = static_cast<size_t>(person_Count(tree_.Get()));
    EXPECT_TRUE(ui::testing::pump_Until(
        [&] { return early.tree()->GetChildrenCount(early.tree()->root(), false) == persons; }));
    early.DestroyWindow();
}

TEST_F(PersonList, TreeModeSortsTheRootAndOpensPersonsToFamiliesAndFamiliesToChildren) {
    ASSERT_EQ(dialog_->set_Objects(tree_.Get(), nullptr), S_OK);
    ASSERT_TRUE(filled());
    logs_[0]->heard.clear();
    ASSERT_EQ(dialog_->set_Mode(1), S_OK);
    ASSERT_TRUE(filled());
    std::vector<IUnknown*> shown = roots();
    ASSERT_EQ(static_cast<LONG>(shown.size()), person_Count(tree_.Get()));
    ComPtr<ISortOrder> order;
    ASSERT_EQ(dialog_->get_Comparer(&order), S_OK);
    for (size_t i = 1; i < shown.size(); ++i) {
        ComPtr<IPerson> a, b;
        LONG result = 0;
        ASSERT_EQ(shown[i - 1]->QueryInterface(IID_PPV_ARGS(&a)), S_OK);
        ASSERT_EQ(shown[i]->QueryInterface(IID_PPV_ARGS(&b)), S_OK);
        order->order_Persons(a.Get(), b.Get(), &result);
        ASSERT_LE(result, 0) << "root " << i;
    }
    // The first person with a family opens to its families, a family to its children.
    wxTreeItemIdValue cookie;
    wxTreeItemId person = tree()->GetFirstChild(tree()->root(), cookie);
    while (person.IsOk() && !tree()->ItemHasChildren(person))
        person = tree()->GetNextChild(tree()->root(), cookie);
    ASSERT_TRUE(person.IsOk());
    tree()->Expand(person);
    ASSERT_GT(tree()->GetChildrenCount(person, false), 0u);
    wxTreeItemId family = tree()->GetFirstChild(person, cookie);
    ComPtr<IFamily> asFamily;
    ASSERT_EQ(tree()->object_Of(family)->QueryInterface(IID_PPV_ARGS(&asFamily)), S_OK);
    // A family item shows the partner of the person above it.
    ComPtr<IPerson> partner, above;
    ASSERT_EQ(tree()->object_Of(person)->QueryInterface(IID_PPV_ARGS(&above)), S_OK);
    if (SUCCEEDED(asFamily->get_Partner(above.Get(), &partner)) && partner) {
        EXPECT_EQ(tree()->GetItemText(family), ui::to_Wx(stringable_Text(partner.Get())));
    }
    if (tree()->ItemHasChildren(family)) {
        tree()->Expand(family);
        EXPECT_GT(tree()->GetChildrenCount(family, false), 0u);
    }
    ui::testing::pump();
    ui::testing::screenshot(frame_, "person_list_tree_8868");

    // Filled again: opened levels kept in step, nothing rebuilt.
    const size_t items = tree()->GetCount();
    logs_[0]->heard.clear();
    ASSERT_EQ(dialog_->refresh_View(), S_OK);
    ASSERT_TRUE(filled());
    EXPECT_EQ(tree()->GetCount(), items);
    EXPECT_TRUE(tree()->IsExpanded(person));
    EXPECT_EQ(roots(), shown);

    // The first sort keeps the initial direction (ascending dates); the next, by index, turns it.
    for (UINT command : {CPersonListDlg::kSortByDate, CPersonListDlg::kSortById}) {
        logs_[0]->heard.clear();
        ASSERT_TRUE(dialog_->commands().execute(command));
        ASSERT_TRUE(filled());
    }
    shown = roots();
    for (size_t i = 1; i < shown.size(); ++i)
        ASSERT_GT(person_Id(shown[i - 1]), person_Id(shown[i])) << "root " << i;
    ui::CmdUI byId{CPersonListDlg::kSortById}, byDate{CPersonListDlg::kSortByDate};
    dialog_->commands().update(byId.id, byId);
    dialog_->commands().update(byDate.id, byDate);
    EXPECT_EQ(byId.check, 1);
    EXPECT_EQ(byDate.check, 0);
}

// Rows get their texts from the tree when they are drawn or asked for, and their weight from the mode:
// flat rows are normal, tree mode's persons bold and its families normal.
TEST_F(PersonList, RowsGetTheirTextWhenShownAndTheirWeightFromTheMode) {
    ASSERT_EQ(dialog_->set_Objects(tree_.Get(), nullptr), S_OK);
    ASSERT_TRUE(filled());
    const auto own_Text = [&](const wxTreeItemId& row) { return tree()->wxTreeCtrl::GetItemText(row); };
    const auto text_Of = [&](const wxTreeItemId& row) {
        return ui::to_Wx(stringable_Text(tree()->object_Of(row)));
    };
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = tree()->GetFirstChild(tree()->root(), cookie);
    const wxTreeItemId last = tree()->GetLastChild(tree()->root());
    ASSERT_TRUE(first.IsOk() && last.IsOk() && first != last);
    tree()->Refresh();
    tree()->Update();
    ASSERT_TRUE(ui::testing::pump_Until([&] { return !own_Text(first).empty(); }));
    EXPECT_EQ(own_Text(first), text_Of(first));
    // Far below the window the row holds no text yet, but answers it.
    EXPECT_TRUE(own_Text(last).empty());
    EXPECT_EQ(tree()->GetItemText(last), text_Of(last));
    wxRect place;
    ASSERT_TRUE(tree()->GetBoundingRect(last, place, true));
    EXPECT_EQ(own_Text(last), text_Of(last));
    EXPECT_GT(place.width, 16);
    EXPECT_FALSE(tree()->is_BoldRow(first));

    logs_[0]->heard.clear();
    ASSERT_EQ(dialog_->set_Mode(1), S_OK);
    ASSERT_TRUE(filled());
    wxTreeItemId person = tree()->GetFirstChild(tree()->root(), cookie);
    while (person.IsOk() && !tree()->ItemHasChildren(person))
        person = tree()->GetNextChild(tree()->root(), cookie);
    ASSERT_TRUE(person.IsOk());
    EXPECT_TRUE(tree()->is_BoldRow(person));
    tree()->Expand(person);
    const wxTreeItemId family = tree()->GetFirstChild(person, cookie);
    ASSERT_TRUE(family.IsOk());
    EXPECT_FALSE(tree()->is_BoldRow(family));
    if (tree()->ItemHasChildren(family)) {
        tree()->Expand(family);
        EXPECT_TRUE(tree()->is_BoldRow(tree()->GetFirstChild(family, cookie)));
    }
    // Back in flat mode the root is normal again; what was opened below keeps its weight.
    logs_[0]->heard.clear();
    ASSERT_EQ(dialog_->set_Mode(0), S_OK);
    ASSERT_TRUE(filled());
    EXPECT_FALSE(tree()->is_BoldRow(tree()->GetFirstChild(tree()->root(), cookie)));
    if (tree()->contains(family)) {
        EXPECT_FALSE(tree()->is_BoldRow(family));
    }
}

// The rows at the window's top are found wherever the list stands: at its end, and among the children of
// an open row scrolled to the top; rows scrolled past without being drawn stay without a text of their own.
TEST_F(PersonList, ScrolledRowsGetTheirTextWhereverTheListStands) {
    ASSERT_EQ(dialog_->set_Objects(tree_.Get(), nullptr), S_OK);
    ASSERT_TRUE(filled());
    const auto own_Text = [&](const wxTreeItemId& row) { return tree()->wxTreeCtrl::GetItemText(row); };
    const auto shown_At = [&](const wxTreeItemId& row) {
        tree()->Refresh();
        tree()->Update();
        return ui::testing::pump_Until([&] { return !own_Text(row).empty(); });
    };
    const std::vector<wxTreeItemId> rows = root_Rows();
    ASSERT_GT(rows.size(), 40u);
    const wxTreeItemId middle = rows[rows.size() / 2];
    tree()->EnsureVisible(rows.back());
    EXPECT_TRUE(shown_At(rows.back())) << "the last row got no text at the end of the list";
    EXPECT_TRUE(own_Text(middle).empty()) << "a row never drawn got its text";

    ASSERT_EQ(dialog_->set_Mode(1), S_OK);
    ASSERT_TRUE(filled());
    wxTreeItemId person = tree()->GetLastChild(tree()->root());
    while (person.IsOk() && !tree()->ItemHasChildren(person))
        person = tree()->GetPrevSibling(person);
    ASSERT_TRUE(person.IsOk());
    tree()->Expand(person);
    const wxTreeItemId family = tree()->GetLastChild(person);
    ASSERT_TRUE(family.IsOk());
    tree()->ScrollTo(family);
    EXPECT_TRUE(shown_At(family)) << "an open row's child at the top got no text";
}

// A row that gets its text as it shows asks to be drawn again, within the draw that shows it: that draw
// covers it, so a jump draws the list once (each draw of a long list visits every row).
TEST_F(PersonList, AJumpDrawsTheListOnce) {
    ASSERT_EQ(dialog_->set_Objects(tree_.Get(), nullptr), S_OK);
    ASSERT_TRUE(filled());
    const std::vector<wxTreeItemId> rows = root_Rows();
    ASSERT_GT(rows.size(), 40u);
    int draws = 0;
    tree()->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++draws;
        event.Skip();
    });
    // To the end, then back to rows in the middle, none of them drawn before.
    for (const wxTreeItemId& row : {rows.back(), rows[rows.size() / 2]}) {
        tree()->ScrollTo(row);
        ASSERT_TRUE(ui::testing::pump_Until([&] { return !tree()->wxTreeCtrl::GetItemText(row).empty(); }));
        const int shown = draws;
        EXPECT_GE(shown, 1);
        // Whatever waits to be drawn is drawn now.
        tree()->Update();
        EXPECT_EQ(draws, shown);
        draws = 0;
    }
}

// The tree mode's fill text, the list's count and the core's sort line, in the language the user chose:
// nothing of it stays German in English or French.
TEST_F(PersonList, TheFillTextFollowsTheLanguage) {
    IBabel* language = dlgx_App().context()->get_Language();
    ASSERT_NE(language, nullptr);
    // The tree mode's text names the sort order.
    ASSERT_EQ(dialog_->set_Mode(1), S_OK);
    const struct {
        int index;
        const char* sorted;
    } cases[] = {{1, "Sorted by: Date,ascending"},
                 {2, "Trié par: Date,croissant"},
                 {0, "Sortiert nach: Datum,aufsteigend"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(language->set_Language(c.index)) << c.index;
        logs_[0]->heard.clear();
        ASSERT_EQ(dialog_->set_Objects(tree_.Get(), nullptr), S_OK);
        ASSERT_TRUE(filled());
        const std::string text = label(CPersonListDlg::kProgress);
        EXPECT_NE(text.find(c.sorted), std::string::npos) << text;
        if (c.index != 0) {
            for (const char* german : {"Sortiert", "aufsteigend", "Einträge"})
                EXPECT_EQ(text.find(german), std::string::npos) << text;
        }
    }
}

TEST_F(PersonList, AStoppedFillKeepsWhatItMadeClearsItsTextAndIsCanceled) {
    ASSERT_EQ(dialog_->set_Mode(1), S_OK);
    ASSERT_EQ(dialog_->set_Objects(tree_.Get(), nullptr), S_OK);
    // The worker waits for the UI thread, which is still here: the stop comes first.
    EXPECT_TRUE(dialog_->is_Busy());
    EXPECT_EQ(dialog_->cancel_Fill(), S_OK);
    EXPECT_TRUE(ui::testing::pump_Until([&] { return !dialog_->is_Busy(); }));
    ui::testing::pump();
    EXPECT_TRUE(logs_[0]->heard.empty());
    EXPECT_LT(static_cast<LONG>(roots().size()), person_Count(tree_.Get()));
    EXPECT_EQ(label(CPersonListDlg::kProgress), "");
    EXPECT_FALSE(tree()->IsFrozen());
}

// Orders persons by id and counts its comparisons, from any thread.
class CountingOrder final : public com::ComObject<ISortOrder> {
public:
    HRESULT get_Key(LONG* key) override {
        *key = 0;
        return S_OK;
    }
    HRESULT order_Families(IFamily*, IFamily*, LONG* result) override {
        *result = 0;
        return S_OK;
    }
    HRESULT order_Persons(IPerson* a, IPerson* b, LONG* result) override {
        ++compared;
        *result = person_Id(b) - person_Id(a);
        return S_OK;
    }
    std::atomic<int> compared{0};
};

// A new document's window is shown while its list fills: the fill reads and sorts the persons of an empty
// level before it needs the UI thread, and the rows come in the fill's order.
TEST_F(PersonList, AFillOfAnEmptyLevelSortsWhileTheUiThreadIsBusy) {
    ComPtr<IPersonManager> all;
    ASSERT_EQ(tree_.As(&all), S_OK);
    ComPtr<tavdlgx::IPersonTreeFill> fill;
    ASSERT_EQ(tavdlgx::CPersonTreeFillTask::make_RootFill(&fill, all.Get(), ui::hwnd_Of(tree()), nullptr),
              S_OK);
    const auto order = com::make_object<CountingOrder>();
    ASSERT_EQ(fill->set_Comparer(static_cast<ISortOrder*>(order.Get())), S_OK);
    ComPtr<tavdlgx::ITask> task;
    ASSERT_EQ(fill.As(&task), S_OK);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        task->execute(nullptr);
        done = true;
    });
    // This thread handles no UI work meanwhile.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (order->compared == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GT(order->compared.load(), 0);
    EXPECT_TRUE(ui::testing::pump_Until([&] { return done.load(); }));
    worker.join();
    const std::vector<IUnknown*> shown = roots();
    ASSERT_EQ(static_cast<LONG>(shown.size()), person_Count(tree_.Get()));
    for (size_t i = 1; i < shown.size(); ++i)
        ASSERT_GT(person_Id(shown[i - 1]), person_Id(shown[i])) << "root " << i;
    // Each row shows its person's image, which the fill found, and opens when the person has families.
    wxTreeItemIdValue rows;
    for (wxTreeItemId row = tree()->GetFirstChild(tree()->root(), rows); row.IsOk();
         row = tree()->GetNextChild(tree()->root(), rows)) {
        ComPtr<IPerson> person;
        ASSERT_EQ(tree()->object_Of(row)->QueryInterface(IID_PPV_ARGS(&person)), S_OK);
        ASSERT_EQ(tree()->GetItemImage(row), tavdlgx::person_Image(person.Get())) << person_Id(person.Get());
        ASSERT_EQ(tree()->ItemHasChildren(row), person->has_Families() == S_OK) << person_Id(person.Get());
    }
    EXPECT_FALSE(tree()->IsFrozen());
}

// A person chosen deep in the tree (a search hit) is scrolled into view across as well as down: in a narrow
// list its row is not cut off at the right edge.
TEST_F(PersonList, APersonChosenDeepInTheTreeIsShownAcross) {
    ASSERT_EQ(dialog_->set_Objects(tree_.Get(), nullptr), S_OK);
    ASSERT_TRUE(filled());
    ASSERT_EQ(dialog_->set_Mode(1), S_OK);
    ASSERT_TRUE(filled());
    // A grandchild: person > family > child > family > child.
    const auto first_Opened = [&](const wxTreeItemId& parent) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree()->GetFirstChild(parent, cookie); item.IsOk();
             item = tree()->GetNextChild(parent, cookie))
            if (tree()->ItemHasChildren(item)) {
                tree()->Expand(item);
                if (tree()->GetChildrenCount(item, false) > 0) return item;
            }
        return wxTreeItemId();
    };
    wxTreeItemId grandchild;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId root = tree()->GetFirstChild(tree()->root(), cookie); root.IsOk() && !grandchild.IsOk();
         root = tree()->GetNextChild(tree()->root(), cookie)) {
        if (!tree()->ItemHasChildren(root)) continue;
        tree()->Expand(root);
        wxTreeItemId family = first_Opened(root);
        wxTreeItemId child = family.IsOk() ? first_Opened(family) : wxTreeItemId();
        wxTreeItemId childFamily = child.IsOk() ? first_Opened(child) : wxTreeItemId();
        if (childFamily.IsOk()) grandchild = tree()->GetFirstChild(childFamily, cookie);
    }
    ASSERT_TRUE(grandchild.IsOk());
    ComPtr<IPerson> person;
    ASSERT_EQ(tree()->object_Of(grandchild)->QueryInterface(IID_PPV_ARGS(&person)), S_OK);
    tree()->CollapseAll();
    dialog_->wx()->SetSize(wxSize(150, 300));
    ui::testing::pump();
    tree()->Scroll(0, 0);
    ComPtr<ISelectionTarget> select;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&select)), S_OK);
    ASSERT_EQ(select->set_Selected(person.Get()), S_OK);
    // The toolkit lays the list out and scrolls it when its loop comes round: on a busy machine that takes
    // more than one pass.
    wxRect row;
    int width = 0;
    for (int pass = 0; pass < 100; ++pass) {
        ui::testing::pump();
        ASSERT_TRUE(tree()->GetBoundingRect(tree()->GetSelection(), row, true));
        width = tree()->GetClientSize().GetWidth();
        if (row.GetLeft() >= 0 && (row.GetRight() < width || row.GetLeft() < 30)) break;
        wxMilliSleep(20);
    }
    EXPECT_GE(row.GetLeft(), 0);
    EXPECT_TRUE(row.GetRight() < width || row.GetLeft() < 30)
        << "the row " << row.GetLeft() << ".." << row.GetRight() << " in a list " << width << " wide";
}

TEST_F(PersonList, SelectsByIdRowAndPersonAndTellsTheListenersUntilOneFails) {
    ASSERT_EQ(dialog_->set_Objects(tree_.Get(), nullptr), S_OK);
    ASSERT_TRUE(filled());
    const std::vector<IUnknown*> shown = roots();
    ComPtr<ISelectionTarget> select;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&select)), S_OK);
    struct Case {
        LONG id;
        LONG selected;  // the selected person's id after
    };
    for (const Case& c : {Case{7, 7}, Case{0, person_Id(shown[0])}, Case{-2, person_Id(shown[2])},
                          Case{99999, person_Id(shown[2])}}) {
        EXPECT_EQ(select->set_SelectedId(c.id), S_OK);
        EXPECT_EQ(selected_Id(), c.selected) << c.id;
    }
    ComPtr<IPerson> person;
    ASSERT_EQ(shown[10]->QueryInterface(IID_PPV_ARGS(&person)), S_OK);
    logs_[0]->heard.clear();
    logs_[1]->heard.clear();
    EXPECT_EQ(select->set_Selected(person.Get()), S_OK);
    EXPECT_EQ(selected_Id(), person_Id(shown[10]));
    const std::string selected = "selected " + std::to_string(person_Id(shown[10])) + " in list";
    EXPECT_EQ(logs_[1]->heard, std::vector<std::string>{selected});

    // A drop on the tree goes to the listeners.
    ComPtr<IFileDropHost> drops;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&drops)), S_OK);
    ComPtr<IDataObject> data;
    ASSERT_EQ(create_PersonData(PersonClip{GetCurrentProcessId(), tree_Token(tree_.Get()), 7}, &data), S_OK);
    DWORD effect = DROPEFFECT_COPY;
    EXPECT_EQ(drops->drop(data.Get(), 0, POINTL{0, 0}, &effect), S_OK);
    EXPECT_EQ(logs_[1]->heard.back(), "dropped");

    // A failing listener ends the walk: the second hears nothing, and a refused menu is not shown.
    logs_[0]->refuse = "menu";
    logs_[1]->heard.clear();
    EXPECT_EQ(dialog_->show_Menu(POINT{30, 30}), E_FAIL);
    EXPECT_TRUE(logs_[1]->heard.empty());
    logs_[0]->refuse = "activated";
    ui::testing::pump();
    wxTreeEvent activate(wxEVT_TREE_ITEM_ACTIVATED, tree(), tree()->GetSelection());
    tree()->GetEventHandler()->ProcessEvent(activate);
    EXPECT_EQ(logs_[0]->heard.back(), "activated " + std::to_string(person_Id(shown[10])));
    EXPECT_TRUE(logs_[1]->heard.empty());
}

// A person dragged out of the tree: dropped on another item of the tree it reaches the listeners as a drop
// (linked: no keys held); taken by another program as a move, the listeners hear that the person moved.
TEST_F(PersonList, PersonDraggedOutIsDroppedOrMoved) {
    ASSERT_EQ(dialog_->set_Objects(tree_.Get(), nullptr), S_OK);
    ASSERT_TRUE(filled());
    // The dialog takes the drops over its tree.
    wxWindow* drops = dialog_->wx();
    ASSERT_TRUE(ui::testing::pump_Until([&] { return drops->GetDropTarget() != nullptr; }));
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = tree()->GetFirstChild(tree()->root(), cookie);
    const wxTreeItemId second = tree()->GetNextChild(tree()->root(), cookie);
    wxRect target;
    ASSERT_TRUE(tree()->GetBoundingRect(second, target, true));
    const wxPoint at = tree()->ClientToScreen(target.GetPosition() + wxPoint(4, target.height / 2));
    const auto drag = [&](ui::DragRunner runner) {
        const ui::DragRunner previous = ui::set_DragRunner(std::move(runner));
        logs_[1]->heard.clear();
        wxTreeEvent begin(wxEVT_TREE_BEGIN_DRAG, tree(), first);
        tree()->GetEventHandler()->ProcessEvent(begin);
        ui::set_DragRunner(previous);
        return logs_[1]->heard;
    };
    EXPECT_EQ(drag(ui::testing::drop_At(drops, at)), std::vector<std::string>{"dropped"});
    EXPECT_EQ(drag([](wxDataObject&, int, IDropSource*) { return wxDragMove; }),
              std::vector<std::string>{"moved"});
}

// The list's menu carries the person editing commands as a popup of its own; a command chosen there runs on
// the list's edit manager with the list's selection: "Neues &Kind" on a family item asks the child question.
TEST_F(PersonList, EditCommandsOfTheMenuRunTheEditManagerOnTheSelection) {
    ASSERT_EQ(dialog_->set_Objects(tree_.Get(), nullptr), S_OK);
    ASSERT_TRUE(filled());
    wxTreeItemId family;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId root = tree()->GetFirstChild(tree()->root(), cookie); root.IsOk() && !family.IsOk();
         root = tree()->GetNextChild(tree()->root(), cookie)) {
        tree()->Expand(root);
        wxTreeItemIdValue inner;
        family = tree()->GetFirstChild(root, inner);
    }
    ASSERT_TRUE(family.IsOk());
    tree()->SelectItem(family);
    std::vector<UINT> editIds;
    int asked = 0;
    {
        ui::testing::ExpectModal<> question([&](wxDialog&) {
            ++asked;
            return IDNO;
        });
        ui::testing::ExpectPopup pick([&](wxMenu& menu) {
            wxMenuItem* last = menu.FindItemByPosition(menu.GetMenuItemCount() - 1);
            if (last && last->IsSubMenu())
                for (wxMenuItem* item : last->GetSubMenu()->GetMenuItems())
                    editIds.push_back(static_cast<UINT>(item->GetId()));
            return 16421u;
        });
        EXPECT_EQ(dialog_->show_Menu(POINT{30, 30}), S_OK);
        ui::testing::pump();
    }
    EXPECT_EQ(editIds, (std::vector<UINT>{16427, 16413, 16426, 16431, 16422, 16421, 16408}));
    EXPECT_EQ(asked, 1);
    ComPtr<IFamily> selected;
    EXPECT_EQ(dialog_->get_Selected(IID_PPV_ARGS(&selected)), S_OK);
    EXPECT_NE(selected, nullptr);
}

TEST_F(PersonList, ASmallerListReplacesTheShownOneAndKeepsItsSelectedPerson) {
    ASSERT_EQ(dialog_->set_Objects(tree_.Get(), nullptr), S_OK);
    ASSERT_TRUE(filled());
    ASSERT_EQ(dialog_->select_Id(1), S_OK);
    // Person 1 opened to its families.
    const wxTreeItemId first = tree()->GetSelection();
    tree()->Expand(first);
    ASSERT_GT(tree()->GetChildrenCount(first, false), 0u);
    // The persons without children, a set of the tree.
    ComPtr<IUnknown> set;
    ASSERT_EQ(tree_->get_PersonSet(7, nullptr, &set), S_OK);
    const LONG count = person_Count(set.Get());
    ASSERT_GT(count, 1);
    ASSERT_LT(count, person_Count(tree_.Get()));
    logs_[0]->heard.clear();
    ASSERT_EQ(dialog_->set_Objects(set.Get(), tree_.Get()), S_OK);
    ASSERT_TRUE(filled());
    const std::vector<IUnknown*> shown = roots();
    EXPECT_EQ(static_cast<LONG>(shown.size()), count);
    const bool listed = std::find_if(shown.begin(), shown.end(),
                                     [](IUnknown* p) { return person_Id(p) == 1; }) != shown.end();
    // The selected person stays selected when the new list has it; else its row is selected again.
    EXPECT_EQ(selected_Id(), listed ? 1 : person_Id(shown[0]));
    // A reused item that shows another person now shows nothing of the one before below it.
    ASSERT_NE(person_Id(tree()->object_Of(first)), 1);
    EXPECT_EQ(tree()->GetChildrenCount(first, false), 0u);
    // An object without persons: everything off, nothing shown.
    EXPECT_EQ(dialog_->set_Objects(nullptr, nullptr), E_INVALIDARG);
    EXPECT_TRUE(roots().empty());
    EXPECT_FALSE(tree()->IsEnabled());
}

// Tree mode over one family's children, then over another's that shares none of them: the rows are the
// second family's children, the first ones' rows gone in one step.
TEST_F(PersonList, TreeModeOverAListWithNoneOfTheShownPersonsListsOnlyTheNewOnes) {
    // Two families of the file with children, none of them shared.
    std::vector<ComPtr<IFamily>> families;
    std::set<LONG> children[2];
    ComPtr<IObjectCollection> persons;
    ComPtr<IPersonManager> all;
    ASSERT_EQ(tree_.As(&all), S_OK);
    ASSERT_EQ(all->get_Persons(&persons), S_OK);
    for (com::CursorOf<IObjectCollection> cursor(persons.Get()); !cursor.at_End() && families.size() < 2;
         cursor.advance()) {
        ComPtr<IPerson> person;
        ComPtr<IItemCollection> own;
        if (!cursor.get() || FAILED(cursor.get()->QueryInterface(IID_PPV_ARGS(&person))) ||
            FAILED(person->get_Families(&own)) || !own)
            continue;
        for (com::CursorOf<IItemCollection> family(own.Get()); !family.at_End() && families.size() < 2;
             family.advance()) {
            ComPtr<IFamily> found;
            ComPtr<IObjectCollection> kids;
            if (!family.get() || FAILED(family.get()->QueryInterface(IID_PPV_ARGS(&found))) ||
                FAILED(found->get_Children(&kids)) || !kids)
                continue;
            std::set<LONG> ids;
            for (com::CursorOf<IObjectCollection> kid(kids.Get()); !kid.at_End(); kid.advance())
                ids.insert(person_Id(kid.get()));
            const bool shared = !families.empty() && std::any_of(ids.begin(), ids.end(), [&](LONG id) {
                return children[0].count(id) != 0;
            });
            if (ids.empty() || shared) continue;
            children[families.size()] = ids;
            families.push_back(found);
        }
    }
    ASSERT_EQ(families.size(), 2u);
    ASSERT_EQ(dialog_->set_Mode(1), S_OK);
    for (int i = 0; i < 2; ++i) {
        logs_[0]->heard.clear();
        ASSERT_EQ(dialog_->set_Objects(families[i].Get(), tree_.Get()), S_OK);
        ASSERT_TRUE(filled());
        std::set<LONG> shown;
        for (IUnknown* row : roots())
            shown.insert(person_Id(row));
        EXPECT_EQ(shown, children[i]) << "family " << i;
        EXPECT_EQ(roots().size(), children[i].size());
    }
}

// An event that holds data or not.
class Event final : public com::ComObject<IEvent2> {
public:
    explicit Event(bool empty) : empty_(empty) {}
    HRESULT is_Empty() override { return empty_ ? S_OK : S_FALSE; }
    HRESULT is_Unknown() override { return E_NOTIMPL; }
    HRESULT has_Image() override { return E_NOTIMPL; }
    HRESULT has_Note() override { return E_NOTIMPL; }
    HRESULT get_Text(const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_Type(IEventType**) override { return E_NOTIMPL; }
    HRESULT get_Type(const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_Date(IDate**) override { return E_NOTIMPL; }
    HRESULT get_Place(IFeature**, IFeatureList**) override { return E_NOTIMPL; }
    HRESULT get_Images(IImageManager**) override { return E_NOTIMPL; }
    HRESULT get_Note(INote**) override { return E_NOTIMPL; }
    HRESULT get_Sources(ISourceable**) override { return E_NOTIMPL; }
    HRESULT get_Cause(IFeature**, IFeatureList**) override { return E_NOTIMPL; }
    HRESULT set_Cause(const char16_t*) override { return E_NOTIMPL; }
    HRESULT set_Place(const char16_t*) override { return E_NOTIMPL; }

private:
    bool empty_;
};

// A family whose events are given as "DIV MARR-" (a trailing '-': the event exists but is empty).
class Family final : public tavtest::CFamilyStub<> {
public:
    explicit Family(std::u16string events) : events_(std::move(events)) {}
    HRESULT get_Event(const char16_t* tag, IUnknown** out) override {
        *out = nullptr;
        const std::u16string wanted(tag);
        const size_t at = events_.find(wanted);
        if (at == std::u16string::npos) return E_FAIL;
        const bool empty = at + wanted.size() < events_.size() && events_[at + wanted.size()] == u'-';
        *out = static_cast<IEvent2*>(com::make_object<Event>(empty).Detach());
        return S_OK;
    }

private:
    std::u16string events_;
};

class Person final : public tavtest::CPersonStub<> {
public:
    explicit Person(LONG sex) : sex_(sex) {}
    HRESULT get_Sex(LONG* sex) override {
        *sex = sex_;
        return S_OK;
    }

private:
    LONG sex_;
};

TEST(PersonTreeImages, SexAndTheFirstFamilyEventWithDataChooseTheImage) {
    struct Case {
        const char16_t* events;
        LONG partnerSex;
        int image;
    };
    const Case cases[] = {
        {u"DIV MARR ENGA", 1, 32}, {u"DIV- MARR ENGA", 2, 4}, {u"MARR- ENGA", 1, 24},
        {u"ENGA", 0, 15},          {u"MARR", 0, 13},          {u"", 2, 26},
        {u"DIV-", 1, 28},
    };
    for (const Case& c : cases) {
        auto family = com::make_object<Family>(c.events);
        auto partner = com::make_object<Person>(c.partnerSex);
        EXPECT_EQ(tavdlgx::family_Image(family.Get(), partner.Get()), c.image) << text::to_Utf8(c.events);
    }
    for (const auto& [sex, image] : {std::pair{1, 2}, std::pair{2, 0}, std::pair{0, 13}, std::pair{7, 13}})
        EXPECT_EQ(tavdlgx::person_Image(com::make_object<Person>(sex).Get()), image) << sex;
}

TEST(PersonFillTexts, CountAndTimeChooseTheText) {
    ASSERT_TRUE(dlgx_App().enter());
    struct Case {
        long milliseconds, count;
        const char16_t* name;
        std::u16string expected;
    };
    const std::u16string five = format_String(4354, 5);
    const Case cases[] = {
        {50, 5, nullptr, five},
        {99, 1, nullptr, format_String(4353, 1)},
        {250, 5, nullptr, format_String(4356, 5, 250)},
        {100, 1, nullptr, format_String(4355, 1, 100)},
        {50, 5, u"Nach Datum", five + u"; Nach Datum"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tavdlgx::format_FillCount(c.milliseconds, c.count, c.name), c.expected)
            << c.milliseconds << " " << c.count;
}

}  // namespace
