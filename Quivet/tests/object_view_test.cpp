// The document's views on kennedy.ged in a notebook frame: the person view (kind 10's person tree), the
// command states from the selection and the busy frame, new views, updates from other views, printing through
// the print loop and the dialog's own printing, the preview, and the file-encoding save.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "Quivet/RegisteredMessages.h"
#include "Quivet/app/QuivetModule.h"
#include "Quivet/document/CQuivetDoc.h"
#include "Quivet/document/CQuivetDocManager.h"
#include "Quivet/tests/program_fixture.h"
#include "Quivet/tests/view_frame.h"
#include "Quivet/views/CFileEncodingDialog.h"
#include "Quivet/views/ViewClasses.h"
#include "TavCore/printing/IPrintable.h"
#include "TavCore/tests/mail_fixtures.h"
#include "TavDlgX/dialogs/MessageBox.h"
#include "TavDlgX/edit/CEditImpl.h"
#include "TavDlgX/edit/PersonData.h"
#include "appcontext/CAppContext.h"
#include "model/IEditDialog.h"
#include "model/IFamily.h"
#include "model/IFamilyTree.h"
#include "model/IFileDropHost.h"
#include "model/IFileEncoding.h"
#include "model/IGraphObject.h"
#include "model/IGraphTree.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "model/IPersonListEvents.h"
#include "platform/com/ComObject.h"
#include "platform/com/DataSource.h"
#include "platform/com/connection.h"
#include "platform/gdi/printers.h"
#include "platform/log/tests/capture.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dragdrop/DragSource.h"
#include "platform/ui/print/PreviewFrame.h"
#include "platform/ui/print/PrintDialog.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "platform/ui/widgets/WebBrowser.h"
#include "platform/win/sync.h"

namespace {

namespace fs = std::filesystem;
using quivet::CObjectView;
using quivet::CQuivetDoc;
using ui::testing::ExpectModal;

const std::string kKennedy = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
constexpr int kPersonTree = 8352;

std::string command_Output(const std::string& command) {
    std::string out = tavtest::run_Shell(command);
    std::erase_if(out, [](char c) { return c == ' ' || c == '\n'; });
    return out;
}

// The persons of the tree's list of all persons (new_PersonList type 1), computed as the tree tells it.
LONG all_Persons(CQuivetDoc* document) {
    ComPtr<IFamilyTree> tree;
    ComPtr<IPersonManager> persons;
    ComPtr<IPersonListEvents> events;
    ComPtr<IObjectCollection> collection;
    LONG count = -1;
    if (SUCCEEDED(document->get_Tree(&tree)) && SUCCEEDED(tree->new_PersonList(1, nullptr, 1, &persons)) &&
        SUCCEEDED(persons.As(&events)) && SUCCEEDED(events->OnPersonListChanged(tree.Get())) &&
        SUCCEEDED(persons->get_Persons(&collection)))
        collection->get_Count(&count);
    return count;
}

// The connections a source holds for an interface.
int connections_Of(IUnknown* source, REFIID iid) {
    ComPtr<IConnectionPointContainer> container;
    ComPtr<IConnectionPoint> point;
    ComPtr<IEnumConnections> list;
    if (!source || FAILED(source->QueryInterface(IID_PPV_ARGS(&container))) ||
        FAILED(container->FindConnectionPoint(iid, &point)) || FAILED(point->EnumConnections(&list)))
        return -1;
    int count = 0;
    CONNECTDATA data{};
    ULONG fetched = 0;
    while (list->Next(1, &data, &fetched) == S_OK && fetched == 1) {
        if (data.pUnk) data.pUnk->Release();
        ++count;
    }
    return count;
}

// Dropped data that holds nothing the view can read.
class EmptyData final : public com::DataSource<> {
public:
    HRESULT GetData(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
};

// The first person of the tree without parents and without families of its own.
ComPtr<IPerson> lone_Person(IFamilyTree* tree) {
    for (LONG id = 1; id < 1000; ++id) {
        ComPtr<IPerson> person;
        ComPtr<IFamily> parents;
        if (SUCCEEDED(tree->find_Person(id, &person)) && person &&
            (FAILED(person->get_ParentFamily(&parents)) || !parents) && person->has_Families() != S_OK)
            return person;
    }
    return nullptr;
}

struct ChartUnderTest;

class Views : public tavtest::CapturedLogger {
protected:
    Views() : CapturedLogger("com.morav.qx.doc") {}
    static void SetUpTestSuite() {
        quivettest::ProgramContext::start();
        quivet::register_Messages();
    }
    static void TearDownTestSuite() { quivettest::ProgramContext::stop(); }
    void SetUp() override {
        CapturedLogger::SetUp();
        ui::reset_AppPrinter();
        manager_ = quivettest::make_Documents(CLASSINFO(quivet::CPersonView));
        frame_ = new quivet::testing::ViewFrame;
        frame_->page_View = [this](int index) { return view_At(index); };
        wxTheApp->SetTopWindow(frame_);
        frame_->Show();
        document_ =
            dynamic_cast<CQuivetDoc*>(manager_->CreateDocument(wxString::FromUTF8(kKennedy), wxDOC_SILENT));
        ui::testing::pump(std::chrono::milliseconds(100));
        if (document_) person_ = dynamic_cast<quivet::CPersonView*>(document_->GetFirstView());
    }
    void TearDown() override {
        // A test's edits (a deletion, a drop) are dropped without the quit question.
        for (wxDocument* document : manager_->GetDocumentsVector())
            document->Modify(false);
        manager_->Clear(true);
        frame_->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        ui::testing::pump(std::chrono::milliseconds(50));
        delete manager_;
        ui::reset_AppPrinter();
        CapturedLogger::TearDown();
    }
    CObjectView* view_At(int index) {
        if (!document_) return nullptr;
        wxWindow* page = frame_->view_Pages()->GetPage(static_cast<size_t>(index));
        for (wxView* view : document_->GetViewsVector())
            if (auto* object = dynamic_cast<CObjectView*>(view); object && object->page() == page)
                return object;
        return nullptr;
    }
    wxTreeCtrl* person_Tree() {
        return person_ ? dynamic_cast<wxTreeCtrl*>(person_->page()->FindWindow(ui::WxIds::to_Wx(kPersonTree)))
                       : nullptr;
    }
    // The person tree's root items once its fill on the worker has ended with `count` of them.
    bool roots_Filled(wxTreeCtrl* tree, size_t count) {
        return ui::testing::pump_Until(
            [&] { return tree->GetChildrenCount(tree->GetRootItem(), false) == count; });
    }
    // Selects the root item of the row.
    void select_Row(size_t row) {
        wxTreeCtrl* tree = person_Tree();
        wxTreeItemIdValue cookie;
        wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie);
        for (size_t i = 0; i < row && item.IsOk(); ++i)
            item = tree->GetNextChild(tree->GetRootItem(), cookie);
        tree->SelectItem(item);
    }
    bool enabled(CObjectView* view, UINT id) { return view->query_Command(id, true).enabled; }
    // A failure line of the method: its name, where it is, then "failed".
    bool logged_Failure(const std::string& method) {
        for (const auto& event : events())
            if (event.message.starts_with(method + " (") &&
                event.message.find(") failed") != std::string::npos)
                return true;
        return false;
    }
    // The chart view of the fourth root person, opened from the person view.
    ChartUnderTest open_Chart();
    // A statistics view of all persons, through the person view's command.
    CObjectView* open_Statistics() { return open_ByCommand(16526); }
    // A new view of all persons through the person view's command.
    CObjectView* open_ByCommand(UINT command) {
        const size_t before = frame_->view_Pages()->GetPageCount();
        person_->execute_Command(command);
        ui::testing::pump(std::chrono::milliseconds(100));
        if (frame_->view_Pages()->GetPageCount() != before + 1) return nullptr;
        return view_At(static_cast<int>(before));
    }

