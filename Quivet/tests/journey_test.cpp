// Journeys a user takes through the program's main window, over copies of family files: delete a person,
// undo and redo it, save and reopen; search by name and by source; edit a person and undo or cancel it;
// link a parent through the picker; open the table, SoundEx and the data check; open files that cannot be
// read; save where nothing may be written. Each step checks what the window shows, and each journey leaves
// screenshots in screenshots/ of the build folder with a pixel check of what must be seen.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/choicdlg.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/propdlg.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/treelist.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string_view>

#include "Quivet/app/AppCommands.h"
#include "Quivet/document/CQuivetDoc.h"
#include "Quivet/document/CQuivetDocManager.h"
#include "Quivet/frame/CMainFrame.h"
#include "Quivet/frame/CPanelnubBar.h"
#include "Quivet/tests/program_fixture.h"
#include "Quivet/views/ViewClasses.h"
#include "TavDlgX/dialogs/MessageBox.h"
#include "model/ICitation.h"
#include "model/IFamily.h"
#include "model/IFamilyTree.h"
#include "model/IItemCollection.h"
#include "model/IName.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "model/IPersonListEvents.h"
#include "model/IPersonManager.h"
#include "model/IPublication.h"
#include "model/ISelection.h"
#include "model/ISource.h"
#include "model/ISourceable.h"
#include "platform/registry/profile.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/SizeFloor.h"
#include "platform/ui/messages.h"
#include "platform/ui/print/PreviewFrame.h"
#include "platform/ui/testing/ExpectPopup.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "streams/stringable.h"

namespace {

namespace fs = std::filesystem;
using quivet::CMainFrame;
using quivet::CQuivetDoc;
using quivettest::persons_Of;
using ui::testing::ExpectModal;

const fs::path kTestData = fs::path(TAV_TESTDATA);
constexpr int kPersonTree = 8352;
constexpr UINT kDeletePerson = 16408, kUndo = 57643, kRedo = 57644;
// The search bar's finder: its mask, its search button and the list of its hits.
constexpr int kInformationBar = 3;
constexpr int kSearchBar = 0, kSearchMask = 8358, kSearchButton = 57636, kHitList = 8352;
// The counts that run upwards beside the hit list and beside the person list.
constexpr int kHitCountLabel = 8309, kListCount = 8309;
// Edit > Suchen: the command, "Verfeinern", the level counter and the count of the listed hits.
constexpr UINT kFind = 57636;
constexpr int kRefine = 16677, kLevelText = 8693, kHitCount = 8309;
// The person editor: its command, its parents page (found by the page's label) and "Elternteil suchen".
// Extras > Plausibilität and the list of findings of its report.
constexpr UINT kDataCheck = 16769;
constexpr int kFindings = 8620, kFullText = 8621;
constexpr UINT kEditPerson = 16413, kFindParent = 16423, kNewParent = 16424, kNewPerson = 16427,
               kNewSon = 16431;
constexpr int kParentsLabel = 8556;
// The partner page (found by its label) and its "Neuer Partner".
constexpr int kPartnerLabel = 8562;
constexpr UINT kNewPartner = 16426;
// The name page's sex choice.
constexpr int kSexList = 8659;
// The page of the remaining data (found by its reference-number label), its source field and the field's
// text; in the source picker the list of found sources.
// Bearbeiten > Filter anwenden.
constexpr UINT kApplyFilter = 16731;
// Extras > SoundEx Code.
constexpr UINT kSoundEx = 16782;
// Ansicht > Tabelle over all persons, and the table's grid.
constexpr UINT kTableOfAll = 16516;
constexpr int kTableGrid = 8700, kTableTypes = 8716, kTableStatus = 8309;
// The person editor's list of its pages.
constexpr int kPageList = 8551;
constexpr int kRefNumberLabel = 8608, kSourceField = 8681, kFieldText = 8352, kFoundSources = 8352;
// The name page's given-name field (a feature field in a hosted control) and the "Neu" and "Global" of
// "Eigenschaft ändern".
constexpr int kGivenName = 8426, kFeatureField = 8352, kNewFeature = 8523, kGlobalFeature = 8524;
// Ansicht > Graphik > Nachfahren, and the chart dialog's menu button.
constexpr UINT kAncestorChart = 16453, kDescendantChart = 16454, kCoupleChart = 16457;
constexpr int kChartMenuButton = 8355;
// Extras > Sprache: Deutsch and English.
constexpr UINT kGermanCommand = 16813, kEnglishCommand = 16814;

std::string read_File(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The texts of the window and its children, one a line, with the cells of tree lists.
wxString labels_Of(wxWindow* window) {
    wxString text = window->GetLabel() + "\n";
    if (auto* list = dynamic_cast<wxTreeListCtrl*>(window))
        for (wxTreeListItem item = list->GetFirstItem(); item.IsOk(); item = list->GetNextItem(item))
            for (unsigned column = 0; column < list->GetColumnCount(); ++column)
                text << list->GetItemText(item, column) << "\n";
    for (wxWindow* child : window->GetChildren())
        text << labels_Of(child);
    return text;
}

// The most common colour of the screenshot inside the window's rectangle (its face), and the number of the
// pixels that differ from it (text, lines and icons drawn there); -1 pixels when there is no screenshot.
struct Painted {
    wxColour face;
    int drawn = -1;
};
// Where the screenshot of a top-level window begins on the screen: inside the window manager's frame, at
// the menu bar of a main window.
wxPoint content_Origin(wxWindow* top) {
    if (auto* frame = dynamic_cast<wxFrame*>(top); frame && frame->GetMenuBar())
        return frame->GetMenuBar()->GetScreenPosition();
    return top->IsTopLevel() ? top->ClientToScreen(wxPoint(0, 0)) : top->GetScreenPosition();
}
Painted painted_In(const std::string& png, wxWindow* top, wxWindow* part) {
    wxImage image;
    if (png.empty() || !image.LoadFile(wxString::FromUTF8(png), wxBITMAP_TYPE_PNG)) return {};
    const wxPoint origin = part->GetScreenPosition() - content_Origin(top);
    const wxRect area = wxRect(origin, part->GetSize()).Intersect(wxRect(image.GetSize()));
    std::map<std::uint32_t, int> colours;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
            ++colours[(image.GetRed(x, y) << 16) | (image.GetGreen(x, y) << 8) | image.GetBlue(x, y)];
    Painted painted;
    int most = 0;
    for (const auto& [colour, count] : colours)
        if (count > most) {
            most = count;
            painted.face = wxColour(colour >> 16, (colour >> 8) & 0xFF, colour & 0xFF);
        }
    painted.drawn = area.GetWidth() * area.GetHeight() - most;
    return painted;
}
int drawn_Pixels(const std::string& png, wxWindow* top, wxWindow* part) {
    return painted_In(png, top, part).drawn;
}
// A screenshot of the window once the part shows more than `least` drawn pixels (a list draws its rows when
// the toolkit gets to them, later on a loaded machine); the last one taken when it never does.
std::string screenshot_Drawn(wxWindow* top, const std::string& name, wxWindow* part, int least) {
    std::string shot;
    ui::testing::pump_Until([&] {
        shot = ui::testing::screenshot(top, name);
        return drawn_Pixels(shot, top, part) > least;
    });
    return shot;
}

// The part of the window left in sight by its parents' client areas (a scrolled bar shows only part of its
// dialog), in screen coordinates.
wxRect shown_Rect(wxWindow* window) {
    wxRect shown(window->GetScreenPosition(), window->GetSize());
    for (wxWindow* parent = window->GetParent(); parent && !parent->IsTopLevel();
         parent = parent->GetParent())
        shown.Intersect(wxRect(parent->ClientToScreen(wxPoint(0, 0)), parent->GetClientSize()));
    return shown;
}

class Journey : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The journeys run in German, as every test program does (platform/testing/german_desktop.cpp).
        quivettest::ProgramContext::start();
        registry::set_ProfileRoot(u"Stammbaum\\1.0\\{6889DFBA-3F51-485E-AAEE-572884E8B0DB}", u"Stammbaum");
    }
    static void TearDownTestSuite() { quivettest::ProgramContext::stop(); }
    void SetUp() override {
        quivet::add_AppCommands(appCommands_, state_, [] { return nullptr; });
        // Each journey starts as the program's first start does: without the bar layout and toolbars the
        // journey before it left in the profile, which docks the bars where that one's windows had them.
        registry::WriteProfileStringW(u"Workspace", nullptr, nullptr);
        make_Frame();
    }
    void TearDown() override {
        close_Frame();
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(folder_.path(), error))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
    }

    // As the program starts: the person view for family files, in the main frame at 1280x1024.
    void make_Frame() {
        manager_ = quivettest::make_Documents(CLASSINFO(quivet::CPersonView));
        frame_ = new CMainFrame(manager_, "Stammbaum");
        wxTheApp->SetTopWindow(frame_);
        frame_->set_Application(&appCommands_, &state_);
        ASSERT_TRUE(frame_->create_Frame());
        frame_->SetSize(0, 0, 1280, 1024);
        frame_->Show();
        ui::testing::pump(std::chrono::milliseconds(100));
    }
    // As the program ends; what a journey left unsaved goes without a question.
    void close_Frame() {
        for (wxDocument* document : manager_->GetDocumentsVector())
            document->Modify(false);
        manager_->Clear(true);
        frame_->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        ui::testing::pump(std::chrono::milliseconds(50));
        delete manager_;
        manager_ = nullptr;
        frame_ = nullptr;
    }
    // A copy of the test file in the journey's folder.
    std::string copy_Of(const std::string& name) {
        const std::string target = folder_.path(fs::path(name).filename().string());
        fs::copy_file(kTestData / name, target, fs::copy_options::overwrite_existing);
        // The test data may be read-only; the copy is the user's own file.
        fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
        return target;
    }
    CQuivetDoc* open(const std::string& path) {
        auto* document =
            dynamic_cast<CQuivetDoc*>(manager_->CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT));
        ui::testing::pump(std::chrono::milliseconds(100));
        frame_->update_Menu();
        return document;
    }
    quivet::CPersonView* person_View(CQuivetDoc* document) {
        return document ? dynamic_cast<quivet::CPersonView*>(document->GetFirstView()) : nullptr;
    }
    wxTreeCtrl* person_Tree(quivet::CPersonView* view) {
        return view ? dynamic_cast<wxTreeCtrl*>(view->page()->FindWindow(ui::WxIds::to_Wx(kPersonTree)))
                    : nullptr;
    }
    size_t rows_Of(wxTreeCtrl* tree) { return tree->GetChildrenCount(tree->GetRootItem(), false); }
    // The rows once the person tree's fill has ended with `count` of them.
    bool rows_Filled(wxTreeCtrl* tree, size_t count) {
        return ui::testing::pump_Until([&] { return rows_Of(tree) == count; });
    }
    // The persons the person view lists: the tree's list of all persons (type 1).
    LONG listed_Of(CQuivetDoc* document) {
        ComPtr<IFamilyTree> tree;
        ComPtr<IPersonManager> persons;
        ComPtr<IPersonListEvents> events;
        ComPtr<IObjectCollection> collection;
        LONG count = -1;
        if (SUCCEEDED(document->get_Tree(&tree)) &&
            SUCCEEDED(tree->new_PersonList(1, nullptr, 1, &persons)) && SUCCEEDED(persons.As(&events)) &&
            SUCCEEDED(events->OnPersonListChanged(tree.Get())) &&
            SUCCEEDED(persons->get_Persons(&collection)))
            collection->get_Count(&count);
        return count;
    }
    // The text of the message box a step shows, answered with `reply`.
    struct Box {
        wxString text;
        int shown = 0;
    };
    std::unique_ptr<ExpectModal<ui::Dialog>> expect_Box(Box& box, int reply) {
        return std::make_unique<ExpectModal<ui::Dialog>>([&box, reply](ui::Dialog& dialog) {
            if (wxWindow* text = ui::testing::find_Control(dialog.wx(), msgbox::kTextId))
                box.text = text->GetLabel();
            ++box.shown;
            return reply;
        });
    }
    bool enabled(UINT id) { return frame_->command_State(id).enabled; }
    // A copy of a test file opened in the person view, its person list filled; a null tree when the file
    // did not open or the list was not filled.
    struct Listed {
        CQuivetDoc* document = nullptr;
        quivet::CPersonView* view = nullptr;
        wxTreeCtrl* tree = nullptr;
    };
    Listed open_Listed(const std::string& name = "gedcom/kennedy.ged") {
        Listed listed;
        listed.document = open(copy_Of(name));
        listed.view = person_View(listed.document);
        listed.tree = person_Tree(listed.view);
        if (listed.tree && !rows_Filled(listed.tree, static_cast<size_t>(listed_Of(listed.document))))
            listed.tree = nullptr;
        return listed;
    }
    // Selects the first listed person without parents (and, if `single`, without partners).
    ComPtr<IPerson> select_Orphan(quivet::CPersonView* view, wxTreeCtrl* tree, bool single = false) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId row = tree->GetFirstChild(tree->GetRootItem(), cookie); row.IsOk();
             row = tree->GetNextChild(tree->GetRootItem(), cookie)) {
            tree->SelectItem(row);
            ComPtr<IPerson> person;
            ComPtr<IFamily> parents;
            if (view->get_SelectedPerson(&person) == S_OK && FAILED(person->get_ParentFamily(&parents)) &&
                (!single || person->has_Families() != S_OK))
                return person;
        }
        return nullptr;
    }
    // "Person bearbeiten" on the selected person, "Soll ... bearbeitet werden?" answered Yes: `inside` runs
    // on the person editor while it is open, and its answer ends the editor.
    void edit_Selected(const std::function<int(ui::Dialog& editor)>& inside) {
        int questions = 0, editors = 0;
        ExpectModal<ui::Dialog> editor([&](ui::Dialog& dialog) {
            if (ui::testing::find_Control(dialog.wx(), msgbox::kTextId)) {
                ++questions;
                return IDYES;
            }
            ++editors;
            return inside(dialog);
        });
        EXPECT_TRUE(frame_->run_Command(kEditPerson));
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(editors, 1);
    }
    // The same, with `inside` run on the editor and its parents page.
    void edit_OnParentsPage(const std::function<int(ui::Window& page, ui::Dialog& editor)>& inside) {
        edit_Selected([&](ui::Dialog& dialog) {
            wxWindow* label = ui::testing::find_Control(dialog.wx(), kParentsLabel);
            ui::Window* page = label ? ui::object_Of(ui::hwnd_Of(label->GetParent())) : nullptr;
            if (!page) {
                ADD_FAILURE() << "the person editor has no parents page";
                return IDCANCEL;
            }
            return inside(*page, dialog);
        });
    }
    // The help window: the shown frame beside the main window.
    wxFrame* help_Window() {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* frame = dynamic_cast<wxFrame*>(window);
            if (frame && frame != frame_ && frame->IsShown() && !window->IsBeingDeleted()) return frame;
        }
        return nullptr;
    }
    // The text the person tree shows for the person.
    wxString row_Text(wxTreeCtrl* tree, LONG id) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId row = tree->GetFirstChild(tree->GetRootItem(), cookie); row.IsOk();
             row = tree->GetNextChild(tree->GetRootItem(), cookie))
            if (tree->GetItemText(row).StartsWith(wxString::Format("%ld ", static_cast<long>(id))))
                return tree->GetItemText(row);
        return {};
    }

    tavtest::TempFolder folder_{"journey"};
    quivet::CQuivetDocManager* manager_ = nullptr;
    CMainFrame* frame_ = nullptr;
    ui::CommandMap appCommands_;
    quivet::AppCommandState state_;
};