    quivet::CQuivetDocManager* manager_ = nullptr;
    quivet::testing::ViewFrame* frame_ = nullptr;
    CQuivetDoc* document_ = nullptr;
    quivet::CPersonView* person_ = nullptr;
    tavtest::TempFolder folder_;
};

TEST_F(Views, PersonViewListsThePersonsAndItsCommandsFollowTheSelection) {
    ASSERT_NE(person_, nullptr);
    wxTreeCtrl* tree = person_Tree();
    ASSERT_NE(tree, nullptr);
    const LONG persons = all_Persons(document_);
    EXPECT_GT(persons, 0);
    EXPECT_TRUE(roots_Filled(tree, static_cast<size_t>(persons)));
    EXPECT_TRUE(ui::testing::check_Layout(person_->page()));
    // Busy, message and dialog events of the dialog go to the frame; the view's tool bars are shown.
    EXPECT_EQ(frame_->connected.size(), 3u);
    EXPECT_FALSE(frame_->toolBars.empty());

    struct Case {
        UINT id;
        bool withoutPerson, withPerson;
    };
    const Case cases[] = {
        {16453, false, true}, {16457, false, true},                          // charts
        {16554, false, true}, {16557, false, true},                          // report views, modes 0 and 3
        {16558, true, true},  {16559, true, true},   {16560, true, true},    // modes 4 to 6
        {16522, false, true}, {16526, true, true},   {16583, true, true},    // statistics, pictures
        {16769, true, true},  {16403, false, false}, {16443, false, false},  // data check, range ends
        {16427, true, true},  {16413, false, true},  {16408, false, true},   // person editing
        {16421, false, true},  // a new child goes into the family of the person (the first row has one)
    };
    for (const Case& c : cases)
        EXPECT_EQ(enabled(person_, c.id), c.withoutPerson) << c.id;
    select_Row(0);
    for (const Case& c : cases)
        EXPECT_EQ(enabled(person_, c.id), c.withPerson) << c.id;
    ui::testing::pump();
    ui::testing::screenshot(frame_, "quivet_person_view");
}

// "Person löschen" on a person of the tree's first row asks with the person's name;
// No keeps the person, Yes deletes it from the tree.
TEST_F(Views, DeletingTheSelectedPersonAsksAndDeletesItFromTheTree) {
    ASSERT_NE(person_, nullptr);
    ASSERT_TRUE(roots_Filled(person_Tree(), static_cast<size_t>(all_Persons(document_))));
    select_Row(0);
    ComPtr<IPerson> person;
    ASSERT_EQ(person_->get_SelectedPerson(&person), S_OK);
    LONG id = 0;
    person->get_Id(&id);
    const std::u16string name = stringable_Text(person.Get());
    ComPtr<IFamilyTree> tree;
    ASSERT_EQ(document_->get_Tree(&tree), S_OK);
    for (int reply : {IDNO, IDYES}) {
        wxString shown;
        ExpectModal<ui::Dialog> box([&](ui::Dialog& dialog) {
            if (wxWindow* text = ui::testing::find_Control(dialog.wx(), msgbox::kTextId))
                shown = text->GetLabel();
            return reply;
        });
        person_->execute_Command(16408);
        EXPECT_NE(shown.Find(ui::to_Wx(name)), wxNOT_FOUND) << shown;
        ComPtr<IPerson> found;
        EXPECT_EQ(SUCCEEDED(tree->find_Person(id, &found)), reply == IDNO);
    }
}

TEST_F(Views, NewViewsOpenInPagesOfTheirOwn) {
    ASSERT_NE(person_, nullptr);
    CObjectView* stats = open_Statistics();
    ASSERT_NE(stats, nullptr);
    EXPECT_NE(dynamic_cast<quivet::CStatView*>(stats), nullptr);
    EXPECT_NE(stats->hosted(), nullptr);
    auto* selector = dynamic_cast<wxChoice*>(stats->page()->FindWindow(ui::WxIds::to_Wx(8690)));
    ASSERT_NE(selector, nullptr);
    EXPECT_GT(selector->GetCount(), 1u);
    ui::testing::pump(std::chrono::milliseconds(100));
    ui::testing::screenshot(frame_, "quivet_statistics_view");

    // A chart for the selected person: the chart dialog with the person's ancestors (layout 0).
    ASSERT_TRUE(roots_Filled(person_Tree(), static_cast<size_t>(all_Persons(document_))));
    select_Row(3);
    ComPtr<IPerson> selected;
    ASSERT_EQ(person_->get_SelectedPerson(&selected), S_OK);
    person_->execute_Command(16453);
    ASSERT_EQ(frame_->view_Pages()->GetPageCount(), 3u);
    CObjectView* chart = view_At(2);
    ASSERT_NE(dynamic_cast<quivet::CGraphView*>(chart), nullptr);
    ASSERT_NE(chart->hosted(), nullptr);
    ASSERT_NE(chart->page()->FindWindow(ui::WxIds::to_Wx(8441)), nullptr);
    ComPtr<IEditDialog> edit;
    ASSERT_EQ(chart->hosted()->QueryInterface(IID_PPV_ARGS(&edit)), S_OK);
    ComPtr<IGraphTree> graph;
    ASSERT_EQ(edit->get_Object(IID_PPV_ARGS(&graph)), S_OK);
    // The person's own box is in it.
    CanvasRect box{};
    EXPECT_EQ(graph->get_ObjectRect(selected.Get(), &box), S_OK);
    EXPECT_GT(box.width, 0);
    EXPECT_TRUE(ui::testing::check_Layout(chart->page()));
    ui::testing::pump(std::chrono::milliseconds(100));
    ui::testing::screenshot(frame_, "quivet_chart_view");
}

// "A&lle Personen" of the table menu: a table view whose grid has a row for each person of the tree.
TEST_F(Views, TheTableViewShowsAllPersons) {
    ASSERT_NE(person_, nullptr);
    const size_t before = frame_->view_Pages()->GetPageCount();
    person_->execute_Command(16516);
    ui::testing::pump(std::chrono::milliseconds(100));
    ASSERT_EQ(frame_->view_Pages()->GetPageCount(), before + 1);
    CObjectView* table = view_At(static_cast<int>(before));
    ASSERT_NE(dynamic_cast<quivet::CTableView*>(table), nullptr);
    ASSERT_NE(table->hosted(), nullptr);
    auto* grid = dynamic_cast<wxGrid*>(table->page()->FindWindow(ui::WxIds::to_Wx(8700)));
    ASSERT_NE(grid, nullptr);
    ComPtr<IFamilyTree> tree;
    ComPtr<IPersonManager> persons;
    ComPtr<IObjectCollection> collection;
    LONG count = -1;
    ASSERT_EQ(document_->get_Tree(&tree), S_OK);
    if (SUCCEEDED(tree.As(&persons)) && SUCCEEDED(persons->get_Persons(&collection)))
        collection->get_Count(&count);
    EXPECT_EQ(grid->GetNumberRows(), count);
    EXPECT_GT(grid->GetNumberCols(), 1);
    EXPECT_TRUE(grid->IsEnabled());
    EXPECT_TRUE(ui::testing::check_Layout(table->page()));
    ui::testing::screenshot(frame_, "quivet_table_view");
}

// The report view shows the first family sheet of all persons; the category view the surname index. (Their
// templates' layout is checked with the dialog library's tests.)
TEST_F(Views, ReportAndCategoryViewsShowTheirDialogs) {
    ASSERT_NE(person_, nullptr);
    // Without the browser engine, whose threads outlive the program's leak check: the pages are made and
    // counted all the same.
    struct NoBrowser {
        ui::WebBrowserFactory old =
            ui::set_WebBrowserFactory([](wxWindow*, int) { return std::unique_ptr<ui::WebBrowser>(); });
        ~NoBrowser() { ui::set_WebBrowserFactory(std::move(old)); }
    } noBrowser;
    CObjectView* report = open_ByCommand(16558);
    ASSERT_NE(report, nullptr);
    EXPECT_NE(dynamic_cast<quivet::CReportView*>(report), nullptr);
    ASSERT_NE(report->hosted(), nullptr);
    auto* kinds = dynamic_cast<wxChoice*>(report->page()->FindWindow(ui::WxIds::to_Wx(8501)));
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(kinds->GetCount(), 6u);
    auto* status = report->page()->FindWindow(ui::WxIds::to_Wx(8309));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->GetLabel().StartsWith("Seite 1 von ")) << status->GetLabel();
    ui::testing::pump(std::chrono::milliseconds(100));
    ui::testing::screenshot(frame_, "quivet_report_view");

    CObjectView* category = open_ByCommand(16548);
    ASSERT_NE(category, nullptr);
    EXPECT_NE(dynamic_cast<quivet::CCategoryView*>(category), nullptr);
    ASSERT_NE(category->hosted(), nullptr);
    auto* entries = dynamic_cast<wxTreeCtrl*>(category->page()->FindWindow(ui::WxIds::to_Wx(8715)));
    ASSERT_NE(entries, nullptr);
    EXPECT_GT(entries->GetChildrenCount(entries->GetRootItem(), false), 5u);
    ui::testing::pump(std::chrono::milliseconds(100));
    ui::testing::screenshot(frame_, "quivet_category_view");
}

// "A&uswahl" asks for the selection first; a selection that is not confirmed opens no view and leaves no
// list behind (the leak check at the end of the run sees one).
TEST_F(Views, AnUnconfirmedSelectionOpensNoView) {
    ASSERT_NE(person_, nullptr);
    const size_t before = frame_->view_Pages()->GetPageCount();
    ASSERT_TRUE(enabled(person_, 16527));
    // The dialog library's person selection of the new merged list, cancelled each time.
    int asked = 0;
    ExpectModal<wxDialog> cancel([&](wxDialog& dialog) {
        ++asked;
        EXPECT_NE(dialog.FindWindow(ui::WxIds::to_Wx(8464)), nullptr);
        return wxID_CANCEL;
    });
    person_->execute_Command(16527);
    ui::testing::pump(std::chrono::milliseconds(50));
    EXPECT_EQ(frame_->view_Pages()->GetPageCount(), before);
    EXPECT_TRUE(logged_Failure("CObjectView::new_View"));
    IPersonManager* persons = reinterpret_cast<IPersonManager*>(0x1);
    EXPECT_EQ(person_->get_PersonManager(5, nullptr, &persons), E_ABORT);
    EXPECT_EQ(persons, nullptr);
    EXPECT_EQ(asked, 2);
}