// Open kennedy.ged, delete a person, undo and redo the deletion, save under the same name and reopen.
TEST_F(Journey, DeleteUndoRedoSaveAndReopen) {
    const std::string path = copy_Of("gedcom/kennedy.ged");
    CQuivetDoc* document = open(path);
    ASSERT_NE(document, nullptr);
    quivet::CPersonView* view = person_View(document);
    wxTreeCtrl* tree = person_Tree(view);
    ASSERT_NE(tree, nullptr);
    const LONG persons = persons_Of(document);
    const LONG listed = listed_Of(document);
    ASSERT_TRUE(rows_Filled(tree, static_cast<size_t>(listed)));
    EXPECT_FALSE(document->IsModified());
    const std::string shot = screenshot_Drawn(frame_, "journey_kennedy_open", tree, 1000);
    EXPECT_GT(drawn_Pixels(shot, frame_, tree), 1000) << "the person list shows no persons";

    // Step: "Person löschen" on the first row, answered Yes: the person goes and the document is modified.
    wxTreeItemIdValue cookie;
    tree->SelectItem(tree->GetFirstChild(tree->GetRootItem(), cookie));
    ComPtr<IPerson> person;
    ASSERT_EQ(view->get_SelectedPerson(&person), S_OK);
    LONG id = 0;
    person->get_Id(&id);
    {
        Box box;
        auto answer = expect_Box(box, IDYES);
        EXPECT_TRUE(frame_->run_Command(kDeletePerson));
    }
    ComPtr<IFamilyTree> family;
    ASSERT_EQ(document->get_Tree(&family), S_OK);
    ComPtr<IPerson> found;
    EXPECT_TRUE(FAILED(family->find_Person(id, &found)));
    EXPECT_TRUE(document->IsModified()) << "a deletion leaves the document unmodified";
    EXPECT_TRUE(document->GetTitle().EndsWith(" *")) << document->GetTitle();

    // Step: undo brings the person back, redo deletes it again.
    frame_->update_Menu();
    ASSERT_TRUE(enabled(kUndo));
    EXPECT_TRUE(frame_->run_Command(kUndo));
    EXPECT_TRUE(SUCCEEDED(family->find_Person(id, &found)));
    ASSERT_TRUE(enabled(kRedo));
    EXPECT_TRUE(frame_->run_Command(kRedo));
    found.Reset();
    EXPECT_TRUE(FAILED(family->find_Person(id, &found)));
    EXPECT_TRUE(document->IsModified());

    // Step: Save writes the file under its name without asking for one.
    EXPECT_TRUE(document->Save()) << "a file with a name is saved without a prompt";
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(document->GetTitle(), "kennedy.ged");
    family.Reset();
    person.Reset();
    found.Reset();
    manager_->CloseDocuments(true);
    ui::testing::pump(std::chrono::milliseconds(50));

    // Step: the reopened file holds the deletion.
    CQuivetDoc* again = open(path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(persons_Of(again), persons - 1);
    EXPECT_TRUE(rows_Filled(person_Tree(person_View(again)), static_cast<size_t>(listed_Of(again))));
    ui::testing::screenshot(frame_, "journey_kennedy_reopened");
}

// Search by name in the main window's search bar: the hits are listed and stay listed while the first of
// them is shown. The bar and the person list show their counts whole and beside their lists, in the main
// window as a window manager shows it maximised at 1280x1024 (under its title bar).
TEST_F(Journey, SearchBarListsItsHits) {
    frame_->SetSize(0, 0, 1280, 1000);
    ui::testing::pump(std::chrono::milliseconds(100));
    const Listed kennedy = open_Listed();
    ASSERT_NE(kennedy.tree, nullptr);
    ASSERT_NE(frame_->bar(kSearchBar), nullptr);
    wxWindow* finder = frame_->bar(kSearchBar)->pane();
    // The count runs upwards beside its list: it lies beside the list, and its text ends inside what its bar
    // shows of it (text cut by the bar's edge has its start hidden: "e Personen").
    const auto shows_Count = [this](wxWindow* count, wxWindow* list, const std::string& name) {
        if (!count || !list) return ::testing::AssertionFailure() << "no count or list";
        const wxRect shown = shown_Rect(count);
        if (shown.IsEmpty()) return ::testing::AssertionFailure() << "the count is out of sight";
        if (wxRect(count->GetScreenPosition(), count->GetSize()).Intersects(shown_Rect(list)))
            return ::testing::AssertionFailure() << "the count lies over its list";
        count->Refresh();
        ui::testing::pump(std::chrono::milliseconds(50));
        wxImage image;
        const std::string shot = ui::testing::screenshot(frame_, name);
        if (shot.empty() || !image.LoadFile(wxString::FromUTF8(shot), wxBITMAP_TYPE_PNG))
            return ::testing::AssertionFailure() << "no screenshot";
        const wxPoint origin = shown.GetTopLeft() - frame_->GetScreenPosition();
        int text = 0;
        for (int x = origin.x; x < origin.x + shown.width; ++x)
            text += image.GetRed(x, origin.y + shown.height - 1) < 80 &&
                    image.GetGreen(x, origin.y + shown.height - 1) < 80 &&
                    image.GetBlue(x, origin.y + shown.height - 1) < 80;
        if (text > 0)
            return ::testing::AssertionFailure()
                   << "the count \"" << count->GetLabel() << "\" runs past the edge of its " << shown.height
                   << " pixels in sight";
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(shows_Count(ui::testing::find_Control(kennedy.view->page(), kListCount), kennedy.tree,
                            "journey_person_list_count"));
    EXPECT_TRUE(shows_Count(ui::testing::find_Control(finder, kHitCountLabel),
                            ui::testing::find_Control(finder, kHitList), "journey_search_bar_empty"));
    ASSERT_TRUE(ui::testing::type(finder, kSearchMask, "Kennedy"));
    ASSERT_TRUE(ui::testing::click(finder, kSearchButton));
    ui::testing::pump(std::chrono::milliseconds(100));
    auto* hits = dynamic_cast<wxListCtrl*>(ui::testing::find_Control(finder, kHitList));
    ASSERT_NE(hits, nullptr);
    EXPECT_GT(hits->GetItemCount(), 10) << "the search bar lists no hits";
    // Every listed hit names a Kennedy.
    for (long row = 0; row < hits->GetItemCount(); ++row)
        EXPECT_NE(hits->GetItemText(row).Upper().Find("KENNEDY"), wxNOT_FOUND) << hits->GetItemText(row);
    EXPECT_TRUE(shows_Count(ui::testing::find_Control(finder, kHitCountLabel), hits, "journey_search_bar"));
    const std::string shot = screenshot_Drawn(frame_, "journey_search_bar", hits, 500);
    EXPECT_GT(drawn_Pixels(shot, frame_, hits), 500) << "the hit list shows nothing";
}

// Search a name in the search bar, click a hit that the person list does not have selected, press
// Ancestors: the chart is of the person the search chose. A person chosen in the list after it is the one
// the next chart is of.
TEST_F(Journey, ChartIsOfThePersonTheSearchChose) {
    const Listed royal = open_Listed("gedcom/royal92.ged");
    ASSERT_NE(royal.tree, nullptr);
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = royal.tree->GetFirstChild(royal.tree->GetRootItem(), cookie);
    royal.tree->SelectItem(first);
    ComPtr<IPerson> listed;
    ASSERT_EQ(royal.view->get_SelectedPerson(&listed), S_OK);
    ASSERT_NE(frame_->bar(kSearchBar), nullptr);
    wxWindow* finder = frame_->bar(kSearchBar)->pane();
    ASSERT_TRUE(ui::testing::type(finder, kSearchMask, "Victoria"));
    ASSERT_TRUE(ui::testing::click(finder, kSearchButton));
    ui::testing::pump(std::chrono::milliseconds(100));
    auto* hits = dynamic_cast<wxListCtrl*>(ui::testing::find_Control(finder, kHitList));
    ASSERT_NE(hits, nullptr);
    ASSERT_GT(hits->GetItemCount(), 1);
    ComPtr<IUnknown> bar;
    ComPtr<ISelection> found;
    ASSERT_TRUE(SUCCEEDED(frame_->get_DlgBar(kSearchBar, &bar)) && SUCCEEDED(bar.As(&found)));
    // The user clicks a hit of another person than the list's: that row alone is selected.
    ComPtr<IPerson> searched;
    for (long row = hits->GetItemCount() - 1; row >= 0 && !searched; --row) {
        for (long other = 0; other < hits->GetItemCount(); ++other)
            if (other != row) hits->SetItemState(other, 0, wxLIST_STATE_SELECTED);
        hits->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        ui::testing::pump(std::chrono::milliseconds(20));
        ComPtr<IPerson> hit;
        if (SUCCEEDED(found->get_Selected(IID_PPV_ARGS(&hit))) && hit && hit.Get() != listed.Get())
            searched = hit;
    }
    ASSERT_NE(searched, nullptr) << "every hit is the listed person";
    const auto chart_Of = [&](const char* step) -> ComPtr<IPerson> {
        frame_->update_Menu();
        EXPECT_TRUE(frame_->command_State(kAncestorChart).enabled) << step;
        EXPECT_TRUE(frame_->run_Command(kAncestorChart)) << step;
        ui::testing::pump(std::chrono::milliseconds(100));
        auto* chart = dynamic_cast<quivet::CGraphView*>(manager_->GetCurrentView());
        ComPtr<IPerson> person;
        EXPECT_NE(chart, nullptr) << step;
        if (chart) {
            EXPECT_EQ(chart->get_SelectedPerson(&person), S_OK) << step;
        }
        return person;
    };
    ComPtr<IPerson> drawn = chart_Of("after the search");
    LONG searchedId = 0, drawnId = 0;
    searched->get_Id(&searchedId);
    if (drawn) drawn->get_Id(&drawnId);
    EXPECT_EQ(drawnId, searchedId) << "the chart is of the person still selected in the list";
    const std::string shot = ui::testing::screenshot(frame_, "journey_chart_of_searched_person");
    EXPECT_FALSE(shot.empty());
    // Back in the person list, another person chosen there.
    auto* pages = frame_->view_Pages();
    ASSERT_NE(pages, nullptr);
    for (size_t page = 0; page < pages->GetPageCount(); ++page)
        if (pages->GetPage(page) == royal.view->page()) pages->SetSelection(page);
    ui::testing::pump(std::chrono::milliseconds(50));
    const wxTreeItemId second = royal.tree->GetNextSibling(first);
    ASSERT_TRUE(second.IsOk());
    royal.tree->SelectItem(second);
    ui::testing::pump(std::chrono::milliseconds(50));
    ComPtr<IPerson> again;
    ASSERT_EQ(royal.view->get_SelectedPerson(&again), S_OK);
    LONG againId = 0;
    again->get_Id(&againId);
    drawn = chart_Of("after the list");
    drawnId = 0;
    if (drawn) drawn->get_Id(&drawnId);
    EXPECT_EQ(drawnId, againId) << "the chart is not of the person chosen last in the list";
}

// Edit > Suchen in royal92: the user searches a name and chooses a hit that is not the list's first person;
// the person list selects the hit and shows its row whole (scrolled into view down and across, not cut off
// at the right edge), and the chart button then draws the chart of the hit.
TEST_F(Journey, TheChosenHitIsShownInTheTreeAndTheChartIsOfIt) {
    const Listed royal = open_Listed("gedcom/royal92.ged");
    ASSERT_NE(royal.tree, nullptr);
    wxTreeItemIdValue cookie;
    royal.tree->SelectItem(royal.tree->GetFirstChild(royal.tree->GetRootItem(), cookie));
    ComPtr<IPerson> first;
    ASSERT_EQ(royal.view->get_SelectedPerson(&first), S_OK);
    frame_->update_Menu();
    ASSERT_TRUE(enabled(kFind));
    long hits = 0;
    {
        ExpectModal<ui::Dialog> finder([&](ui::Dialog& dialog) {
            wxWindow* window = dialog.wx();
            ui::testing::type(window, kSearchMask, "Victoria");
            ui::testing::click(window, kSearchButton);
            ui::testing::pump(std::chrono::milliseconds(100));
            auto* list = dynamic_cast<wxListCtrl*>(ui::testing::find_Control(window, kHitList));
            if (!list || list->GetItemCount() < 2) return IDCANCEL;
            hits = list->GetItemCount();
            // The last hit, as the user clicks it.
            const long row = hits - 1;
            list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            ui::testing::pump(std::chrono::milliseconds(50));
            // OK takes the chosen hit.
            ui::testing::click(window, IDOK);
            return IDOK;
        });
        EXPECT_TRUE(frame_->run_Command(kFind));
    }
    ASSERT_GT(hits, 1) << "the finder lists no hits for Victoria";
    ui::testing::pump(std::chrono::milliseconds(100));
    ComPtr<IPerson> hit;
    ASSERT_EQ(royal.view->get_SelectedPerson(&hit), S_OK);
    ASSERT_NE(hit.Get(), first.Get()) << "the list did not take the hit";
    const char16_t* name = nullptr;
    ComPtr<IStringable> named;
    ASSERT_EQ(hit.As(&named), S_OK);
    ASSERT_EQ(named->get_String(&name), S_OK);
    EXPECT_NE(text::to_Utf8(name).find("Victoria"), std::string::npos) << text::to_Utf8(name);
    // The hit's row in sight: down and across, its text whole where it fits.
    const wxTreeItemId row = royal.tree->GetFocusedItem();
    ASSERT_TRUE(row.IsOk());
    EXPECT_TRUE(royal.tree->IsSelected(row));
    wxRect rect;
    ASSERT_TRUE(royal.tree->GetBoundingRect(row, rect, true));
    const wxSize client = royal.tree->GetClientSize();
    EXPECT_GE(rect.GetTop(), 0);
    EXPECT_LE(rect.GetBottom(), client.y);
    EXPECT_GE(rect.GetLeft(), 0) << "the row starts left of the list";
    if (rect.GetWidth() <= client.x) {
        int across = 0, down = 0;
        royal.tree->GetViewStart(&across, &down);
        EXPECT_LE(rect.GetRight(), client.x)
            << "the row is cut off at the right edge: " << rect.GetLeft() << ".." << rect.GetRight() << " in "
            << client.x << ", view start " << across << ", virtual " << royal.tree->GetVirtualSize().x;
    }
    const std::string shot = ui::testing::screenshot(frame_, "journey_hit_in_the_tree");
    EXPECT_FALSE(shot.empty());
    // The chart button draws the hit's chart.
    frame_->update_Menu();
    ASSERT_TRUE(frame_->run_Command(kAncestorChart));
    ui::testing::pump(std::chrono::milliseconds(100));
    auto* chart = dynamic_cast<quivet::CGraphView*>(manager_->GetCurrentView());
    ASSERT_NE(chart, nullptr);
    ComPtr<IPerson> drawn;
    ASSERT_EQ(chart->get_SelectedPerson(&drawn), S_OK);
    LONG hitId = 0, drawnId = 0;
    hit->get_Id(&hitId);
    drawn->get_Id(&drawnId);
    EXPECT_EQ(drawnId, hitId) << "the chart is not of the hit";
}

// A chart shown: File > Print, Print Preview and Print Setup are enabled in the menu, the toolbar's printer
// button with them, and each reaches its command as Ctrl+P does; the preview shows the chart's pages.
TEST_F(Journey, PrintingIsReachableFromTheMenuAndTheToolbarWhileAChartIsShown) {
    constexpr UINT kPrint = 57607, kPrintPreview = 57609, kPrintSetup = 57606;
    const Listed kennedy = open_Listed();
    ASSERT_NE(kennedy.tree, nullptr);
    wxTreeItemIdValue cookie;
    kennedy.tree->SelectItem(kennedy.tree->GetFirstChild(kennedy.tree->GetRootItem(), cookie));
    ASSERT_TRUE(frame_->run_Command(kDescendantChart));
    ui::testing::pump(std::chrono::milliseconds(200));
    ASSERT_NE(dynamic_cast<quivet::CGraphView*>(manager_->GetCurrentView()), nullptr);
    frame_->update_Menu();
    wxMenuBar* menus = frame_->GetMenuBar();
    ASSERT_NE(menus, nullptr);
    for (UINT id : {kPrint, kPrintPreview, kPrintSetup}) {
        EXPECT_TRUE(frame_->command_State(id).enabled) << id;
        wxMenuItem* item = menus->FindItem(ui::WxIds::to_Wx(static_cast<int>(id)));
        ASSERT_NE(item, nullptr) << id;
        frame_->DoMenuUpdates(item->GetMenu());
        EXPECT_TRUE(item->IsEnabled()) << "File > " << item->GetItemLabelText() << " is greyed";
    }
    // The standard toolbar's printer button.
    wxAuiToolBarItem* printer = nullptr;
    wxAuiToolBar* bar = nullptr;
    for (int index = 0; index < CMainFrame::kToolbarCount && !printer; ++index)
        if ((bar = frame_->toolbar(index)))
            printer = bar->FindTool(ui::WxIds::to_Wx(static_cast<int>(kPrint)));
    ASSERT_NE(printer, nullptr) << "no printer button";
    bar->UpdateWindowUI();
    EXPECT_TRUE(bar->GetToolEnabled(printer->GetId())) << "the printer button is greyed";
    // File > Print Preview first, before anything was printed: a window beside the main window shows the
    // pages.
    const auto preview_Window = [&]() -> ui::PreviewFrame* {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* frame = dynamic_cast<ui::PreviewFrame*>(window);
            if (frame && frame->IsShown() && !window->IsBeingDeleted()) return frame;
        }
        return nullptr;
    };
    wxCommandEvent previewChosen(wxEVT_MENU, ui::WxIds::to_Wx(static_cast<int>(kPrintPreview)));
    previewChosen.SetEventObject(frame_);
    frame_->ProcessWindowEvent(previewChosen);
    ui::PreviewFrame* preview = nullptr;
    ASSERT_TRUE(ui::testing::pump_Until([&] { return (preview = preview_Window()) != nullptr; }))
        << "Print Preview shows nothing";
    // A wide chart has empty sheets at its corners: the preview shows the sheet with the most drawn.
    EXPECT_GT(preview->page_Count(), 0);
    int fullest = -1, most = 0;
    for (int index = 0; index < preview->page_Count(); ++index) {
        const wxImage page = preview->page(index).ConvertToImage();
        int drawn = 0;
        for (int y = 0; y < page.GetHeight(); y += 2)
            for (int x = 0; x < page.GetWidth(); x += 2)
                drawn += page.GetRed(x, y) + page.GetGreen(x, y) + page.GetBlue(x, y) < 600;
        if (drawn > most) {
            most = drawn;
            fullest = index;
        }
    }
    EXPECT_GT(most, 500) << "no sheet of the preview shows the chart";
    if (fullest >= 0) preview->show_Page(fullest);
    preview->SetSize(0, 0, 1000, 800);
    ui::testing::pump(std::chrono::milliseconds(300));
    EXPECT_FALSE(ui::testing::screenshot(preview, "journey_print_preview").empty());
    preview->Destroy();
    ui::testing::pump(std::chrono::milliseconds(50));
    // The button and the menu print: the print dialog comes, cancelled.
    for (const char* how : {"button", "menu"}) {
        int dialogs = 0;
        {
            ExpectModal<wxDialog> cancel([&](wxDialog&) {
                ++dialogs;
                return wxID_CANCEL;
            });
            if (std::string_view(how) == "button") {
                wxCommandEvent click(wxEVT_TOOL, printer->GetId());
                click.SetEventObject(bar);
                bar->ProcessWindowEvent(click);
            } else {
                wxCommandEvent chosen(wxEVT_MENU, ui::WxIds::to_Wx(static_cast<int>(kPrint)));
                chosen.SetEventObject(frame_);
                frame_->ProcessWindowEvent(chosen);
            }
            ui::testing::pump(std::chrono::milliseconds(200));
        }
        EXPECT_EQ(dialogs, 1) << "the printer " << how << " shows no print dialog";
    }
}

// Edit > Suchen: the finder lists its hits with their count beside them, and its counter shows the search
// level and the highest level: "(0/0)" after a search, "(1/1)" after a refinement within the hits.
TEST_F(Journey, FinderCountsItsHitsAndLevels) {
    const Listed kennedy = open_Listed();
    ASSERT_NE(kennedy.tree, nullptr);
    frame_->update_Menu();
    ASSERT_TRUE(enabled(kFind));
    struct Step {
        const char* mask;
        int button;
        long hits = -1;
        wxString level, count;
    };
    Step steps[] = {{"Kennedy", kSearchButton}, {"John", kRefine}};
    std::string shot;
    {
        int questions = 0;
        ExpectModal<ui::Dialog> finder([&](ui::Dialog& dialog) {
            wxWindow* window = dialog.wx();
            // A search within the hits asks whether to search the hits of the level before.
            if (ui::testing::find_Control(window, msgbox::kTextId)) {
                ++questions;
                return IDYES;
            }
            for (Step& step : steps) {
                ui::testing::type(window, kSearchMask, step.mask);
                ui::testing::click(window, step.button);
                ui::testing::pump(std::chrono::milliseconds(50));
                if (auto* list = dynamic_cast<wxListCtrl*>(ui::testing::find_Control(window, kHitList)))
                    step.hits = list->GetItemCount();
                if (wxWindow* level = ui::testing::find_Control(window, kLevelText))
                    step.level = level->GetLabel();
                if (wxWindow* count = ui::testing::find_Control(window, kHitCount))
                    step.count = count->GetLabel();
            }
            window->Show();
            ui::testing::pump(std::chrono::milliseconds(50));
            shot = ui::testing::screenshot(window, "journey_finder");
            return IDCANCEL;
        });
        EXPECT_TRUE(frame_->run_Command(kFind));
        EXPECT_EQ(finder.get_Count() - questions, 1);
    }
    EXPECT_GT(steps[0].hits, 10) << "the finder lists no hits";
    EXPECT_GT(steps[1].hits, 0);
    EXPECT_LT(steps[1].hits, steps[0].hits) << "the refinement does not search within the hits";
    for (const Step& step : steps)
        EXPECT_NE(step.count.Find(wxString::Format("%ld", step.hits)), wxNOT_FOUND)
            << step.mask << ": the count beside the hits says " << step.count;
    EXPECT_EQ(steps[0].level, "(0/0)");
    EXPECT_EQ(steps[1].level, "(1/1)");
    EXPECT_FALSE(shot.empty());
}

// A source found by its title: the person editor's source field opens the source picker, which finds the
// source by a word of its title in any case; the source chosen there is cited by the person after OK, and
// one undo takes the citation back.
TEST_F(Journey, SourcePickerFindsASourceByItsTitle) {
    const Listed kennedy = open_Listed();
    ASSERT_NE(kennedy.tree, nullptr);
    // A source whose title is set as a family file's source record sets it.
    ComPtr<IFamilyTree> tree;
    ASSERT_EQ(kennedy.document->get_Tree(&tree), S_OK);
    ComPtr<ISourceable> all;
    ComPtr<ISource> source;
    ComPtr<ICitation> title;
    ComPtr<IPublication> publication;
    ASSERT_EQ(tree.As(&all), S_OK);
    ASSERT_EQ(all->get_Source(0, &source), S_OK);
    ASSERT_EQ(source->new_Citation(2, &title), S_OK);
    ASSERT_EQ(title.As(&publication), S_OK);
    ASSERT_EQ(publication->put_Title(u"Kirchenbuch Zwiefalten"), S_OK);
    LONG number = 0;
    source->get_Id(&number);

    wxTreeItemIdValue cookie;
    kennedy.tree->SelectItem(kennedy.tree->GetFirstChild(kennedy.tree->GetRootItem(), cookie));
    ComPtr<IPerson> person;
    ASSERT_EQ(kennedy.view->get_SelectedPerson(&person), S_OK);
    const auto cites = [&] {
        ComPtr<ISourceable> sources;
        ComPtr<ISource> cited;
        return SUCCEEDED(person->get_Sources(&sources)) && SUCCEEDED(sources->get_Source(number, &cited));
    };
    ASSERT_FALSE(cites());
    size_t found = 0, fileTitle = 0;
    std::string shot;
    edit_Selected([&](ui::Dialog& editor) {
        wxWindow* field = ui::testing::find_Control(editor.wx(), kSourceField);
        wxWindow* text = field ? ui::testing::find_Control(field, kFieldText) : nullptr;
        ui::Window* pane = text ? ui::object_Of(ui::hwnd_Of(text->GetParent())) : nullptr;
        if (!pane) {
            ADD_FAILURE() << "the person editor has no source field";
            return IDCANCEL;
        }
        ExpectModal<ui::Dialog> picker([&](ui::Dialog& picked) {
            wxWindow* window = picked.wx();
            auto* list = dynamic_cast<wxTreeCtrl*>(ui::testing::find_Control(window, kFoundSources));
            const auto search = [&](const char* mask) -> size_t {
                ui::testing::type(window, kSearchMask, mask);
                ui::testing::click(window, kSearchButton);
                ui::testing::pump(std::chrono::milliseconds(50));
                return list && list->GetRootItem().IsOk() ? list->GetChildrenCount(list->GetRootItem(), false)
                                                          : 0;
            };
            // A source of the file by the title its record gives.
            fileTitle = search("arlington");
            found = search("zwiefalten");
            if (found == 0) return IDCANCEL;
            wxTreeItemIdValue first;
            list->SelectItem(list->GetFirstChild(list->GetRootItem(), first));
            window->Show();
            ui::testing::pump(std::chrono::milliseconds(50));
            shot = ui::testing::screenshot(window, "journey_source_picker");
            ui::testing::click(window, IDOK);
            return IDOK;
        });
        pane->execute_Command(kSearchButton);
        ui::testing::click(editor.wx(), IDOK);
        return IDOK;
    });
    EXPECT_EQ(found, 1u) << "the source picker does not find the source by its title";
    EXPECT_GE(fileTitle, 1u) << "the source picker does not find a source of the file by its title";
    EXPECT_FALSE(shot.empty());
    EXPECT_TRUE(cites()) << "the chosen source is not cited";
    frame_->update_Menu();
    ASSERT_TRUE(enabled(kUndo));
    EXPECT_TRUE(frame_->run_Command(kUndo));
    EXPECT_FALSE(cites()) << "undo leaves the citation";
    EXPECT_TRUE(frame_->run_Command(kRedo));
    EXPECT_TRUE(cites());
}

// Link an existing person as a parent: the person editor's "Elternteil suchen" opens the person picker,
// which searches the tree, and the person chosen there is offered as the parent.
TEST_F(Journey, PickerLinksAnExistingPersonAsParent) {
    const Listed kennedy = open_Listed();
    ASSERT_NE(kennedy.tree, nullptr);
    quivet::CPersonView* view = kennedy.view;
    wxTreeCtrl* tree = kennedy.tree;
    ASSERT_NE(select_Orphan(view, tree), nullptr);

    bool searchEnabled = false;
    long hitCount = 0;
    wxString chosen, linkQuestion;
    std::string pickerShot;
    edit_OnParentsPage([&](ui::Window& page, ui::Dialog&) {
        ExpectModal<ui::Dialog> picker([&](ui::Dialog& picked) {
            // The question whether the chosen person and partner become the parents.
            if (wxWindow* text = ui::testing::find_Control(picked.wx(), msgbox::kTextId)) {
                linkQuestion = text->GetLabel();
                return IDYES;
            }
            wxWindow* mask = ui::testing::find_Control(picked.wx(), kSearchMask);
            searchEnabled = mask && mask->IsEnabled();
            ui::testing::type(picked.wx(), kSearchMask, "Kennedy");
            ui::testing::click(picked.wx(), kSearchButton);
            ui::testing::pump(std::chrono::milliseconds(50));
            auto* hits = dynamic_cast<wxListCtrl*>(ui::testing::find_Control(picked.wx(), kHitList));
            hitCount = hits ? hits->GetItemCount() : 0;
            if (hitCount == 0) return IDCANCEL;
            hits->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            chosen = hits->GetItemText(0);
            ui::testing::pump(std::chrono::milliseconds(50));
            picked.wx()->SetSize(600, 700);
            picked.wx()->Show();
            ui::testing::pump(std::chrono::milliseconds(50));
            pickerShot = ui::testing::screenshot(picked.wx(), "journey_person_picker");
            ui::testing::click(picked.wx(), IDOK);
            return IDOK;
        });
        page.execute_Command(kFindParent);
        return IDOK;
    });
    EXPECT_TRUE(searchEnabled) << "the person picker's controls are disabled";
    EXPECT_GT(hitCount, 10) << "the person picker finds nobody";
    // The editor takes the person chosen in the picker as a parent.
    EXPECT_FALSE(chosen.empty());
    EXPECT_NE(linkQuestion.Find(chosen.AfterFirst(' ').BeforeFirst(',')), wxNOT_FOUND) << linkQuestion;
    EXPECT_FALSE(pickerShot.empty());
}

LONG sex_Of(IPerson* person) {
    LONG sex = -1;
    person->get_Sex(&sex);
    return sex;
}

// Chooses the sex in the person editor's name page.
bool choose_Sex(wxWindow* editor, LONG sex) {
    auto* list = dynamic_cast<wxItemContainer*>(ui::testing::find_Control(editor, kSexList));
    for (unsigned item = 0; list && item < list->GetCount(); ++item)
        if (reinterpret_cast<intptr_t>(list->GetClientData(item)) == sex)
            return ui::testing::choose(editor, kSexList, static_cast<int>(item));
    return false;
}

// The sex the person editor's name page shows as chosen; -1 without a choice.
LONG chosen_Sex(wxWindow* editor) {
    auto* list = dynamic_cast<wxItemContainer*>(ui::testing::find_Control(editor, kSexList));
    const int item = list ? list->GetSelection() : wxNOT_FOUND;
    return item == wxNOT_FOUND ? -1
                               : static_cast<LONG>(reinterpret_cast<intptr_t>(list->GetClientData(item)));
}

// The person editor with a new sex and then "Neues Elternteil": the tree change keeps the sex chosen before
// it; a new parent that is not linked leaves no person behind; Cancel takes back the linked parent and
// leaves nothing to redo; OK makes the parent and the sex one undo step.
TEST_F(Journey, EditorWithANewParentIsOneStepOrNothing) {
    const Listed kennedy = open_Listed();
    ASSERT_NE(kennedy.tree, nullptr);
    CQuivetDoc* document = kennedy.document;
    ComPtr<IPerson> child = select_Orphan(kennedy.view, kennedy.tree, true);
    ASSERT_NE(child, nullptr);
    const LONG persons = persons_Of(document);
    const LONG sex = sex_Of(child.Get()), other = sex == 1 ? 2 : 1;
    const auto has_Parents = [&] {
        ComPtr<IFamily> parents;
        return SUCCEEDED(child->get_ParentFamily(&parents));
    };
    struct Case {
        const char* step;
        int link;    // the answer to "... the parents of ...?"
        int editor;  // how the editor ends
    };
    for (const Case& c : {Case{"the link refused", IDNO, IDOK}, Case{"the editor cancelled", IDYES, IDCANCEL},
                          Case{"the editor confirmed", IDYES, IDOK}}) {
        int asked = 0;
        edit_OnParentsPage([&](ui::Window& page, ui::Dialog& editor) {
            // The new person's dialog is confirmed; the link question gets the case's answer.
            ExpectModal<ui::Dialog> made([&](ui::Dialog& dialog) {
                if (!ui::testing::find_Control(dialog.wx(), msgbox::kTextId)) {
                    ui::testing::click(dialog.wx(), IDOK);
                    return IDOK;
                }
                ++asked;
                return c.link;
            });
            EXPECT_TRUE(choose_Sex(editor.wx(), other)) << c.step;
            page.execute_Command(kNewParent);
            EXPECT_EQ(has_Parents(), c.link == IDYES) << c.step;
            EXPECT_EQ(chosen_Sex(editor.wx()), other) << c.step << ": the tree change dropped the sex chosen";
            if (c.editor == IDOK) ui::testing::click(editor.wx(), IDOK);
            return c.editor;
        });
        EXPECT_EQ(asked, 1) << c.step;
        frame_->update_Menu();
        const bool kept = c.link == IDYES && c.editor == IDOK;
        // A new parent comes with a placeholder partner.
        const LONG after = persons_Of(document);
        EXPECT_EQ(after > persons, kept) << c.step << ": " << after << " persons";
        EXPECT_EQ(has_Parents(), kept) << c.step;
        EXPECT_EQ(sex_Of(child.Get()), c.editor == IDOK ? other : sex) << c.step;
        if (c.editor == IDCANCEL) {
            EXPECT_FALSE(enabled(kRedo)) << c.step << ": Redo brings back the cancelled edit";
            continue;
        }
        // One undo takes back all the editor changed, one redo makes it again.
        ASSERT_TRUE(enabled(kUndo)) << c.step;
        EXPECT_TRUE(frame_->run_Command(kUndo));
        EXPECT_EQ(sex_Of(child.Get()), sex) << c.step;
        EXPECT_EQ(persons_Of(document), persons) << c.step;
        EXPECT_FALSE(has_Parents()) << c.step;
        ASSERT_TRUE(enabled(kRedo)) << c.step;
        EXPECT_TRUE(frame_->run_Command(kRedo));
        EXPECT_EQ(sex_Of(child.Get()), other) << c.step;
        EXPECT_EQ(persons_Of(document), after) << c.step;
        EXPECT_EQ(has_Parents(), kept) << c.step;
        EXPECT_TRUE(frame_->run_Command(kUndo));
    }
}

// The person editor with a new sex and then "Neuer Partner": the partner made while the editor is open does
// not take back the sex the user chose, which OK then stores.
TEST_F(Journey, EditorKeepsTheChosenSexWhenAPartnerIsAdded) {
    const Listed kennedy = open_Listed();
    ASSERT_NE(kennedy.tree, nullptr);
    ComPtr<IPerson> person = select_Orphan(kennedy.view, kennedy.tree, true);
    ASSERT_NE(person, nullptr);
    const LONG sex = sex_Of(person.Get()), other = sex == 1 ? 2 : 1;
    LONG shown = -1;
    edit_Selected([&](ui::Dialog& editor) {
        wxWindow* label = ui::testing::find_Control(editor.wx(), kPartnerLabel);
        ui::Window* page = label ? ui::object_Of(ui::hwnd_Of(label->GetParent())) : nullptr;
        if (!page) {
            ADD_FAILURE() << "the person editor has no partner page";
            return IDCANCEL;
        }
        EXPECT_TRUE(choose_Sex(editor.wx(), other));
        {
            // The new partner's dialog is confirmed, a question answered Yes.
            ExpectModal<ui::Dialog> made([](ui::Dialog& dialog) {
                if (ui::testing::find_Control(dialog.wx(), msgbox::kTextId)) return IDYES;
                ui::testing::click(dialog.wx(), IDOK);
                return IDOK;
            });
            page->execute_Command(kNewPartner);
        }
        shown = chosen_Sex(editor.wx());
        ui::testing::click(editor.wx(), IDOK);
        return IDOK;
    });
    EXPECT_EQ(shown, other) << "the new partner dropped the sex chosen in the editor";
    EXPECT_EQ(sex_Of(person.Get()), other) << "OK did not store the chosen sex";
    EXPECT_EQ(person->has_Families(), S_OK) << "no partner was made";
    // One undo takes back the sex and the partner.
    frame_->update_Menu();
    ASSERT_TRUE(enabled(kUndo));
    EXPECT_TRUE(frame_->run_Command(kUndo));
    EXPECT_EQ(sex_Of(person.Get()), sex);
    EXPECT_NE(person->has_Families(), S_OK);
}

// The shown labels of the window that are narrower than their text ("Referenznumme"); labels written
// upwards are left out.
wxArrayString cut_Labels(wxWindow* window) {
    wxArrayString cut;
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown()) continue;
        auto* label = dynamic_cast<wxControl*>(child);
        const wxSize size = child->GetSize(), best = child->GetBestSize();
        if (label && !child->GetLabel().empty() && child->GetChildren().empty() && size.x >= size.y &&
            (dynamic_cast<wxStaticText*>(child) || child->GetClassInfo()->IsKindOf(wxCLASSINFO(wxControl))) &&
            !dynamic_cast<wxTextCtrl*>(child) && !dynamic_cast<wxComboBox*>(child) && size.x < best.x)
            cut.Add(wxString::Format("%d \"%s\" %d < %d", child->GetId(), child->GetLabel(), size.x, best.x));
        for (const wxString& inner : cut_Labels(child))
            cut.Add(inner);
    }
    return cut;
}

// The person editor at 1280x1024: every page shows its labels whole.
TEST_F(Journey, EditorPagesShowTheirLabelsWhole) {
    const Listed kennedy = open_Listed();
    ASSERT_NE(kennedy.tree, nullptr);
    wxTreeItemIdValue cookie;
    kennedy.tree->SelectItem(kennedy.tree->GetFirstChild(kennedy.tree->GetRootItem(), cookie));
    long pageCount = 0;
    edit_Selected([&](ui::Dialog& editor) {
        wxWindow* window = editor.wx();
        window->Show();
        ui::testing::pump(std::chrono::milliseconds(100));
        auto* pages = dynamic_cast<wxListCtrl*>(ui::testing::find_Control(window, kPageList));
        pageCount = pages ? pages->GetItemCount() : 0;
        for (long page = 0; page < pageCount; ++page) {
            pages->SetItemState(page, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            ui::testing::pump(std::chrono::milliseconds(100));
            const wxString name = pages->GetItemText(page);
            EXPECT_TRUE(cut_Labels(window).empty()) << name << ":\n" << wxJoin(cut_Labels(window), '\n');
            ui::testing::screenshot(window, "journey_person_editor_" + name.Lower().ToStdString());
        }
        return IDCANCEL;
    });
    EXPECT_EQ(pageCount, 5);
}

// The table view over every person of the file: a row for each, an age that is not known shows no "-1", the
// headers show their fields' names whole, and "Typ" chooses the columns.
TEST_F(Journey, TableViewShowsItsRowsColumnsAndConfigurations) {
    const Listed kennedy = open_Listed();
    ASSERT_NE(kennedy.tree, nullptr);
    const size_t views = kennedy.document->GetViewsVector().size();
    frame_->update_Menu();
    ASSERT_TRUE(enabled(kTableOfAll));
    EXPECT_TRUE(frame_->run_Command(kTableOfAll));
    ASSERT_EQ(kennedy.document->GetViewsVector().size(), views + 1) << "no table view opened";
    auto* view = dynamic_cast<quivet::CTableView*>(kennedy.document->GetViewsVector().back());
    ASSERT_NE(view, nullptr);
    wxGrid* grid = nullptr;
    ASSERT_TRUE(ui::testing::pump_Until([&] {
        grid = dynamic_cast<wxGrid*>(ui::testing::find_Control(view->page(), kTableGrid));
        return grid && grid->GetNumberRows() > 1;
    }));
    // A row for each person of the file, under the header row.
    EXPECT_GE(grid->GetNumberRows(), persons_Of(kennedy.document));
    wxArrayString minus;
    int filled = 0;
    for (int row = 1; row < grid->GetNumberRows(); ++row)
        for (int column = 1; column < grid->GetNumberCols(); ++column) {
            const wxString cell = grid->GetCellValue(row, column);
            filled += !cell.empty();
            if (cell == "-1") minus.Add(grid->GetCellValue(0, column) + ": " + grid->GetCellValue(row, 0));
        }
    EXPECT_GT(filled, grid->GetNumberRows()) << "the table's cells are empty";
    EXPECT_TRUE(minus.empty()) << minus.size() << " cells show -1, first " << minus[0];
    // Every header shows its field's name whole.
    const auto cut_Headers = [&] {
        wxArrayString cut;
        wxClientDC dc(grid->GetGridColLabelWindow());
        dc.SetFont(grid->GetLabelFont());
        for (int column = 1; column < grid->GetNumberCols(); ++column)
            if (grid->GetColSize(column) < dc.GetTextExtent(grid->GetColLabelValue(column)).x)
                cut.Add(grid->GetColLabelValue(column));
        return cut;
    };
    EXPECT_TRUE(cut_Headers().empty())
        << cut_Headers().size() << " headers are cut, first " << cut_Headers()[0];
    // The status line counts the persons and the columns.
    wxWindow* status = ui::testing::find_Control(view->page(), kTableStatus);
    ASSERT_NE(status, nullptr);
    // The grid's rows are the persons, under the toolkit's header; its first column heads the rows.
    EXPECT_EQ(status->GetLabel(),
              wxString::Format("%d Personen, %d Spalten", grid->GetNumberRows(), grid->GetNumberCols() - 1));
    const std::string shot = screenshot_Drawn(frame_, "journey_table_view", grid, 1000);
    EXPECT_GT(drawn_Pixels(shot, frame_, grid), 1000) << "the table shows nothing";

    // Step: "Typ" offers the table's configurations; choosing another one makes its fields the columns and
    // keeps the rows.
    auto* types = dynamic_cast<wxItemContainer*>(ui::testing::find_Control(view->page(), kTableTypes));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->GetCount(), 9u) << "the list of table configurations is not filled";
    const int rows = grid->GetNumberRows(), columns = grid->GetNumberCols();
    int chosen = wxNOT_FOUND;
    for (unsigned item = 0; item < types->GetCount() && chosen == wxNOT_FOUND; ++item)
        if (types->GetString(item) == "Name") chosen = static_cast<int>(item);
    ASSERT_NE(chosen, wxNOT_FOUND) << "no configuration of names";
    ASSERT_TRUE(ui::testing::choose(view->page(), kTableTypes, chosen));
    EXPECT_TRUE(ui::testing::pump_Until([&] { return grid->GetNumberCols() != columns; }))
        << "choosing a configuration leaves the columns";
    EXPECT_LT(grid->GetNumberCols(), columns);
    EXPECT_GT(grid->GetNumberCols(), 1);
    EXPECT_EQ(grid->GetNumberRows(), rows);
    EXPECT_TRUE(cut_Headers().empty()) << cut_Headers()[0];
    ui::testing::screenshot(frame_, "journey_table_view_names");
}