// The picture view's "&Vorfahren" shows the chart of the selected person's ancestors: the view's mode
// reaches the hosted chart pane.
TEST_F(Views, PictureViewShowsTheAncestorsOfTheSelectedPerson) {
    ASSERT_NE(person_, nullptr);
    ASSERT_TRUE(roots_Filled(person_Tree(), static_cast<size_t>(all_Persons(document_))));
    select_Row(3);
    ComPtr<IPerson> selected;
    ASSERT_EQ(person_->get_SelectedPerson(&selected), S_OK);
    person_->execute_Command(16578);
    ui::testing::pump(std::chrono::milliseconds(100));
    ASSERT_EQ(frame_->view_Pages()->GetPageCount(), 2u);
    CObjectView* picture = view_At(1);
    ASSERT_NE(dynamic_cast<quivet::CPictureView*>(picture), nullptr);
    ASSERT_NE(picture->hosted(), nullptr);
    ComPtr<IPersonManager> charted;
    ComPtr<IObjectCollection> persons;
    LONG count = 0;
    ASSERT_EQ(picture->hosted()->QueryInterface(IID_PPV_ARGS(&charted)), S_OK);
    ASSERT_EQ(charted->get_Persons(&persons), S_OK);
    ASSERT_EQ(persons->get_Count(&count), S_OK);
    bool shown = false;
    for (LONG i = 1; i <= count && !shown; ++i) {
        ComPtr<IUnknown> item;
        shown = SUCCEEDED(persons->get_Item(i, &item)) && com::is_SameObject(item.Get(), selected.Get());
    }
    EXPECT_TRUE(shown) << count;
    EXPECT_LT(count, all_Persons(document_));
    ui::testing::pump(std::chrono::milliseconds(200));
    EXPECT_TRUE(ui::testing::check_Layout(picture->page()));
    ui::testing::screenshot(frame_, "quivet_picture_view");
}

// "Personen anzeigen": the dialog library's person list dialog over the view's persons.
TEST_F(Views, ThePersonsCommandShowsThePersonListDialog) {
    ASSERT_NE(person_, nullptr);
    ASSERT_TRUE(enabled(person_, 16644));
    int shown = 0;
    ExpectModal<wxDialog> dialog([&](wxDialog& d) {
        ++shown;
        // The person list dialog: its persons page in control 8577.
        EXPECT_NE(d.FindWindow(ui::WxIds::to_Wx(8577)), nullptr);
        return wxID_CANCEL;
    });
    person_->execute_Command(16644);
    EXPECT_EQ(shown, 1);
}

TEST_F(Views, AnUpdateFromAnotherViewRebuildsThePersonList) {
    ASSERT_NE(person_, nullptr);
    CObjectView* stats = open_Statistics();
    ASSERT_NE(stats, nullptr);
    wxTreeCtrl* tree = person_Tree();
    const size_t persons = static_cast<size_t>(all_Persons(document_));
    ASSERT_TRUE(roots_Filled(tree, persons));
    tree->DeleteChildren(tree->GetRootItem());
    document_->UpdateAllViews(person_);
    ui::testing::pump(std::chrono::milliseconds(100));
    EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem(), false), 0u);
    document_->UpdateAllViews(stats);
    EXPECT_TRUE(roots_Filled(tree, persons));
}

TEST_F(Views, BusyFrameDisablesWhatTheDialogDecides) {
    ASSERT_NE(person_, nullptr);
    ASSERT_TRUE(roots_Filled(person_Tree(), static_cast<size_t>(all_Persons(document_))));
    select_Row(0);
    frame_->busy = true;
    BOOL on = TRUE, checked = TRUE;
    EXPECT_EQ(person_->OnCommandUI(57634, &on, &checked), S_OK);
    EXPECT_FALSE(on);
    EXPECT_FALSE(checked);
    for (UINT id : {57634u, 16453u, 16558u, 57607u, 16732u, 16743u})
        EXPECT_FALSE(enabled(person_, id)) << id;
    frame_->busy = false;
    EXPECT_TRUE(enabled(person_, 16558));
}

TEST_F(Views, AttachmentsOpenTheAttachmentsDialogOfTheList) {
    ASSERT_NE(person_, nullptr);
    ASSERT_TRUE(roots_Filled(person_Tree(), static_cast<size_t>(all_Persons(document_))));
    select_Row(0);
    ASSERT_TRUE(enabled(person_, 16684));
    int shown = 0;
    {
        ui::testing::ExpectModal<ui::Dialog> dialog([&](ui::Dialog& d) {
            ++shown;
            EXPECT_NE(d.GetDlgItem(8352), nullptr) << "the attachments pane's host";
            return IDCANCEL;
        });
        person_->commands().execute(16684);
    }
    EXPECT_EQ(shown, 1);
}

TEST_F(Views, AViewWithoutDialogHasNothingToOffer) {
    ASSERT_NE(document_, nullptr);
    auto* view = new CObjectView;
    view->SetDocument(document_);
    ASSERT_TRUE(view->OnCreate(document_, 0));
    view->initial_Update();
    EXPECT_EQ(view->hosted(), nullptr);
    for (UINT id : {16732u, 16644u, 16684u, 57634u})
        EXPECT_FALSE(enabled(view, id)) << id;
    EXPECT_EQ(view->set_Objects(nullptr, nullptr), E_NOINTERFACE);
    EXPECT_TRUE(logged_Failure("CObjectView::set_Object"));
    // Each print command logs its failure and does nothing else.
    for (UINT id : {57607u, 57609u, 57606u})
        view->commands().execute(id);
    EXPECT_TRUE(logged_Failure("CObjectView::OnFilePrint"));
    EXPECT_TRUE(logged_Failure("CObjectView::OnFilePrintPreview"));
    EXPECT_TRUE(logged_Failure("CObjectView::OnFilePrintSetup"));
    // Without a dialog the view answers WM_GETICON with nothing.
    EXPECT_EQ(view->get_HostedIcon(0), nullptr);
}

TEST_F(Views, ConnectionsAreMadeOnceAndUnreadableDropsAreRefused) {
    ASSERT_NE(person_, nullptr);
    ASSERT_NE(person_->hosted(), nullptr);
    EXPECT_EQ(connections_Of(person_->hosted(), IID_IDialogEvents), 1);
    person_->Advise();
    EXPECT_EQ(connections_Of(person_->hosted(), IID_IDialogEvents), 1);

    // Data the view cannot read is refused.
    auto empty = com::make_object<EmptyData>();
    EXPECT_TRUE(FAILED(person_->OnPersonDropped(empty.Get())));
}