// Extras > SoundEx Code opens in a window of its own size, not over the whole screen.
TEST_F(Journey, SoundExOpensBesideTheMainWindow) {
    const Listed kennedy = open_Listed();
    ASSERT_NE(kennedy.tree, nullptr);
    frame_->update_Menu();
    ASSERT_TRUE(enabled(kSoundEx));
    wxSize size;
    {
        ExpectModal<ui::Dialog> soundex([&](ui::Dialog& dialog) {
            dialog.wx()->Show();
            ui::testing::pump(std::chrono::milliseconds(100));
            size = dialog.wx()->GetSize();
            ui::testing::screenshot(dialog.wx(), "journey_soundex");
            return IDCANCEL;
        });
        EXPECT_TRUE(frame_->run_Command(kSoundEx));
        EXPECT_EQ(soundex.get_Count(), 1);
    }
    const wxSize screen = frame_->GetSize();
    EXPECT_LT(size.x, screen.x * 9 / 10) << size.x << "x" << size.y;
    EXPECT_LT(size.y, screen.y * 9 / 10) << size.x << "x" << size.y;
}

// Bearbeiten > Filter anwenden lets the user choose a filter plug-in, as the program's filters are plug-ins;
// cancelling the choice changes nothing.
TEST_F(Journey, ApplyFilterOffersThePlugins) {
    const Listed kennedy = open_Listed();
    ASSERT_NE(kennedy.tree, nullptr);
    const LONG persons = persons_Of(kennedy.document);
    frame_->update_Menu();
    ASSERT_TRUE(enabled(kApplyFilter));
    wxString title;
    {
        ExpectModal<wxDialog> choice([&](wxDialog& dialog) {
            title = dialog.GetTitle();
            return wxID_CANCEL;
        });
        EXPECT_TRUE(frame_->run_Command(kApplyFilter));
        EXPECT_EQ(choice.get_Count(), 1) << "no choice of plug-ins";
    }
    EXPECT_EQ(title, wxString::FromUTF8("Genealogische Plug-Ins"));
    EXPECT_FALSE(kennedy.document->IsModified());
    EXPECT_EQ(persons_Of(kennedy.document), persons);
}

// Double-click and Enter on a person in the person list open the person editor for that person.
TEST_F(Journey, ActivatingAPersonOpensThePersonEditor) {
    const Listed kennedy = open_Listed();
    ASSERT_NE(kennedy.tree, nullptr);
    CQuivetDoc* document = kennedy.document;
    wxTreeCtrl* tree = kennedy.tree;
    wxTreeItemIdValue cookie;
    const wxTreeItemId row = tree->GetFirstChild(tree->GetRootItem(), cookie);
    tree->SelectItem(row);
    const wxString name = tree->GetItemText(row);
    const auto activate_By = [&](const char* how, const std::function<void()>& action) {
        wxString question;
        int editors = 0;
        {
            ExpectModal<ui::Dialog> editor([&](ui::Dialog& dialog) {
                if (wxWindow* text = ui::testing::find_Control(dialog.wx(), msgbox::kTextId)) {
                    question = text->GetLabel();
                    return IDYES;
                }
                ++editors;
                return IDCANCEL;
            });
            action();
        }
        EXPECT_NE(question.Find(name.BeforeFirst(' ')), wxNOT_FOUND) << how << ": " << question;
        EXPECT_EQ(editors, 1) << how << " opens no person editor";
    };
    activate_By("double-click", [&] {
        wxTreeEvent activated(wxEVT_TREE_ITEM_ACTIVATED, tree, row);
        tree->GetEventHandler()->ProcessEvent(activated);
    });
    activate_By("Enter", [&] {
        // What the hosting control sends for Enter in the tree.
        NMHDR header{ui::hwnd_Of(tree), 13, NM_RETURN};
        ui::SendMessage(ui::hwnd_Of(tree->GetParent()), WM_NOTIFY, 13, reinterpret_cast<LPARAM>(&header));
    });
    EXPECT_FALSE(document->IsModified());
}

// "Global" in "Eigenschaft ändern" asks again with the number of persons it renames: No keeps the dialog
// open and every namesake as they were, Yes renames every holder of the name. The rename is one step:
// Undo takes every renamed person back, Redo renames them again.
TEST_F(Journey, GlobalRenameAsksAgainWithTheCount) {
    const Listed kennedy = open_Listed();
    ASSERT_NE(kennedy.tree, nullptr);
    CQuivetDoc* document = kennedy.document;
    // The persons of the file whose name holds the text.
    const auto named = [&](const char16_t* text) {
        // Every person of the tree, not only those of the list the view shows.
        ComPtr<IFamilyTree> tree;
        ComPtr<IPersonManager> persons;
        ComPtr<IObjectCollection> all;
        LONG count = 0, found = 0;
        if (FAILED(document->get_Tree(&tree)) || FAILED(tree.As(&persons)) ||
            FAILED(persons->get_Persons(&all)) || FAILED(all->get_Count(&count)))
            return -1;
        for (LONG index = 1; index <= count; ++index) {
            ComPtr<IUnknown> item;
            ComPtr<IPerson> person;
            ComPtr<IName> name;
            const char16_t* shown = nullptr;
            if (SUCCEEDED(all->get_Item(index, &item)) && SUCCEEDED(item.As(&person)) &&
                SUCCEEDED(person->get_Name(&name)) && SUCCEEDED(name->get_Text(&shown)) && shown &&
                std::u16string_view(shown).find(text) != std::u16string_view::npos)
                ++found;
        }
        return static_cast<int>(found);
    };
    // Bridget, the first person listed.
    wxTreeCtrl* tree = kennedy.tree;
    wxTreeItemIdValue cookie;
    tree->SelectItem(tree->GetFirstChild(tree->GetRootItem(), cookie));
    ASSERT_TRUE(tree->GetItemText(tree->GetSelection()).Contains("Bridget"));
    const int holders = named(u"Bridget");
    ASSERT_GE(holders, 1);
    ASSERT_EQ(named(u"Zacharias"), 0);
    // The file's persons with the given name Bridget, read from its lines.
    int inFile = 0;
    {
        std::istringstream lines(read_File(kTestData / "gedcom/kennedy.ged"));
        for (std::string line; std::getline(lines, line);)
            if (line == "2 GIVN Bridget" || line == "2 GIVN Bridget\r") ++inFile;
    }
    ASSERT_EQ(inFile, holders);

    Box refused, confirmed;
    bool stayed = false;
    int renamedOnNo = -1;
    edit_Selected([&](ui::Dialog& dialog) {
        wxWindow* given = ui::testing::find_Control(dialog.wx(), kGivenName);
        EXPECT_TRUE(given && ui::testing::type(given, kFeatureField, "Zacharias")) << "no given-name field";
        ExpectModal<ui::Dialog> change([&](ui::Dialog& asked) {
            {
                auto no = expect_Box(refused, IDNO);
                ui::testing::click(asked.wx(), kGlobalFeature);
            }
            stayed = !asked.is_Ended();
            renamedOnNo = named(u"Zacharias");
            // The question again, kept as a picture of what it says.
            ExpectModal<ui::Dialog> yes(
                [&](ui::Dialog& box) {
                    if (wxWindow* text = ui::testing::find_Control(box.wx(), msgbox::kTextId))
                        confirmed.text = text->GetLabel();
                    ++confirmed.shown;
                    ui::testing::screenshot(box.wx(), "journey_global_rename_question");
                    return IDYES;
                },
                ui::testing::ModalMode::live);
            ui::testing::click(asked.wx(), kGlobalFeature);
            return IDOK;
        });
        ui::testing::click(dialog.wx(), IDOK);
        return IDOK;
    });
    ASSERT_EQ(refused.shown, 1) << "\"Global\" renames without asking again";
    EXPECT_TRUE(stayed) << "No to the global rename closed \"Eigenschaft ändern\"";
    EXPECT_EQ(renamedOnNo, 0) << "No to the global rename renamed";
    EXPECT_EQ(confirmed.shown, 1);
    const std::string asked = refused.text.utf8_string();
    EXPECT_TRUE(std::regex_search(asked, std::regex("„Bridget“ wird [0-9]+-mal verwendet.*„Zacharias“")))
        << "the question names no count: " << asked;
    EXPECT_NE(asked.find("„Bridget“ wird " + std::to_string(inFile) + "-mal verwendet"), std::string::npos)
        << "the question does not count the " << inFile << " persons it renames: " << asked;
    EXPECT_TRUE(ui::testing::pump_Until([&] {
        return named(u"Zacharias") == holders && named(u"Bridget") == 0;
    })) << named(u"Zacharias")
        << " of " << holders << " persons renamed";
    EXPECT_TRUE(document->IsModified());
    ui::testing::screenshot(frame_, "journey_global_rename");

    // Step: Undo takes the rename back for every holder, Redo renames them again; the list follows.
    ComPtr<IPerson> first;
    ASSERT_EQ(kennedy.view->get_SelectedPerson(&first), S_OK);
    LONG id = 0;
    first->get_Id(&id);
    const auto renamed = [&](const char16_t* now, const char16_t* before, const wxString& row) {
        return ui::testing::pump_Until(
            [&] { return named(now) == holders && named(before) == 0 && row_Text(tree, id).Contains(row); });
    };
    frame_->update_Menu();
    ASSERT_TRUE(enabled(kUndo)) << "the global rename cannot be undone";
    EXPECT_TRUE(frame_->run_Command(kUndo));
    EXPECT_TRUE(renamed(u"Bridget", u"Zacharias", "Bridget"))
        << named(u"Bridget") << " of " << holders << " persons named again; the row: " << row_Text(tree, id);
    frame_->update_Menu();
    ASSERT_TRUE(enabled(kRedo));
    EXPECT_TRUE(frame_->run_Command(kRedo));
    EXPECT_TRUE(renamed(u"Zacharias", u"Bridget", "Zacharias"))
        << named(u"Zacharias") << " of " << holders
        << " persons renamed again; the row: " << row_Text(tree, id);
    EXPECT_TRUE(document->IsModified());
    ui::testing::screenshot(frame_, "journey_global_rename_redone");
}