// A person dropped on a family row of the hosted list reaches the view's edit manager as a drop on that
// family: after the child question (answered yes) the person is the family's child.
TEST_F(Views, APersonDroppedOnAFamilyRowBecomesItsChild) {
    ASSERT_NE(person_, nullptr);
    wxTreeCtrl* tree = person_Tree();
    ASSERT_TRUE(roots_Filled(tree, static_cast<size_t>(all_Persons(document_))));
    ComPtr<IFamilyTree> familyTree;
    ASSERT_EQ(document_->get_Tree(&familyTree), S_OK);
    ComPtr<IPerson> child = lone_Person(familyTree.Get());
    ASSERT_NE(child, nullptr);
    // The first root person with a family: its first child item is that family (a root opened while the
    // fill still runs stays empty, so each try opens it anew).
    wxTreeItemId family;
    ASSERT_TRUE(ui::testing::pump_Until([&] {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId root = tree->GetFirstChild(tree->GetRootItem(), cookie);
             root.IsOk() && !family.IsOk(); root = tree->GetNextChild(tree->GetRootItem(), cookie)) {
            tree->Collapse(root);
            tree->Expand(root);
            wxTreeItemIdValue inner;
            family = tree->GetFirstChild(root, inner);
        }
        return family.IsOk();
    }));
    tree->SelectItem(family);
    ComPtr<IFamily> target, parents;
    ASSERT_EQ(person_->get_SelectedFamily(&target), S_OK);
    ASSERT_NE(target, nullptr);
    tree->EnsureVisible(family);
    ui::testing::pump();
    wxRect row;
    ASSERT_TRUE(tree->GetBoundingRect(family, row, true));
    const wxPoint at = tree->ClientToScreen(row.GetPosition() + wxPoint(2, row.height / 2));

    LONG id = 0;
    child->get_Id(&id);
    ComPtr<IDataObject> data;
    ASSERT_EQ(create_PersonData(PersonClip{GetCurrentProcessId(), tree_Token(familyTree.Get()), id}, &data),
              S_OK);
    ComPtr<IFileDropHost> drops;
    ASSERT_EQ(person_->hosted()->QueryInterface(IID_PPV_ARGS(&drops)), S_OK);
    int asked = 0;
    ExpectModal<ui::Dialog> question([&](ui::Dialog&) {
        ++asked;
        return IDYES;
    });
    DWORD effect = DROPEFFECT_COPY;
    EXPECT_EQ(drops->drop(data.Get(), 0, POINTL{at.x, at.y}, &effect), S_OK);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(child->get_ParentFamily(&parents), S_OK);
    EXPECT_TRUE(com::is_SameObject(parents.Get(), target.Get()));
}

// Lets a drag go on until it is dropped.
class DropWhenReleased final : public com::ComObject<IDropSource> {
public:
    HRESULT QueryContinueDrag(BOOL escape, DWORD) override { return escape ? DRAGDROP_S_CANCEL : S_OK; }
    HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

// A chart view of the fourth root person, whose chart window and drawn boxes the drop tests use.
struct ChartUnderTest {
    CObjectView* view = nullptr;
    wxWindow* window = nullptr;
    ComPtr<IEditDialog> edit;

    // The first box, in the first chart kind that has one, whose object answers `Wanted` and fits; its
    // point in the chart window (the chart is fitted into its window, so a drawn point is a window point).
    template <class Wanted, class Fits>
    ComPtr<Wanted> find_Box(Fits fits, wxPoint* at) {
        for (UINT kind = 16446; kind <= 16450; ++kind) {
            view->execute_Command(kind);
            ui::testing::pump(std::chrono::milliseconds(100));
            window->Update();
            ComPtr<IGraphTree> graph;
            if (edit->get_Object(IID_PPV_ARGS(&graph)) != S_OK) return nullptr;
            LONG w = 0, h = 0;
            graph->get_ScaledSize(&w, &h);
            const CanvasRect drawn{0, 0, w, h};
            const wxSize client = window->GetClientSize();
            for (int y = 2; y < 60; ++y)
                for (int x = 2; x < 60; ++x) {
                    const POINT point{client.x * x / 61, client.y * y / 61};
                    ComPtr<IGraphObject> object;
                    ComPtr<Wanted> found;
                    if (SUCCEEDED(graph->hit_Test(point, &drawn, 5, IID_PPV_ARGS(&object))) && object &&
                        object->get_Object(IID_PPV_ARGS(&found)) == S_OK && found && fits(found.Get())) {
                        *at = wxPoint(point.x, point.y);
                        return found;
                    }
                }
        }
        return nullptr;
    }