// A first name changed in the person editor: the list shows it at once, the document is modified, and Undo
// and Redo take the change back and make it again as one step each.
TEST_F(Journey, EditorNameChangeIsOneUndoStep) {
    const Listed kennedy = open_Listed();
    ASSERT_NE(kennedy.tree, nullptr);
    CQuivetDoc* document = kennedy.document;
    quivet::CPersonView* view = kennedy.view;
    wxTreeCtrl* tree = kennedy.tree;
    wxTreeItemIdValue cookie;
    tree->SelectItem(tree->GetFirstChild(tree->GetRootItem(), cookie));
    ComPtr<IPerson> person;
    ASSERT_EQ(view->get_SelectedPerson(&person), S_OK);
    LONG id = 0;
    person->get_Id(&id);
    const wxString before = row_Text(tree, id);
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(document->IsModified());

    int changes = 0;
    edit_Selected([&](ui::Dialog& dialog) {
        wxWindow* given = ui::testing::find_Control(dialog.wx(), kGivenName);
        EXPECT_TRUE(given && ui::testing::type(given, kFeatureField, "Zacharias")) << "no given-name field";
        // "Eigenschaft ändern" answered with its default: a new name for this person only.
        ExpectModal<ui::Dialog> change([&](ui::Dialog& asked) {
            // Enter takes the choice that changes this person only, never the rename of every namesake.
            wxWindow* button = ui::testing::find_Control(asked.wx(), kNewFeature);
            auto* top = button ? dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(button)) : nullptr;
            EXPECT_TRUE(top && top->GetDefaultItem() == button)
                << "the default of \"Eigenschaft ändern\" is not "
                << "the change of this person only";
            EXPECT_EQ(labels_Of(asked.wx()).Find("ander Seite"), wxNOT_FOUND) << labels_Of(asked.wx());
            ui::testing::click(asked.wx(), kNewFeature);
            return kNewFeature;
        });
        ui::testing::click(dialog.wx(), IDOK);
        changes = change.get_Count();
        return IDOK;
    });
    EXPECT_EQ(changes, 1) << "the name change is asked about more than once";
    const auto shows = [&](const wxString& name) {
        return ui::testing::pump_Until([&] { return row_Text(tree, id).Find(name) != wxNOT_FOUND; },
                                       std::chrono::milliseconds(2000));
    };
    EXPECT_TRUE(shows("Zacharias")) << "the list shows the old name: " << row_Text(tree, id);
    EXPECT_TRUE(document->IsModified());

    frame_->update_Menu();
    ASSERT_TRUE(enabled(kUndo)) << "the editor's change cannot be undone";
    EXPECT_TRUE(frame_->run_Command(kUndo));
    EXPECT_TRUE(shows(before)) << row_Text(tree, id);
    ASSERT_TRUE(enabled(kRedo));
    EXPECT_TRUE(frame_->run_Command(kRedo));
    EXPECT_TRUE(shows("Zacharias")) << row_Text(tree, id);
    // The person information bar shows the name the person has now.
    wxWindow* information = frame_->bar(kInformationBar)->pane();
    EXPECT_TRUE(
        ui::testing::pump_Until([&] { return labels_Of(information).Find("Zacharias") != wxNOT_FOUND; },
                                std::chrono::milliseconds(2000)))
        << "the information bar shows the old name: " << labels_Of(information);
    ui::testing::screenshot(frame_, "journey_name_changed");
}

// A new file: its first person, a son of that person and a rename each show in the person list at once.
TEST_F(Journey, NewFileListsItsPersonsAtOnce) {
    auto* document = dynamic_cast<CQuivetDoc*>(manager_->CreateDocument(wxString(), wxDOC_NEW));
    ui::testing::pump(std::chrono::milliseconds(100));
    ASSERT_NE(document, nullptr);
    quivet::CPersonView* view = person_View(document);
    wxTreeCtrl* tree = person_Tree(view);
    ASSERT_NE(tree, nullptr);
    frame_->update_Menu();
    // "Neue Person anlegen": the question, then the new person's dialog, confirmed.
    const auto confirm = [](ui::Dialog& dialog) {
        if (ui::testing::find_Control(dialog.wx(), msgbox::kTextId)) return IDYES;
        ui::testing::click(dialog.wx(), IDOK);
        return IDOK;
    };
    {
        ExpectModal<ui::Dialog> made(confirm);
        EXPECT_TRUE(frame_->run_Command(kNewPerson));
    }
    EXPECT_EQ(persons_Of(document), 1);
    EXPECT_TRUE(rows_Filled(tree, 1)) << "the first person of a new file is not listed";
    // The name fields' placeholders are no names.
    wxTreeItemIdValue cookie;
    const wxString row = tree->GetItemText(tree->GetFirstChild(tree->GetRootItem(), cookie));
    EXPECT_EQ(row.Find("Vornamen"), wxNOT_FOUND) << row;
    EXPECT_EQ(row.Find("Familiennamen"), wxNOT_FOUND) << row;
    ui::testing::screenshot(frame_, "journey_new_file_person");
}

// A new son of a family shows under the family in the person list at once, chosen and in sight.
TEST_F(Journey, NewSonShowsUnderHisFamily) {
    const Listed kennedy = open_Listed();
    ASSERT_NE(kennedy.tree, nullptr);
    wxTreeCtrl* tree = kennedy.tree;
    // The first person with a family: the row opens to the family, the family to its children.
    wxTreeItemId family;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId row = tree->GetFirstChild(tree->GetRootItem(), cookie); row.IsOk() && !family.IsOk();
         row = tree->GetNextChild(tree->GetRootItem(), cookie)) {
        if (!tree->ItemHasChildren(row)) continue;
        tree->Expand(row);
        ui::testing::pump(std::chrono::milliseconds(50));
        wxTreeItemIdValue inner;
        family = tree->GetFirstChild(row, inner);
    }
    ASSERT_TRUE(family.IsOk());
    tree->Expand(family);
    ui::testing::pump(std::chrono::milliseconds(50));
    const size_t children = tree->GetChildrenCount(family, false);
    tree->SelectItem(family);
    frame_->update_Menu();
    ASSERT_TRUE(enabled(kNewSon)) << "no family is selected";
    {
        ExpectModal<ui::Dialog> made([](ui::Dialog& dialog) {
            if (ui::testing::find_Control(dialog.wx(), msgbox::kTextId)) return IDYES;
            ui::testing::click(dialog.wx(), IDOK);
            return IDOK;
        });
        EXPECT_TRUE(frame_->run_Command(kNewSon));
    }
    EXPECT_TRUE(ui::testing::pump_Until([&] { return tree->GetChildrenCount(family, false) == children + 1; },
                                        std::chrono::milliseconds(3000)))
        << "the new son is not listed under his family: " << tree->GetChildrenCount(family, false);
    // The handlers show the new child: his row under the family is the chosen one, in sight.
    EXPECT_TRUE(ui::testing::pump_Until(
        [&] {
            const wxTreeItemId chosen = tree->GetSelection();
            return chosen.IsOk() && tree->GetItemParent(chosen) == family && tree->IsVisible(chosen);
        },
        std::chrono::milliseconds(3000)))
        << "the chosen row is "
        << (tree->GetSelection().IsOk() ? tree->GetItemText(tree->GetSelection()) : "none");
}

// Son, daughter and child with a person selected, not only with the family row under him: they add to the
// person's only family. A person of several families is asked which; declining adds nobody.
TEST_F(Journey, NewChildGoesIntoTheSelectedPersonsFamily) {
    const Listed kennedy = open_Listed();
    ASSERT_NE(kennedy.tree, nullptr);
    const auto families_Of = [](IPerson* person) {
        ComPtr<IItemCollection> families;
        LONG count = 0;
        if (person && SUCCEEDED(person->get_Families(&families)) && families) families->get_Count(&count);
        return count;
    };
    const auto children_Of = [](IPerson* person) {
        ComPtr<IItemCollection> families;
        ComPtr<IUnknown> first;
        ComPtr<IFamily> family;
        ComPtr<IObjectCollection> children;
        LONG count = 0;
        if (SUCCEEDED(person->get_Families(&families)) && SUCCEEDED(families->get_Item(1, &first)) &&
            SUCCEEDED(first.As(&family)) && SUCCEEDED(family->get_Children(&children)) && children)
            children->get_Count(&count);
        return count;
    };
    // The first listed persons with one family and with several.
    ComPtr<IPerson> single, several;
    wxTreeItemId singleRow, severalRow;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId row = kennedy.tree->GetFirstChild(kennedy.tree->GetRootItem(), cookie); row.IsOk();
         row = kennedy.tree->GetNextChild(kennedy.tree->GetRootItem(), cookie)) {
        kennedy.tree->SelectItem(row);
        ComPtr<IPerson> person;
        if (kennedy.view->get_SelectedPerson(&person) != S_OK) continue;
        if (!single && families_Of(person.Get()) == 1) single = person, singleRow = row;
        if (!several && families_Of(person.Get()) > 1) several = person, severalRow = row;
    }
    ASSERT_NE(single, nullptr);
    kennedy.tree->SelectItem(singleRow);
    frame_->update_Menu();
    ASSERT_TRUE(enabled(kNewSon)) << "Sohn is greyed with a person of one family selected";
    const LONG before = children_Of(single.Get());
    {
        ExpectModal<ui::Dialog> made([](ui::Dialog& dialog) {
            if (ui::testing::find_Control(dialog.wx(), msgbox::kTextId)) return IDYES;
            ui::testing::click(dialog.wx(), IDOK);
            return IDOK;
        });
        EXPECT_TRUE(frame_->run_Command(kNewSon));
    }
    EXPECT_EQ(children_Of(single.Get()), before + 1) << "no son in the person's family";
    if (!several) return;
    kennedy.tree->SelectItem(severalRow);
    frame_->update_Menu();
    ASSERT_TRUE(enabled(kNewSon));
    int asked = 0;
    {
        ExpectModal<wxSingleChoiceDialog> which([&](wxSingleChoiceDialog& dialog) {
            ++asked;
            EXPECT_FALSE(dialog.GetTitle().empty());
            return wxID_CANCEL;
        });
        EXPECT_TRUE(frame_->run_Command(kNewSon));
    }
    EXPECT_EQ(asked, 1) << "a person of several families is not asked which";
}

// Save As under another name keeps the person the user chose: Edit > Person stays enabled, and the
// file's name is the new one.
TEST_F(Journey, SaveAsKeepsTheChosenPersonEditable) {
    const Listed kennedy = open_Listed();
    ASSERT_NE(kennedy.tree, nullptr);
    wxTreeItemIdValue cookie;
    kennedy.tree->SelectItem(kennedy.tree->GetFirstChild(kennedy.tree->GetRootItem(), cookie));
    frame_->update_Menu();
    ASSERT_TRUE(enabled(kEditPerson));
    const std::string other = folder_.path("other.ged");
    ASSERT_TRUE(kennedy.document->OnSaveDocument(wxString::FromUTF8(other)));
    ui::testing::pump(std::chrono::milliseconds(200));
    frame_->update_Menu();
    EXPECT_TRUE(enabled(kEditPerson)) << "Bearbeiten > Person is greyed after Save As";
    EXPECT_EQ(kennedy.document->GetFilename(), wxString::FromUTF8(other));
}

// A file opened and saved is offered under File > Letzte Datei at the next start too: the list of recent
// files outlives the window and its document manager.
TEST_F(Journey, RecentFilesComeBackAtTheNextStart) {
    constexpr UINT kRecentFile = 57616;
    const std::string path = copy_Of("gedcom/kennedy.ged");
    CQuivetDoc* document = open(path);
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->OnSaveDocument(wxString::FromUTF8(path)));
    // The program ends and starts again.
    close_Frame();
    make_Frame();
    wxFileHistory* history = manager_->GetFileHistory();
    ASSERT_NE(history, nullptr);
    ASSERT_GT(history->GetCount(), 0u) << "no recent file at the next start";
    EXPECT_EQ(history->GetHistoryFile(0), wxString::FromUTF8(path));
    frame_->update_Menu();
    EXPECT_TRUE(enabled(kRecentFile)) << "Letzte Datei is greyed at the next start";
}

// File > Exportieren of every type the export offers: each wizard that comes is at least its templates'
// size while it is shown (never the 1 pixel wide window that could not be seen nor closed), and cancelling
// it ends the export.
TEST_F(Journey, EveryExportsWizardIsAtLeastItsTemplatesSize) {
    constexpr UINT kExport = 16743;
    ASSERT_NE(open(copy_Of("gedcom/kennedy.ged")), nullptr);
    frame_->update_Menu();
    ASSERT_TRUE(enabled(kExport));
    // The types the export offers, from its file dialog.
    wxString wildcard;
    {
        ExpectModal<wxFileDialog> cancel([&](wxFileDialog& files) {
            wildcard = files.GetWildcard();
            return wxID_CANCEL;
        });
        EXPECT_TRUE(frame_->run_Command(kExport));
    }
    std::vector<wxString> extensions;
    const wxArrayString parts = wxSplit(wildcard, '|', '\0');
    for (size_t index = 1; index < parts.size(); index += 2) {
        const wxString first = parts[index].BeforeFirst(';');
        if (first.StartsWith("*.") && first.Mid(2).find_first_of("*?") == wxString::npos)
            extensions.push_back(first.Mid(2));
    }
    ASSERT_FALSE(extensions.empty()) << wildcard;
    int wizards = 0;
    for (const wxString& extension : extensions) {
        SCOPED_TRACE(extension.utf8_string());
        const wxString target = wxString::FromUTF8(folder_.path("export")) + "." + extension;
        ExpectModal<wxDialog> each(
            [&](wxDialog& dialog) {
                if (auto* files = dynamic_cast<wxFileDialog*>(&dialog)) {
                    for (int filter = 0; filter < static_cast<int>(parts.size() / 2); ++filter)
                        if (parts[static_cast<size_t>(filter) * 2 + 1].BeforeFirst(';') == "*." + extension)
                            files->SetFilterIndex(filter);
                    EXPECT_TRUE(ui::testing::choose_Path(files, target));
                    return wxID_OK;
                }
                auto* top = dynamic_cast<wxTopLevelWindow*>(&dialog);
                const wxSize floor = ui::size_Floor(top);
                ui::testing::pump(std::chrono::milliseconds(200));
                if (dynamic_cast<wxPropertySheetDialog*>(&dialog)) ++wizards;
                if (floor.x > 0) {
                    EXPECT_GE(dialog.GetClientSize().x, floor.x) << dialog.GetTitle();
                    EXPECT_GE(dialog.GetClientSize().y, floor.y) << dialog.GetTitle();
                }
                EXPECT_GT(dialog.GetSize().x, 100)
                    << dialog.GetTitle() << " is " << dialog.GetSize().x << " pixels wide";
                return wxID_CANCEL;
            },
            ui::testing::ModalMode::live);
        frame_->run_Command(kExport);
        ui::testing::pump(std::chrono::milliseconds(100));
    }
    EXPECT_GE(wizards, 1) << "no export showed its wizard: " << wildcard;
}