    // Drags the person onto the window point and drops it there, answering yes to the one question.
    int drop_Person(IFamilyTree* tree, IPerson* person, wxPoint at) {
        LONG id = 0;
        person->get_Id(&id);
        ComPtr<IDataObject> data;
        EXPECT_EQ(create_PersonData(PersonClip{GetCurrentProcessId(), tree_Token(tree), id}, &data), S_OK);
        int asked = 0;
        ExpectModal<ui::Dialog> question([&](ui::Dialog&) {
            ++asked;
            return IDYES;
        });
        const ui::DragRunner before =
            ui::set_DragRunner(ui::testing::drop_At(window, window->ClientToScreen(at)));
        DWORD effect = DROPEFFECT_NONE;
        auto source = com::make_object<DropWhenReleased>();
        ui::DoDragDrop(data.Get(), source.Get(), DROPEFFECT_COPY | DROPEFFECT_LINK, &effect);
        ui::set_DragRunner(before);
        return asked;
    }
};

ChartUnderTest Views::open_Chart() {
    ChartUnderTest chart;
    if (!person_ || !roots_Filled(person_Tree(), static_cast<size_t>(all_Persons(document_)))) return chart;
    select_Row(3);
    chart.view = open_ByCommand(16453);
    if (!chart.view || chart.view->hosted()->QueryInterface(IID_PPV_ARGS(&chart.edit)) != S_OK) return chart;
    chart.window = chart.view->page()->FindWindow(ui::WxIds::to_Wx(8441));
    return chart;
}

// A person dragged onto a family's box in the chart view reaches the view's edit manager as a drop on that
// family: after the child question (answered yes) the person is the family's child, and the document's undo
// takes the child away again.
TEST_F(Views, APersonDroppedOnAChartsFamilyBoxBecomesItsChildAndUndoTakesItBack) {
    ChartUnderTest chart = open_Chart();
    ASSERT_NE(chart.window, nullptr);
    wxPoint at;
    ComPtr<IFamily> family = chart.find_Box<IFamily>([](IFamily*) { return true; }, &at);
    ASSERT_NE(family, nullptr);

    ComPtr<IFamilyTree> familyTree;
    ASSERT_EQ(document_->get_Tree(&familyTree), S_OK);
    ComPtr<IPerson> child = lone_Person(familyTree.Get());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(chart.drop_Person(familyTree.Get(), child.Get(), at), 1);
    ComPtr<IFamily> parents;
    ASSERT_EQ(child->get_ParentFamily(&parents), S_OK);
    EXPECT_TRUE(com::is_SameObject(parents.Get(), family.Get()));
    ui::testing::pump(std::chrono::milliseconds(100));
    ui::testing::screenshot(frame_, "quivet_chart_drop");

    // Undo: the person has no parents any more.
    ASSERT_TRUE(document_->commands().execute(57643));
    parents = nullptr;
    EXPECT_TRUE(FAILED(child->get_ParentFamily(&parents)) || !parents);
}

// A person dragged onto a person's box of the other sex becomes that person's partner after the partner
// question; the document's undo dissolves the new family and its redo makes it again.
TEST_F(Views, APersonDroppedOnAChartsPersonBoxBecomesAPartnerAndUndoTakesItBack) {
    ChartUnderTest chart = open_Chart();
    ASSERT_NE(chart.window, nullptr);
    ComPtr<IFamilyTree> familyTree;
    ASSERT_EQ(document_->get_Tree(&familyTree), S_OK);
    ComPtr<IPerson> partner = lone_Person(familyTree.Get());
    ASSERT_NE(partner, nullptr);
    LONG sex = 0;
    partner->get_Sex(&sex);
    wxPoint at;
    ComPtr<IPerson> person = chart.find_Box<IPerson>(
        [&](IPerson* shown) {
            LONG other = 0;
            shown->get_Sex(&other);
            return other != sex && (other == 1 || other == 2) && !com::is_SameObject(shown, partner.Get());
        },
        &at);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(chart.drop_Person(familyTree.Get(), partner.Get(), at), 1);
    IFamily* made = nullptr;
    ASSERT_EQ(person->find_Family(partner.Get(), &made), S_OK);
    ASSERT_NE(made, nullptr);
    // The descendant chart shows the new family.
    chart.view->execute_Command(16447);
    ui::testing::pump(std::chrono::milliseconds(100));
    ui::testing::screenshot(frame_, "quivet_chart_partner_drop");

    ASSERT_TRUE(document_->commands().execute(57643));
    made = nullptr;
    EXPECT_TRUE(FAILED(person->find_Family(partner.Get(), &made)) || !made);
    ASSERT_TRUE(document_->commands().execute(57644));
    made = nullptr;
    EXPECT_EQ(person->find_Family(partner.Get(), &made), S_OK);
    EXPECT_NE(made, nullptr);
}

// The picture view's chart goes through the options library's page setup, then shows its pages in the
// preview and prints them to the PDF file chosen in the print dialog.
TEST_F(Views, ThePictureViewSetsUpPreviewsAndPrintsItsChart) {
    TAV_NEED_TOOLS("pdfinfo", "qpdf");
    ASSERT_NE(person_, nullptr);
    ASSERT_TRUE(roots_Filled(person_Tree(), static_cast<size_t>(all_Persons(document_))));
    select_Row(3);
    person_->execute_Command(16578);
    ui::testing::pump(std::chrono::milliseconds(100));
    CObjectView* picture = view_At(1);
    ASSERT_NE(dynamic_cast<quivet::CPictureView*>(picture), nullptr);
    gdi::get_FileDeviceSettings(ui::app_Printer().names, ui::app_Printer().mode);
    EXPECT_FALSE(enabled(picture, 57609));
    {
        ExpectModal<wxDialog> setup(
            [](wxDialog& d) {
                ui::testing::click(&d, 1);
                return 0;
            },
            ui::testing::ModalMode::live);
        picture->execute_Command(57606);
        EXPECT_EQ(setup.get_Count(), 1);
    }
    ASSERT_TRUE(enabled(picture, 57609));
    picture->execute_Command(57609);
    ui::PreviewFrame* preview = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* found = dynamic_cast<ui::PreviewFrame*>(window)) preview = found;
    ASSERT_NE(preview, nullptr);
    const int pages = preview->page_Count();
    EXPECT_GE(pages, 1);
    ui::testing::pump(std::chrono::milliseconds(100));
    ui::testing::screenshot(preview, "quivet_picture_preview");
    preview->Destroy();

    const std::string path = folder_.path("chart.pdf");
    ExpectModal<ui::PrintDialog> dialog([&](ui::PrintDialog& shown) {
        shown.choose_Printer(shown.file_Device());
        shown.set_OutputFile(folder_.wide("chart.pdf"));
        return wxID_OK;
    });
    picture->execute_Command(57607);
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(tavtest::run_Tool({"qpdf", "--check", path}).status, 0);
    EXPECT_NE(command_Output("pdfinfo '" + path + "'").find("Pages:" + std::to_string(pages)),
              std::string::npos);
}

// The dark pixels of a page: chart text, frames and lines; the sheets' grey labels and cut lines are lighter.
long dark_Pixels(const wxImage& page) {
    long dark = 0;
    const unsigned char* rgb = page.GetData();
    for (long k = 0, n = static_cast<long>(page.GetWidth()) * page.GetHeight(); k < n; ++k, rgb += 3)
        if (rgb[0] < 0x90 || rgb[1] < 0x90 || rgb[2] < 0x90) ++dark;
    return dark;
}

// Kennedy's charts of every kind in the chart view's preview: the preview shows the pages the printer
// prints, each with as much of the chart (a sheet whose part of a wide tree holds nothing is empty in both),
// against the same job printed to a PDF file and rendered by pdftoppm at the preview's 72 dpi.
TEST_F(Views, TheChartPreviewShowsThePagesThatArePrinted) {
    TAV_NEED_TOOLS("pdftoppm");
    ChartUnderTest chart = open_Chart();
    ASSERT_NE(chart.window, nullptr);
    gdi::get_FileDeviceSettings(ui::app_Printer().names, ui::app_Printer().mode);
    for (UINT kind = 16446; kind <= 16450; ++kind) {
        SCOPED_TRACE(kind);
        chart.view->execute_Command(kind);
        ui::testing::pump(std::chrono::milliseconds(100));
        chart.view->execute_Command(57609);
        ui::PreviewFrame* preview = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* found = dynamic_cast<ui::PreviewFrame*>(window)) preview = found;
        ASSERT_NE(preview, nullptr);
        std::vector<long> shown;
        for (int page = 0; page < preview->page_Count(); ++page)
            shown.push_back(dark_Pixels(preview->page(page).ConvertToImage()));
        ui::testing::screenshot(preview, "quivet_chart_preview_" + std::to_string(kind));
        preview->Destroy();
        ui::testing::pump(std::chrono::milliseconds(50));

        // The tile settings confirmed, then the print dialog's PDF file.
        const std::string pdf = folder_.path("chart" + std::to_string(kind) + ".pdf");
        ExpectModal<wxDialog> dialogs([&](wxDialog& d) {
            auto* print = dynamic_cast<ui::PrintDialog*>(&d);
            if (!print) return static_cast<int>(IDOK);
            print->choose_Printer(print->file_Device());
            print->set_OutputFile(text::from_Utf8(pdf));
            return static_cast<int>(wxID_OK);
        });
        chart.view->execute_Command(57607);
        ASSERT_TRUE(fs::exists(pdf));
        const std::string pages = folder_.path("page" + std::to_string(kind));
        ASSERT_EQ(tavtest::run_Tool({"pdftoppm", "-r", "72", "-png", pdf, pages}).status, 0);
        std::vector<long> printed;
        for (std::size_t page = 1; page <= shown.size() + 1; ++page) {
            const std::string number = std::to_string(page);
            const std::string digits = shown.size() >= 10 && page < 10 ? "0" + number : number;
            wxImage image;
            if (!fs::exists(pages + "-" + digits + ".png") ||
                !image.LoadFile(wxString::FromUTF8(pages + "-" + digits + ".png"), wxBITMAP_TYPE_PNG))
                break;
            printed.push_back(dark_Pixels(image));
        }
        ASSERT_EQ(printed.size(), shown.size());
        for (std::size_t page = 0; page < shown.size(); ++page) {
            EXPECT_EQ(shown[page] == 0, printed[page] == 0) << "page " << page + 1;
            EXPECT_NEAR(shown[page], printed[page], 60 + printed[page] / 20) << "page " << page + 1;
        }
    }
}

// "Senden" in the chart view: the mail program gets the chart as one picture attachment.
TEST_F(Views, SendingTheChartViewAttachesItsPicture) {
    TAV_NEED_TOOLS("identify");
    ASSERT_NE(person_, nullptr);
    ASSERT_TRUE(roots_Filled(person_Tree(), static_cast<size_t>(all_Persons(document_))));
    select_Row(3);
    CObjectView* chart = open_ByCommand(16453);
    ASSERT_NE(chart, nullptr);
    ui::testing::pump(std::chrono::milliseconds(100));
    coretest::CStandInMailer mailer(0);
    // The mail settings, confirmed.
    ExpectModal<wxDialog> settings([](wxDialog&) { return IDOK; });
    ASSERT_TRUE(enabled(chart, 57612));
    chart->execute_Command(57612);
    std::vector<std::string> arguments;
    std::istringstream lines(mailer.log());
    for (std::string line; std::getline(lines, line);)
        arguments.push_back(line);
    const auto attach = std::find(arguments.begin(), arguments.end(), "--attach");
    ASSERT_NE(attach, arguments.end()) << mailer.log();
    ASSERT_NE(attach + 1, arguments.end());
    EXPECT_EQ(std::count(arguments.begin(), arguments.end(), "--attach"), 1);
    const std::string size = tavtest::run_Shell("identify -format '%wx%h' '" + *(attach + 1) + "'");
    EXPECT_NE(size.find('x'), std::string::npos) << size;
}

TEST_F(Views, StatisticsPrintsToTheFileDeviceChosenInTheDialog) {
    ASSERT_NE(person_, nullptr);
    CObjectView* stats = open_Statistics();
    ASSERT_NE(stats, nullptr);
    auto* selector = dynamic_cast<wxChoice*>(stats->page()->FindWindow(ui::WxIds::to_Wx(8690)));
    ASSERT_NE(selector, nullptr);
    std::string title = selector->GetStringSelection().utf8_string();
    std::erase(title, ' ');
    const std::string path = folder_.path("statistics.pdf");
    ExpectModal<ui::PrintDialog> dialog([&](ui::PrintDialog& shown) {
        shown.choose_Printer(shown.file_Device());
        shown.set_OutputFile(folder_.wide("statistics.pdf"));
        return wxID_OK;
    });
    EXPECT_TRUE(enabled(stats, 57607));
    stats->execute_Command(57607);
    ASSERT_TRUE(fs::exists(path));
    EXPECT_NE(command_Output("pdfinfo '" + path + "'").find("Pages:1"), std::string::npos);
    EXPECT_NE(command_Output("pdftotext '" + path + "' -").find(title), std::string::npos) << title;
}

TEST_F(Views, PreviewShowsTheStatisticsPage) {
    ASSERT_NE(person_, nullptr);
    CObjectView* stats = open_Statistics();
    ASSERT_NE(stats, nullptr);
    gdi::get_FileDeviceSettings(ui::app_Printer().names, ui::app_Printer().mode);
    stats->execute_Command(57609);
    ui::PreviewFrame* preview = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* found = dynamic_cast<ui::PreviewFrame*>(window)) preview = found;
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->page_Count(), 1);
    ui::testing::pump(std::chrono::milliseconds(100));
    ui::testing::screenshot(preview, "quivet_statistics_preview");
    preview->Destroy();
}

// Prints by itself only: the view must never show the print dialog.
class OwnPrinting final : public com::ComObject<IPrintable> {
public:
    HRESULT show_PrinterProperties(IUnknown*, HWND) override { return ++setups, S_OK; }
    HRESULT reserved_Slot4() override { return ++previews, S_OK; }
    HRESULT Print(IUnknown*, LONG_PTR) override { return ++prints, S_OK; }
    HRESULT reserved_Slot6() override { return E_NOTIMPL; }
    HRESULT get_PageCount(LONG_PTR, LONG*, LONG_PTR, LONG_PTR) override { return E_NOTIMPL; }
    HRESULT begin_Print(HDC, HDC) override { return E_NOTIMPL; }
    HRESULT begin_Page(HDC, HDC) override { return E_NOTIMPL; }
    HRESULT PrintPage(HDC, HDC, LONG) override { return E_NOTIMPL; }
    HRESULT end_Print(HDC, HDC) override { return E_NOTIMPL; }
    int setups = 0, previews = 0, prints = 0;
};