// Files that are no family file, opened over an open one: the box says why, the window's title and the
// open file stay as they were, and nothing is written over either file.
TEST_F(Journey, AFailedOpenLeavesTheTitleAndTheFiles) {
    const std::string path = copy_Of("gedcom/kennedy.ged");
    CQuivetDoc* kennedy = open(path);
    ASSERT_NE(kennedy, nullptr);
    const wxString title = frame_->GetTitle();
    const std::string family = read_File(path);
    const std::string picture = folder_.path("picture.ged");
    wxImage(16, 16).SaveFile(wxString::FromUTF8(picture), wxBITMAP_TYPE_PNG);
    const std::string binary = folder_.path("binary.ged");
    {
        std::ofstream out(binary, std::ios::binary);
        for (int byte = 0; byte < 4096; ++byte)
            out.put(static_cast<char>((byte * 131 + 7) % 256 == '\n' ? 1 : (byte * 131 + 7) % 256 | 0x80));
    }
    for (const std::string& bad : {picture, binary}) {
        SCOPED_TRACE(bad);
        const std::string contents = read_File(bad);
        Box box;
        {
            auto answer = expect_Box(box, IDOK);
            EXPECT_EQ(open(bad), nullptr);
        }
        EXPECT_EQ(box.shown, 1);
        EXPECT_NE(box.text.Find("konnte nicht geöffnet werden"), wxNOT_FOUND) << box.text;
        EXPECT_EQ(frame_->GetTitle(), title);
        EXPECT_EQ(manager_->GetDocumentsVector().size(), 1u);
        EXPECT_EQ(read_File(bad), contents);
        EXPECT_EQ(read_File(path), family);
    }
    // The open file is still the one saved.
    EXPECT_EQ(kennedy->GetFilename(), wxString::FromUTF8(path));
}

// A family file cut off in a record, its trailer gone: it opens with the persons it holds, and a warning
// beside the news that it was opened names the line where it ends. A whole file opens without a word.
TEST_F(Journey, AFileCutOffOpensWithWhatItHoldsAndAWarning) {
    const std::string whole = read_File(kTestData / "gedcom/kennedy.ged");
    const std::size_t cut = whole.find("\n0 @", whole.size() / 2);
    ASSERT_NE(cut, std::string::npos);
    // The file ends after the first line of a record.
    const std::string part = whole.substr(0, whole.find('\n', cut + 1) + 1);
    const std::string path = folder_.path("cut.ged");
    std::ofstream(path, std::ios::binary) << part;
    const long lines = static_cast<long>(std::count(part.begin(), part.end(), '\n'));
    Box box;
    CQuivetDoc* opened = nullptr;
    {
        ExpectModal<wxMessageDialog> warning([&box](wxMessageDialog& dialog) {
            box.text = dialog.GetMessage();
            ++box.shown;
            return wxID_OK;
        });
        opened = open(path);
    }
    ASSERT_NE(opened, nullptr) << "the cut file did not open";
    EXPECT_EQ(box.shown, 1);
    EXPECT_NE(box.text.Find("cut.ged"), wxNOT_FOUND) << box.text;
    EXPECT_NE(box.text.Find(wxString::Format("nach Zeile %ld ohne Dateiende (TRLR)", lines)), wxNOT_FOUND)
        << box.text;
    EXPECT_NE(frame_->GetTitle().Find("cut.ged"), wxNOT_FOUND) << frame_->GetTitle();
    EXPECT_GT(listed_Of(opened), 10);
    // The whole file: no box (the harness fails a modal dialog nobody waits for).
    EXPECT_NE(open(copy_Of("gedcom/kennedy.ged")), nullptr);
}

// A save killed while it wrote left its empty temporary file beside the family file: the next open of the
// folder removes it, and no other file.
TEST_F(Journey, AnOpenRemovesWhatAKilledSaveLeft) {
    const std::string path = copy_Of("gedcom/kennedy.ged");
    const fs::path leftover = folder_.path(".kennedy.ged.saving-Q7abZ2");
    const fs::path other = folder_.path(".kennedy.ged.keep");
    std::ofstream(leftover).close();
    std::ofstream(other).close();
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(10);
    fs::last_write_time(leftover, old);
    ASSERT_NE(open(path), nullptr);
    EXPECT_FALSE(fs::exists(leftover)) << "the killed save's file is still there";
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(path));
}

// File > Beenden ends the program with the windows beside the main window: none stays open, shown or not,
// to keep the process alive.
TEST_F(Journey, ExitTakesTheWindowsBesideTheMainWindowAlong) {
    constexpr UINT kExit = 57665;
    ASSERT_NE(open(copy_Of("gedcom/kennedy.ged")), nullptr);
    // A window beside the main window that nobody closed, shown and hidden.
    auto* shown = new wxFrame(nullptr, wxID_ANY, "beside");
    shown->Show();
    auto* hidden = new wxFrame(nullptr, wxID_ANY, "hidden");
    ui::testing::pump(std::chrono::milliseconds(50));
    for (wxDocument* document : manager_->GetDocumentsVector())
        document->Modify(false);
    EXPECT_TRUE(frame_->run_Command(kExit));
    EXPECT_TRUE(ui::testing::pump_Until([&] {
        for (wxWindow* window : wxTopLevelWindows)
            if (window == shown || window == hidden) return false;
        return true;
    })) << "a window stays after File > Beenden";
    // The fixture's next window.
    ui::testing::pump_Until([&] { return wxTopLevelWindows.empty(); });
    delete manager_;
    manager_ = nullptr;
    wxTheApp->SetTopWindow(nullptr);
    make_Frame();
}

// Extras > Plausibilität with a file open: the check runs over the file and lists its findings, or says
// that it found nothing.
TEST_F(Journey, DataCheckListsItsFindings) {
    frame_->update_Menu();
    EXPECT_FALSE(enabled(kDataCheck)) << "the data check is enabled without a file";
    // A person who died before being born.
    const std::string implausible = folder_.path("implausible.ged");
    std::ofstream(implausible) << "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Anna /Probe/\n1 SEX F\n"
                                  "1 BIRT\n2 DATE 1 JAN 1900\n1 DEAT\n2 DATE 1 JAN 1850\n0 TRLR\n";
    struct Case {
        std::string path;
        bool findings;
    };
    for (const Case& c : {Case{implausible, true}, Case{copy_Of("gedcom/kennedy.ged"), false}}) {
        CQuivetDoc* document = open(c.path);
        ASSERT_NE(document, nullptr) << c.path;
        ASSERT_TRUE(enabled(kDataCheck)) << "the data check is disabled with a file open";
        long findings = -1;
        wxString told;
        {
            ExpectModal<ui::Dialog> results([&](ui::Dialog& dialog) {
                if (wxWindow* text = ui::testing::find_Control(dialog.wx(), msgbox::kTextId))
                    told = text->GetLabel();
                wxWindow* list = ui::testing::find_Control(dialog.wx(), kFindings);
                if (auto* rows = dynamic_cast<wxListCtrl*>(list)) findings = rows->GetItemCount();
                if (auto* lines = dynamic_cast<wxListBox*>(list))
                    findings = static_cast<long>(lines->GetCount());
                if (c.findings) {
                    dialog.wx()->SetSize(900, 600);
                    dialog.wx()->Show();
                    // The first finding chosen: its whole text shows, readable, in a light dialog on a
                    // light face (no dark bar).
                    if (auto* rows = dynamic_cast<wxListCtrl*>(list); rows && rows->GetItemCount() > 0)
                        rows->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
                    ui::testing::pump(std::chrono::milliseconds(50));
                    const std::string shot = ui::testing::screenshot(dialog.wx(), "journey_data_check");
                    wxWindow* full = ui::testing::find_Control(dialog.wx(), kFullText);
                    if (!full) {
                        ADD_FAILURE() << "the data check has no field of the whole text";
                        return IDOK;
                    }
                    EXPECT_FALSE(full->GetLabel().empty()) << "the chosen finding's text is not shown";
                    const Painted field = painted_In(shot, dialog.wx(), full);
                    const Painted around = painted_In(shot, dialog.wx(), dialog.wx());
                    EXPECT_GT(field.drawn, 0) << "the whole text is not drawn";
                    EXPECT_EQ(field.face.GetLuminance() < 0.5, around.face.GetLuminance() < 0.5)
                        << "the whole text's field is a dark bar in a light dialog: "
                        << field.face.GetAsString(wxC2S_HTML_SYNTAX) << " in "
                        << around.face.GetAsString(wxC2S_HTML_SYNTAX);
                }
                return IDOK;
            });
            EXPECT_TRUE(frame_->run_Command(kDataCheck));
        }
        if (c.findings)
            EXPECT_GT(findings, 0) << "the data check lists no findings: " << told;
        else
            EXPECT_NE(told.Find("nichts Unplausibles"), wxNOT_FOUND) << told;
        EXPECT_FALSE(document->IsModified()) << "the check changed the file";
        manager_->CloseDocuments(true);
        ui::testing::pump(std::chrono::milliseconds(50));
    }
}

// In a main window that is not maximised, the help and tip bars at the bottom keep their first depth of
// 200 pixels and leave the rest to the document; what their pages hold beyond it scrolls.
TEST_F(Journey, HelpAndTipBarsKeepTheirDepthInASmallerWindow) {
    constexpr int kHelpBar = 4, kTipBar = 5, kBarDepth = 200;
    frame_->SetSize(1000, 700);
    const Listed listed = open_Listed();
    ASSERT_NE(listed.tree, nullptr);
    // The list and both bars' pages draw in their own time, and on a busy machine the bars reach their
    // depth only once the window's new size has been laid out.
    const auto laid_Out = [&](int index) {
        const int depth = frame_->bar(index)->pane()->GetSize().y;
        return depth > 0 && depth <= kBarDepth;
    };
    std::string shot;
    ui::testing::pump_Until([&] {
        if (!laid_Out(kHelpBar) || !laid_Out(kTipBar)) return false;
        shot = ui::testing::screenshot(frame_, "journey_small_window_bars");
        return drawn_Pixels(shot, frame_, listed.tree) > 500 &&
               drawn_Pixels(shot, frame_, frame_->bar(kHelpBar)->pane()) > 100 &&
               drawn_Pixels(shot, frame_, frame_->bar(kTipBar)->pane()) > 100;
    });
    for (int index : {kHelpBar, kTipBar}) {
        wxWindow* pane = frame_->bar(index)->pane();
        ASSERT_TRUE(pane->IsShownOnScreen()) << "bar " << index;
        EXPECT_GT(pane->GetSize().y, 0) << "bar " << index;
        EXPECT_LE(pane->GetSize().y, kBarDepth) << "bar " << index << " takes " << pane->GetSize().y << " of "
                                                << frame_->GetClientSize().y << " pixels";
        EXPECT_GT(drawn_Pixels(shot, frame_, pane), 100) << "bar " << index << " shows nothing";
    }
    EXPECT_GT(drawn_Pixels(shot, frame_, listed.tree), 500) << "the person list shows nothing";
}

// Files that cannot be read: the box names the file and why, and the window stays with no page.
TEST_F(Journey, BadFilesSayWhyTheyCannotBeOpened) {
    const std::string png = folder_.path("some.png");
    wxImage picture(16, 16);
    ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8(png), wxBITMAP_TYPE_PNG));
    const std::string pngAsGed = folder_.path("picture.ged");
    fs::copy_file(png, pngAsGed);
    const std::string empty = folder_.path("empty.ged");
    std::ofstream(empty).close();
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {png, "keine Familiendatei"},
        {pngAsGed, "keine Familiendatei"},
        {empty, "Die Datei ist leer."},
        {folder_.path("missing.ged"), "Die Datei gibt es nicht."},
    };
    for (const Case& c : cases) {
        Box box;
        {
            auto answer = expect_Box(box, IDOK);
            EXPECT_EQ(open(c.path), nullptr) << c.path;
        }
        EXPECT_EQ(box.shown, 1) << c.path;
        EXPECT_NE(box.text.Find("konnte nicht geöffnet werden"), wxNOT_FOUND) << box.text;
        EXPECT_NE(box.text.Find(wxString::FromUTF8(c.path)), wxNOT_FOUND) << box.text;
        EXPECT_NE(box.text.Find(wxString::FromUTF8(c.reason)), wxNOT_FOUND) << box.text;
        EXPECT_TRUE(manager_->GetDocumentsVector().empty());
        EXPECT_TRUE(frame_->IsShown());
    }
    // A truncated file opens what it holds, and says that it was cut off.
    const std::string whole = read_File(kTestData / "gedcom/kennedy.ged");
    const std::string truncated = folder_.path("truncated.ged");
    std::ofstream(truncated, std::ios::binary) << whole.substr(0, whole.size() / 3);
    wxString warned;
    CQuivetDoc* document = nullptr;
    {
        ExpectModal<wxMessageDialog> warning([&warned](wxMessageDialog& dialog) {
            warned = dialog.GetMessage();
            return wxID_OK;
        });
        document = open(truncated);
    }
    ASSERT_NE(document, nullptr);
    EXPECT_NE(warned.Find("abgeschnitten"), wxNOT_FOUND) << warned;
    EXPECT_GT(persons_Of(document), 0);
}

// Saves where nothing may be written: the box says why, the file stays, the document keeps its name and
// stays modified.
TEST_F(Journey, FailedSavesSayWhyAndKeepTheDocument) {
    const std::string path = copy_Of("gedcom/kennedy.ged");
    const std::string before = read_File(path);
    CQuivetDoc* document = open(path);
    ASSERT_NE(document, nullptr);
    document->set_Modified(1);
    const wxString title = document->GetTitle();
    ASSERT_EQ(title, "kennedy.ged *");

    // A read-only file is not replaced.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Box box;
    {
        auto answer = expect_Box(box, IDOK);
        EXPECT_FALSE(document->Save());
    }
    EXPECT_NE(box.text.Find("konnte nicht gespeichert werden"), wxNOT_FOUND) << box.text;
    EXPECT_NE(box.text.Find("schreibgeschützt"), wxNOT_FOUND) << box.text;
    EXPECT_EQ(read_File(path), before);
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->GetTitle(), title);

    // A folder without write access gets no file.
    const fs::path locked = folder_.path("locked");
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string target = (locked / "kennedy.ged").string();
    box = {};
    {
        auto answer = expect_Box(box, IDOK);
        EXPECT_FALSE(document->OnSaveDocument(wxString::FromUTF8(target)));
    }
    EXPECT_NE(box.text.Find(wxString::FromUTF8(target)), wxNOT_FOUND) << box.text;
    EXPECT_NE(box.text.Find("Ordner"), wxNOT_FOUND) << box.text;
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->GetTitle(), title);
    EXPECT_EQ(document->GetFilename(), wxString::FromUTF8(path));
    // The status bar names no temporary file.
    if (wxStatusBar* status = frame_->GetStatusBar()) {
        EXPECT_EQ(status->GetStatusText(0).Find(".saving-"), wxNOT_FOUND) << status->GetStatusText(0);
    }
}

// F1 in the person editor opens the topic of the page or window it is pressed in (a field of the name page,
// the editor's own window) in the help window; after Extras > Sprache > English the same key opens the
// topic's page of the English help book.
TEST_F(Journey, HelpKeyInThePersonEditorOpensItsTopicInTheChosenLanguage) {
    CQuivetDoc* document = open(copy_Of("gedcom/kennedy.ged"));
    ASSERT_NE(document, nullptr);
    wxTreeCtrl* tree = person_Tree(person_View(document));
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(rows_Filled(tree, static_cast<size_t>(listed_Of(document))));
    wxTreeItemIdValue cookie;
    tree->SelectItem(tree->GetFirstChild(tree->GetRootItem(), cookie));
    const auto switch_To = [&](UINT command) {
        // The switch tells that the layout follows at the next start.
        ExpectModal<wxMessageDialog> told([](wxMessageDialog&) { return wxID_OK; });
        EXPECT_TRUE(frame_->run_Command(command));
    };
    const struct {
        UINT command;
        int control;  // 0: the editor's own window
        const char* title;
        const char* picture;
    } cases[] = {{kGermanCommand, 0, "Personendaten bearbeiten", "journey_help_editor_de"},
                 {kGermanCommand, kGivenName, "Die Seite Name", "journey_help_person_de"},
                 {kEnglishCommand, kGivenName, "The Name page", "journey_help_person_en"}};
    wxFrame* help = nullptr;
    UINT language = kGermanCommand;
    for (const auto& c : cases) {
        if (c.command != language) switch_To(language = c.command);
        edit_Selected([&](ui::Dialog& editor) {
            // The key as the editor's first field, where the editor opens, or the editor itself gets it.
            wxWindow* field = c.control ? ui::testing::find_Control(editor.wx(), c.control) : editor.wx();
            if (!field) {
                ADD_FAILURE() << "the person editor has no control " << c.control;
                return IDCANCEL;
            }
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = WXK_F1;
            key.SetEventObject(field);
            EXPECT_TRUE(field->GetEventHandler()->ProcessEvent(key));
            return IDCANCEL;
        });
        EXPECT_TRUE(ui::testing::pump_Until([&] {
            help = help_Window();
            return help && help->GetTitle() == c.title;
        })) << c.picture
            << ": " << (help ? help->GetTitle() : wxString("no help window"));
        if (help) {
            // The title comes before the page is drawn: the picture once the page below the toolbar shows.
            EXPECT_TRUE(ui::testing::pump_Until([&] {
                const tavtest::Picture picture(ui::testing::screenshot(help, c.picture));
                return !picture.empty() &&
                       picture.colours_In({0, picture.height() / 8, picture.width(), picture.height()}) >= 2;
            })) << c.picture
                << " shows no page";
            EXPECT_TRUE(tavtest::check_Screenshot(help, c.picture));
        }
    }
    switch_To(kGermanCommand);
    if (help) help->Destroy();
}

// Every menu the main window shows, in German and in English: the menu bar without and with a family file,
// the toolbars' drop-down menus, and a chart view's menu bar, context menu and menu button. No caption is a
// resource placeholder ("0x3007", "0x300C" for rotation and mirror) or an id name ("ID_…").
TEST_F(Journey, EveryMenuShowsItsTexts) {
    std::vector<std::string> shown;
    const auto look = [&shown](const std::vector<std::string>& labels, const std::string& where) {
        for (const std::string& label : labels)
            shown.push_back(where + ": " + label);
    };
    // Every popup that comes is looked at and dismissed.
    int popups = 0;
    const ui::PopupHandler before =
        ui::set_PopupHandler([&](wxMenu& menu, wxWindow&, const wxPoint&) -> UINT {
            ++popups;
            look(ui::testing::placeholder_Labels(menu), "popup");
            return 0;
        });
    const auto walk_Toolbars = [&](const std::string& where) {
        for (int index = 0; index < CMainFrame::kToolbarCount; ++index) {
            wxAuiToolBar* bar = frame_->toolbar(index);
            for (size_t pos = 0; bar && pos < bar->GetToolCount(); ++pos) {
                wxAuiToolBarItem* tool = bar->FindToolByIndex(static_cast<int>(pos));
                if (!tool || !tool->HasDropDown()) continue;
                wxAuiToolBarEvent event(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, tool->GetId());
                event.SetEventObject(bar);
                event.SetDropDownClicked(true);
                const int seen = shown.size();
                bar->ProcessWindowEvent(event);
                if (static_cast<int>(shown.size()) > seen) shown.back() += " (" + where + ")";
            }
        }
    };
    const struct {
        UINT command;
        const char* name;
    } languages[] = {{kGermanCommand, "German"}, {kEnglishCommand, "English"}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.name);
        if (language.command != kGermanCommand) {
            // The menus take the language when the program starts: a new main window.
            ExpectModal<wxMessageDialog> told([](wxMessageDialog&) { return wxID_OK; });
            ASSERT_TRUE(frame_->run_Command(language.command));
            close_Frame();
            make_Frame();
        }
        look(ui::testing::placeholder_Labels(*frame_->GetMenuBar()), "menu bar without a file");
        const Listed listed = open_Listed();
        ASSERT_NE(listed.tree, nullptr);
        look(ui::testing::placeholder_Labels(*frame_->GetMenuBar()), "menu bar");
        walk_Toolbars("toolbars");
        wxTreeItemIdValue cookie;
        listed.tree->SelectItem(listed.tree->GetFirstChild(listed.tree->GetRootItem(), cookie));
        ASSERT_TRUE(frame_->command_State(kDescendantChart).enabled);
        ASSERT_TRUE(frame_->run_Command(kDescendantChart));
        ui::testing::pump(std::chrono::milliseconds(100));
        auto* chart = dynamic_cast<quivet::CGraphView*>(manager_->GetCurrentView());
        ASSERT_NE(chart, nullptr);
        frame_->update_Menu();
        // The side buttons draw another chart of the person the chart shows.
        for (UINT kind = kAncestorChart; kind <= kCoupleChart; ++kind)
            EXPECT_TRUE(frame_->command_State(kind).enabled) << kind;
        look(ui::testing::placeholder_Labels(*frame_->GetMenuBar()), "chart view's menu bar");
        walk_Toolbars("chart view's toolbars");
        wxWindow* button = ui::testing::find_Control(chart->page(), kChartMenuButton);
        ASSERT_NE(button, nullptr);
        const int before_Chart = popups;
        for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent click(type);
            click.SetPosition(wxPoint(2, 2));
            click.SetEventObject(button);
            button->ProcessWindowEvent(click);
        }
        wxContextMenuEvent context(wxEVT_CONTEXT_MENU, button->GetParent()->GetId(), wxPoint(300, 300));
        context.SetEventObject(button->GetParent());
        button->GetParent()->ProcessWindowEvent(context);
        EXPECT_EQ(popups - before_Chart, 2) << "the chart's menu button and context menu";
        for (wxDocument* document : manager_->GetDocumentsVector())
            document->Modify(false);
        manager_->CloseDocuments(true);
        ui::testing::pump(std::chrono::milliseconds(50));
    }
    ui::set_PopupHandler(before);
    EXPECT_GT(popups, 2);
    for (const std::string& label : shown)
        ADD_FAILURE() << label;
    ExpectModal<wxMessageDialog> told([](wxMessageDialog&) { return wxID_OK; });
    EXPECT_TRUE(frame_->run_Command(kGermanCommand));
}

// F1 in the main window opens the page of what has the focus, in the program's language: the person list's
// page (the main window and its views) with the focus in the person tree; Help > Hilfethemen opens the
// contents page. In English both come from the English book.
TEST_F(Journey, HelpKeyInTheMainWindowOpensThePageOfTheFocus) {
    const auto switch_To = [&](UINT command) {
        ExpectModal<wxMessageDialog> told([](wxMessageDialog&) { return wxID_OK; });
        EXPECT_TRUE(frame_->run_Command(command));
    };
    switch_To(kEnglishCommand);
    const Listed listed = open_Listed();
    ASSERT_NE(listed.tree, nullptr);
    wxTreeItemIdValue cookie;
    listed.tree->SelectItem(listed.tree->GetFirstChild(listed.tree->GetRootItem(), cookie));
    listed.tree->SetFocus();
    ui::testing::pump(std::chrono::milliseconds(50));
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_F1;
    key.SetEventObject(listed.tree);
    listed.tree->GetEventHandler()->ProcessEvent(key);
    wxFrame* help = nullptr;
    EXPECT_TRUE(ui::testing::pump_Until([&] {
        help = help_Window();
        return help && help->GetTitle() == "The main window and its views";
    })) << (help ? help->GetTitle() : wxString("no help window"));
    if (help) {
        EXPECT_TRUE(ui::testing::pump_Until([&] {
            const tavtest::Picture picture(ui::testing::screenshot(help, "journey_help_main_en"));
            return !picture.empty() &&
                   picture.colours_In({0, picture.height() / 8, picture.width(), picture.height()}) >= 2;
        })) << "the help window shows no page";
        help->Destroy();
        ui::testing::pump(std::chrono::milliseconds(50));
    }
    // Help > Hilfethemen: the contents.
    constexpr UINT kHelpContents = 57667;
    EXPECT_TRUE(enabled(kHelpContents));
    EXPECT_TRUE(frame_->run_Command(kHelpContents));
    EXPECT_TRUE(ui::testing::pump_Until([&] {
        help = help_Window();
        return help && help->GetTitle() == "Help contents";
    })) << (help ? help->GetTitle() : wxString("no help window"));
    if (help) help->Destroy();
    switch_To(kGermanCommand);
}

// Every label of the menu and of its submenus, with the path of captions above it.
void collect_Labels(const wxMenu& menu, const std::string& path, std::vector<std::string>& out) {
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator()) continue;
        const std::string label = path + item->GetItemLabelText().utf8_string();
        out.push_back(label);
        if (item->GetSubMenu()) collect_Labels(*item->GetSubMenu(), label + " > ", out);
    }
}

// The context menu of the parents list in the person editor, in English: its submenus for the list's view
// and order are English too, not the German "Ansicht" and "Sortieren" of the menu's resource.
TEST_F(Journey, PersonEditorListMenusAreInTheChosenLanguage) {
    const auto switch_To = [&](UINT command) {
        ExpectModal<wxMessageDialog> told([](wxMessageDialog&) { return wxID_OK; });
        EXPECT_TRUE(frame_->run_Command(command));
    };
    switch_To(kEnglishCommand);
    const Listed listed = open_Listed();
    ASSERT_NE(listed.tree, nullptr);
    wxTreeItemIdValue cookie;
    listed.tree->SelectItem(listed.tree->GetFirstChild(listed.tree->GetRootItem(), cookie));
    std::vector<std::string> labels;
    int popups = 0;
    const ui::PopupHandler before =
        ui::set_PopupHandler([&](wxMenu& menu, wxWindow&, const wxPoint&) -> UINT {
            ++popups;
            collect_Labels(menu, "", labels);
            return 0;
        });
    constexpr int kParentsList = 8555;
    edit_OnParentsPage([&](ui::Window& page, ui::Dialog&) {
        wxWindow* list = ui::testing::find_Control(page.wx(), kParentsList);
        EXPECT_NE(list, nullptr);
        if (!list) return IDCANCEL;
        // The right button over the list's rows.
        wxWindow* rows = list;
        while (!rows->GetChildren().empty())
            rows = rows->GetChildren().front();
        wxContextMenuEvent context(wxEVT_CONTEXT_MENU, rows->GetId(),
                                   rows->GetScreenPosition() + wxPoint(5, 5));
        context.SetEventObject(rows);
        rows->ProcessWindowEvent(context);
        return IDCANCEL;
    });
    ui::set_PopupHandler(before);
    EXPECT_GT(popups, 0) << "the parents list shows no menu";
    std::string shown;
    for (const std::string& label : labels)
        shown += "\n  " + label;
    EXPECT_NE(std::find(labels.begin(), labels.end(), "View"), labels.end()) << shown;
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Sort"), labels.end()) << shown;
    for (const char* german : {"Ansicht", "Sortieren"})
        EXPECT_EQ(shown.find(german), std::string::npos) << german << " in" << shown;
    switch_To(kGermanCommand);
}

}  // namespace