// Pages of its own with the printer its dialog chose.
class DialogPrinter final : public com::ComObject<IPrintable> {
public:
    DialogPrinter() {
        gdi::get_FileDeviceSettings(names, mode);
        names.device = u"Eigener Drucker";
        names.port = port;
    }
    HRESULT show_PrinterProperties(IUnknown*, HWND) override { return E_NOTIMPL; }
    HRESULT reserved_Slot4() override { return E_NOTIMPL; }
    HRESULT Print(IUnknown*, LONG_PTR) override { return E_NOTIMPL; }
    HRESULT reserved_Slot6() override { return E_NOTIMPL; }
    HRESULT get_PageCount(LONG_PTR, LONG* pages, LONG_PTR namesOut, LONG_PTR modeOut) override {
        *pages = 1;
        *reinterpret_cast<const DeviceNames**>(namesOut) = &names;
        *reinterpret_cast<const DeviceMode**>(modeOut) = &mode;
        return S_OK;
    }
    HRESULT begin_Print(HDC, HDC) override { return S_OK; }
    HRESULT begin_Page(HDC, HDC) override { return S_OK; }
    HRESULT PrintPage(HDC, HDC, LONG) override { return S_OK; }
    HRESULT end_Print(HDC, HDC) override { return S_OK; }
    DeviceNames names;
    DeviceMode mode{};
    std::u16string port;
};

// A view whose control answers with the test's printing object, under the IIDs it is given.
class FakePrintingView final : public CObjectView {
public:
    FakePrintingView(IPrintable* printing, bool pageByPage) : printing_(printing), pageByPage_(pageByPage) {}
    HRESULT query_Control(HWND, REFIID iid, void** out) override {
        *out = nullptr;
        static constexpr GUID kPrintView = com::make_guid("C4C06006-FF11-498D-9CE3-EBEBF4F14B3D");
        if (iid == com::iid_of<IPrintable> || (pageByPage_ && iid == kPrintView)) {
            printing_->AddRef();
            *out = printing_;
            return S_OK;
        }
        return E_NOINTERFACE;
    }

private:
    IPrintable* printing_;
    bool pageByPage_;
};

TEST_F(Views, DialogsPrintingThemselvesGetNoPrintDialog) {
    ASSERT_NE(document_, nullptr);
    auto printing = com::make_object<OwnPrinting>();
    auto* view = new FakePrintingView(printing.Get(), false);
    view->SetDocument(document_);
    ASSERT_TRUE(view->OnCreate(document_, 0));
    // No ExpectModal: a print dialog would fail the test.
    view->OnFilePrint();
    view->OnFilePrintPreview();
    view->OnFilePrintSetup();
    EXPECT_EQ(printing->prints, 1);
    EXPECT_EQ(printing->previews, 1);
    EXPECT_EQ(printing->setups, 1);
}

TEST_F(Views, TheDialogsPrinterIsLockedAndStaysForLaterJobs) {
    ASSERT_NE(document_, nullptr);
    auto printing = com::make_object<DialogPrinter>();
    printing->port = folder_.wide("own.pdf");
    printing->names.port = printing->port;
    auto* view = new FakePrintingView(printing.Get(), true);
    view->SetDocument(document_);
    ASSERT_TRUE(view->OnCreate(document_, 0));
    int shown = 0;
    ExpectModal<ui::PrintDialog> dialog([&](ui::PrintDialog& printDialog) {
        ++shown;
        EXPECT_TRUE(printDialog.is_PrinterLocked());
        EXPECT_EQ(printDialog.printers()[static_cast<size_t>(printDialog.chosen_Printer())].names.device,
                  u"Eigener Drucker");
        return wxID_OK;
    });
    view->OnFilePrint();
    EXPECT_TRUE(fs::exists(folder_.path("own.pdf")));
    // The application keeps the printer; the dialog's own blocks are copies.
    printing->names.device = u"Geändert";
    EXPECT_EQ(ui::app_Printer().names.device, u"Eigener Drucker");
    EXPECT_EQ(shown, 1);
}

TEST_F(Views, SaveAsWritesTheChosenEncoding) {
    ASSERT_NE(document_, nullptr);
    ComPtr<IFamilyTree> tree;
    ASSERT_EQ(document_->get_Tree(&tree), S_OK);
    ComPtr<IFileEncoding> encoding;
    ASSERT_EQ(tree.As(&encoding), S_OK);
    const char16_t* before = nullptr;
    encoding->get_Encoding(&before);
    const std::u16string original = before ? before : u"";

    // An empty choice keeps the tree's encoding.
    {
        ExpectModal<quivet::CFileEncodingDialog> dialog([&](quivet::CFileEncodingDialog& shown) {
            ui::testing::choose_Path(&shown, wxString::FromUTF8(folder_.path("same.ged")));
            shown.choose_Encoding(u"");
            return wxID_OK;
        });
        EXPECT_TRUE(document_->SaveAs());
    }
    const char16_t* kept = nullptr;
    encoding->get_Encoding(&kept);
    EXPECT_EQ(std::u16string(kept ? kept : u""), original);

    {
        ExpectModal<quivet::CFileEncodingDialog> dialog([&](quivet::CFileEncodingDialog& shown) {
            EXPECT_EQ(shown.selected_Name(), original);
            ui::testing::choose_Path(&shown, wxString::FromUTF8(folder_.path("unicode.ged")));
            shown.choose_Encoding(u"UTF-16LE");
            return wxID_OK;
        });
        EXPECT_TRUE(document_->SaveAs());
    }
    std::ifstream in(folder_.path("unicode.ged"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 4u);
    std::u16string text;
    for (size_t i = bytes[0] == '\xFF' ? 2 : 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    EXPECT_NE(text.find(u"1 CHAR UNICODE"), std::u16string::npos);
}

}  // namespace
