// The main frame with its menus, bars and inner component, over the program's context (the libraries found
// in the libraries' folder): the command table, the keys, the busy state under fake timers, the dialog bars
// as the options dialog sees them, the screen check, the look kept across a restart, dropped files and the
// window with kennedy.ged open.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/aui/dockart.h>
#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/docview.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/propdlg.h>
#include <wx/stattext.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "Quivet/RegisteredMessages.h"
#include "Quivet/app/AppCommands.h"
#include "Quivet/app/CUpdateWatch.h"
#include "Quivet/app/QuivetModule.h"
#include "Quivet/app/StartupSettings.h"
#include "Quivet/document/CQuivetDoc.h"
#include "Quivet/document/CQuivetDocManager.h"
#include "Quivet/frame/CDocumentPage.h"
#include "Quivet/frame/CMainFrame.h"
#include "Quivet/frame/CPanelnubBar.h"
#include "Quivet/frame/FrameTables.h"
#include "Quivet/frame/ToolbarButtons.h"
#include "Quivet/frame/XInnerFrame.h"
#include "Quivet/res/MainResources.h"
#include "Quivet/tests/program_fixture.h"
#include "Quivet/views/ViewHost.h"
#include "TavCommon/connections/AdviseList.h"
#include "TavOpt/tests/python_http_server.h"
#include "appcontext/CAppContext.h"
#include "model/IAgentManager.h"
#include "model/IDlgBarHost.h"
#include "model/IEditDialog.h"
#include "model/IFamilyTree.h"
#include "model/IMenuHost.h"
#include "model/IObjectCollection.h"
#include "model/IObjectFactory.h"
#include "model/IPanelnubBackground.h"
#include "model/IPerson.h"
#include "model/IPersonCreator.h"
#include "model/IPersonManager.h"
#include "model/IText.h"
#include "platform/com/IProgressSrc.h"
#include "platform/gdi/scopes.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/testing/FakeProgress.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/images/CommandImages.h"
#include "platform/ui/images/Icons.h"
#include "platform/ui/images/ImageStrip.h"
#include "platform/ui/menus/AccelTable.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/menus/PopupMenu.h"
#include "platform/ui/testing/ExpectPopup.h"
#include "platform/ui/testing/FakeTimers.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "streams/stringable.h"

namespace {

namespace fs = std::filesystem;
using quivet::CMainFrame;
using quivet::CQuivetDoc;

const std::string kKennedy = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";

wxString text_Of(UINT id) {
    const char16_t* text = quivet::load_String(id);
    return text ? wxString::FromUTF8(text::to_Utf8(text)) : wxString();
}

// Every command id of the menu and its popups.
void collect_Commands(HMENU menu, std::set<UINT>& ids) {
    for (int pos = 0; pos < ui::GetMenuItemCount(menu); ++pos) {
        if (HMENU sub = ui::GetSubMenu(menu, pos)) {
            collect_Commands(sub, ids);
        } else if (UINT id = ui::GetMenuItemID(menu, pos); id != 0) {
            ids.insert(id);
        }
    }
}

// Every label of the wx menu and its sub-menus.
void collect_Labels(wxMenu* menu, std::vector<wxString>& labels) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) continue;
        labels.push_back(item->GetItemLabel());
        if (item->GetSubMenu()) collect_Labels(item->GetSubMenu(), labels);
    }
}

class MainFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        quivettest::ProgramContext::start();
        registry::set_ProfileRoot(u"Stammbaum\\1.0\\{6889DFBA-3F51-485E-AAEE-572884E8B0DB}", u"Stammbaum");
    }
    static void TearDownTestSuite() { quivettest::ProgramContext::stop(); }
    void SetUp() override {
        manager_ = quivettest::make_Documents(CLASSINFO(quivet::CDocumentPage));
        quivet::add_AppCommands(appCommands_, state_, [] { return nullptr; });
        open_Frame();
    }
    void TearDown() override {
        manager_->Clear(true);
        close_Frame();
        delete manager_;
    }
    void open_Frame() {
        frame_ = new CMainFrame(manager_, "Stammbaum");
        wxTheApp->SetTopWindow(frame_);
        frame_->set_Application(&appCommands_, &state_);
        ASSERT_TRUE(frame_->create_Frame());
        frame_->Show();
        ui::testing::pump(std::chrono::milliseconds(100));
        // The commands' states never disable the frame or its panes.
        EXPECT_TRUE(frame_->IsEnabled());
        EXPECT_TRUE(frame_->tabs()->IsEnabled());
    }
    void close_Frame() {
        frame_->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        ui::testing::pump(std::chrono::milliseconds(50));
        frame_ = nullptr;
    }
    CQuivetDoc* open(const std::string& path) {
        auto* document =
            dynamic_cast<CQuivetDoc*>(manager_->CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT));
        frame_->update_Menu();
        return document;
    }
    ComPtr<quivet::XInnerFrame> inner() {
        ComPtr<IUnknown> unknown;
        EXPECT_EQ(frame_->get_InnerFrame(&unknown), S_OK);
        ComPtr<IProgressEvents> progress;
        EXPECT_EQ(unknown.As(&progress), S_OK);
        return ComPtr<quivet::XInnerFrame>(static_cast<quivet::XInnerFrame*>(progress.Get()));
    }

    quivet::CQuivetDocManager* manager_ = nullptr;
    CMainFrame* frame_ = nullptr;
    ui::CommandMap appCommands_;
    quivet::AppCommandState state_;
};

struct Expected {
    UINT id;
    bool enabled;
    int check;  // -1: not looked at
};

void expect_States(CMainFrame& frame, std::initializer_list<Expected> table, const char* when) {
    for (const Expected& row : table) {
        ui::CmdUI state = frame.command_State(row.id);
        EXPECT_EQ(state.enabled, row.enabled) << when << ": command " << row.id;
        if (row.check >= 0) {
            EXPECT_EQ(state.check, row.check) << when << ": command " << row.id;
        }
    }
}

TEST_F(MainFrame, CommandTableFollowsTheMessageMaps) {
    std::set<UINT> frameMenu;
    collect_Commands(frame_->current_Menu(), frameMenu);
    // The toolbar list stands in the placeholder's place.
    EXPECT_EQ(frameMenu.count(16649), 0u);
    for (UINT id : {59392u, 16661u, 16663u, 16669u, 16651u, 16660u, 57600u, 57665u, 16780u, 16811u})
        EXPECT_EQ(frameMenu.count(id), 1u) << id;

    expect_States(
        *frame_,
        {{57600, true, -1},  {57601, true, -1},  {57616, false, -1}, {57665, true, -1},  {59392, true, 1},
         {16661, true, 1},   {16663, true, 1},   {16665, true, 1},   {16666, true, 1},   {16664, true, 1},
         {16668, true, 1},   {16669, true, 0},   {16667, true, 1},   {16651, false, -1}, {16655, false, -1},
         {16660, false, -1}, {59393, true, 1},   {16775, true, 0},   {16780, true, 0},   {16673, true, -1},
         {16674, true, -1},  {16675, true, -1},  {16813, true, 1},   {16814, true, 0},   {16764, true, -1},
         {16787, false, -1}, {57664, true, -1},  {16810, false, -1}, {16811, true, -1},  {8227, false, -1},
         {8228, false, -1},  {57649, false, -1}, {2, false, 0}},
        "no document");

    ASSERT_NE(open(kKennedy), nullptr);
    expect_States(*frame_,
                  {{57600, true, -1},
                   {57602, true, -1},
                   {57603, true, -1},
                   {57604, true, -1},
                   {57649, false, -1},
                   {57651, false, -1}},
                  "kennedy open");

    frame_->begin_Busy();
    expect_States(*frame_,
                  {{57600, false, -1},
                   {57601, false, -1},
                   {57603, false, -1},
                   {57604, false, -1},
                   {57606, false, -1},
                   {57607, false, -1},
                   {57609, false, -1},
                   {2, true, 0}},
                  "busy");
    frame_->end_Busy();
    expect_States(*frame_, {{57600, true, -1}, {57603, true, -1}}, "idle again");
}

TEST_F(MainFrame, ChosenSkinIsCheckedInBothMenus) {
    EXPECT_TRUE(frame_->run_Command(16780));
    EXPECT_EQ(state_.skin, 16780);
    for (bool document : {false, true}) {
        if (document) {
            ASSERT_NE(open(kKennedy), nullptr);
        }
        frame_->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        wxMenuItem* item = frame_->GetMenuBar()->FindItem(ui::WxIds::to_Wx(16780));
        ASSERT_NE(item, nullptr) << document;
        EXPECT_TRUE(item->IsChecked()) << document;
        wxMenuItem* other = frame_->GetMenuBar()->FindItem(ui::WxIds::to_Wx(16779));
        ASSERT_NE(other, nullptr);
        EXPECT_FALSE(other->IsCheckable() && other->IsChecked());
    }
    ui::testing::pump(std::chrono::milliseconds(50));
    EXPECT_EQ(frame_->get_AppliedSkin(), 16780);
}

TEST_F(MainFrame, SkinIsKeptAcrossARestart) {
    EXPECT_TRUE(frame_->run_Command(16780));
    quivet::store_Skin(state_.skin);  // what the application stores at its end
    close_Frame();

    state_ = quivet::AppCommandState{};
    state_.skin = quivet::load_Skin(1);  // and reads at its next start
    open_Frame();
    EXPECT_EQ(frame_->get_AppliedSkin(), 16780);
    EXPECT_EQ(frame_->command_State(16780).check, 1);
    EXPECT_EQ(frame_->command_State(16775).check, 0);
}

TEST_F(MainFrame, KeysAndLabels) {
    auto keys = ui::AccelTable::load(nullptr, quivet::kFrameMenu);
    ASSERT_TRUE(keys.has_value());
    struct Key {
        BYTE mods;
        WORD vk;
        WORD cmd;
    };
    const Key expected[] = {{FCONTROL, 'N', 57600},  {FCONTROL, 'O', 57601}, {FCONTROL, 'S', 57603},
                            {FCONTROL, 'P', 57607},  {FCONTROL, 'Z', 57643}, {FCONTROL, 'Y', 57644},
                            {FCONTROL, 'X', 57635},  {FCONTROL, 'C', 57634}, {FCONTROL, 'V', 57637},
                            {FCONTROL, 'F', 57636},  {FALT, 0x08, 57643},    {FSHIFT, 0x2E, 57635},
                            {FCONTROL, 0x2D, 57634}, {FSHIFT, 0x2D, 57637},  {0, 0x75, 57680},
                            {FSHIFT, 0x75, 57681},   {0, 0x1B, 16703}};
    ASSERT_EQ(keys->entries().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(keys->entries()[i].mods, expected[i].mods) << i;
        EXPECT_EQ(keys->entries()[i].vk, expected[i].vk) << i;
        EXPECT_EQ(keys->entries()[i].cmd, expected[i].cmd) << i;
    }

    // Both menus as the frame shows them: the keys come from the table, never from the German labels.
    for (bool document : {false, true}) {
        if (document) {
            ASSERT_NE(open(kKennedy), nullptr);
        }
        wxMenuBar* bar = frame_->GetMenuBar();
        ASSERT_NE(bar, nullptr);
        const wxString file = text_Of(12302);
        if (!file.empty()) {
            EXPECT_EQ(bar->GetMenuLabel(0), file);
        }
        EXPECT_NE(bar->GetMenuLabel(0), "0x300e");
        std::vector<wxString> labels;
        for (size_t i = 0; i < bar->GetMenuCount(); ++i)
            collect_Labels(bar->GetMenu(i), labels);
        for (const wxString& label : labels)
            EXPECT_EQ(label.Find("Strg"), wxNOT_FOUND) << label;
        wxMenuItem* open = bar->FindItem(ui::WxIds::to_Wx(57601));
        ASSERT_NE(open, nullptr);
        EXPECT_TRUE(open->GetItemLabel().EndsWith("\tCtrl+O")) << open->GetItemLabel();
        if (document) {
            wxMenuItem* redo = bar->FindItem(ui::WxIds::to_Wx(57644));
            ASSERT_NE(redo, nullptr);
            EXPECT_TRUE(redo->GetItemLabel().EndsWith("\tCtrl+Y")) << redo->GetItemLabel();
            wxMenuItem* find = bar->FindItem(ui::WxIds::to_Wx(57636));
            ASSERT_NE(find, nullptr);
            EXPECT_TRUE(find->GetItemLabel().EndsWith("\tCtrl+F")) << find->GetItemLabel();
        }
    }
}

TEST_F(MainFrame, BusyBarShowsOnlyForPhasesOverHalfASecond) {
    ui::testing::FakeTimers timers;
    ComPtr<quivet::XInnerFrame> component = inner();
    ASSERT_FALSE(frame_->is_BarShown(CMainFrame::kBusyBar));

    component->begin(u"kurz");
    EXPECT_TRUE(frame_->is_Busy());
    timers.advance(std::chrono::milliseconds(400));
    component->end();
    ui::testing::pump(std::chrono::milliseconds(50));
    EXPECT_FALSE(frame_->is_BarShown(CMainFrame::kBusyBar));
    EXPECT_FALSE(frame_->is_Busy());

    component->begin(u"lang");
    timers.advance(std::chrono::milliseconds(600));
    EXPECT_TRUE(frame_->is_BarShown(CMainFrame::kBusyBar));
    component->end();
    ui::testing::pump(std::chrono::milliseconds(50));
    EXPECT_FALSE(frame_->is_BarShown(CMainFrame::kBusyBar));
}

TEST_F(MainFrame, ADocumentStaysOpenWhileTheProgramIsBusy) {
    CQuivetDoc* document = open(std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged");
    ASSERT_NE(document, nullptr);
    ComPtr<quivet::XInnerFrame> component = inner();
    component->begin(u"lange Arbeit");
    EXPECT_FALSE(manager_->CloseDocument(document));
    EXPECT_EQ(manager_->GetDocumentsVector().size(), 1u);
    component->end();
    // Idle again: the page closes, fading out where the display can.
    EXPECT_TRUE(manager_->CloseDocument(document));
    ui::testing::pump(std::chrono::milliseconds(50));
    EXPECT_TRUE(manager_->GetDocumentsVector().empty());
}

TEST_F(MainFrame, NestedPhasesAndCancel) {
    ui::testing::FakeTimers timers;
    ComPtr<quivet::XInnerFrame> component = inner();
    // An end without a begin changes nothing.
    EXPECT_EQ(component->end(), S_FALSE);
    EXPECT_FALSE(frame_->is_Busy());

    component->begin(u"außen");
    component->begin(u"innen");
    EXPECT_EQ(component->nesting(), 2);
    component->end();
    EXPECT_TRUE(frame_->is_Busy());
    EXPECT_EQ(component->is_Canceled(), S_OK);

    EXPECT_TRUE(frame_->run_Command(2));  // the busy bar's Cancel
    EXPECT_EQ(component->is_Canceled(), E_FAIL);
    EXPECT_EQ(frame_->command_State(2).check, 1);
    component->begin(u"innen");  // a nested begin keeps the cancel
    EXPECT_EQ(component->is_Canceled(), E_FAIL);
    component->end();
    component->end();
    EXPECT_FALSE(frame_->is_Busy());
    EXPECT_EQ(component->is_Canceled(), E_FAIL);  // until the next outer begin
    component->begin(u"neu");
    EXPECT_EQ(component->is_Canceled(), S_OK);
    component->end();
}

// A phase's texts stand in the status bar while it runs; once its outermost end comes the bar is idle again,
// whether the work ended well or not.
TEST_F(MainFrame, TheStatusBarIsIdleAgainWhenAPhaseEnds) {
    ui::testing::FakeTimers timers;
    ComPtr<quivet::XInnerFrame> component = inner();
    wxStatusBar* status = frame_->GetStatusBar();
    ASSERT_NE(status, nullptr);
    component->begin(u"Export");
    component->set_Action(u"Exportieren");
    component->begin(u"Graphik");
    component->set_Message(u"/tmp/chart.pdf schreiben");
    EXPECT_EQ(status->GetStatusText(0), "/tmp/chart.pdf schreiben");
    component->end();
    EXPECT_EQ(status->GetStatusText(0), "/tmp/chart.pdf schreiben");  // the outer phase still runs
    component->end();
    EXPECT_EQ(status->GetStatusText(0), "");
}

TEST_F(MainFrame, DialogBarsAsTheOptionsDialogSeesThem) {
    ComPtr<quivet::XInnerFrame> component = inner();
    ComPtr<IDlgBarHost> host;
    ASSERT_EQ(component.As(&host), S_OK);
    ComPtr<IDlgBarItem> item;
    for (LONG index : {-1L, 7L, 100L}) {
        EXPECT_EQ(host->get_DlgBarItem(&item, index), E_INVALIDARG) << index;
        EXPECT_EQ(item.Get(), nullptr);
    }

    ComPtr<IObjectCollection> bars;
    ASSERT_EQ(host->enum_DlgBars(&bars), S_OK);
    LONG count = 0;
    bars->get_Count(&count);
    EXPECT_EQ(count, 6);
    ComPtr<IUnknown> entry;
    EXPECT_EQ(bars->get_Item(0, &entry), E_FAIL);
    EXPECT_EQ(bars->get_Item(7, &entry), E_FAIL);
    const UINT titles[] = {8820, 8845, 8848};
    for (LONG i = 1; i <= 3; ++i) {
        ASSERT_EQ(bars->get_Item(i, &entry), S_OK);
        ComPtr<IDlgBarItem> bar;
        ASSERT_EQ(entry.As(&bar), S_OK);
        const char16_t* name = nullptr;
        ASSERT_EQ(bar->get_Name(&name), S_OK);
        EXPECT_EQ(std::u16string(name), std::u16string(quivet::load_String(titles[i - 1])));
    }

    // The enumerator walks the same items.
    ComPtr<IEnumObjects> walk;
    ASSERT_EQ(bars->get_Enum(&walk), S_OK);
    std::array<IUnknown*, 8> fetched{};
    ULONG got = 0;
    EXPECT_EQ(walk->Next(8, fetched.data(), &got), S_FALSE);
    ASSERT_EQ(got, 6u);
    for (ULONG i = 0; i < got; ++i) {
        ComPtr<IDlgBarItem> bar;
        ASSERT_EQ(fetched[i]->QueryInterface(IID_PPV_ARGS(&bar)), S_OK);
        BYTE shown = 0;
        bar->is_Visible(&shown);
        EXPECT_EQ(shown != 0, frame_->is_BarShown(i < 2 ? static_cast<int>(i) : static_cast<int>(i) + 1))
            << i;
        fetched[i]->Release();
    }
    EXPECT_EQ(walk->Reset(), S_OK);
    EXPECT_EQ(walk->Skip(6), S_OK);
    EXPECT_EQ(walk->Next(1, fetched.data(), &got), S_FALSE);
    EXPECT_EQ(got, 0u);

    // The picture bar, hidden and shown again through its item.
    ASSERT_EQ(host->get_DlgBarItem(&item, 1), S_OK);
    BYTE visible = 0;
    item->is_Visible(&visible);
    EXPECT_EQ(visible, 1);
    item->show(FALSE);
    item->is_Visible(&visible);
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(frame_->command_State(16665).check, 0);
    item->show(TRUE);
    EXPECT_TRUE(frame_->is_BarShown(1));

    ComPtr<IUnknown> dialog;
    for (int index : {7, -1, 9}) {
        EXPECT_EQ(frame_->get_DlgBar(index, &dialog), E_POINTER) << index;
        EXPECT_EQ(dialog.Get(), nullptr);
    }
}

TEST_F(MainFrame, ScreenCheckHidesBars) {
    struct Case {
        int width, height, bits;
        bool message;
        std::array<bool, 4> shown;  // bars 0-3 afterwards
    };
    const Case cases[] = {{1024, 768, 16, false, {true, true, false, true}},
                          {800, 600, 32, false, {true, true, false, false}},
                          {640, 480, 8, true, {false, false, false, false}}};
    for (const Case& c : cases) {
        for (int bar : {0, 1, 2, 3})
            frame_->show_DlgBar(bar, true);
        frame_->set_ScreenForTest(c.width, c.height, c.bits);
        if (c.message) {
            int boxes = 0;
            ui::testing::ExpectModal<wxMessageDialog> box([&](wxMessageDialog&) {
                ++boxes;
                return wxID_OK;
            });
            frame_->check_Display();
            EXPECT_EQ(boxes, 1);
        } else {
            frame_->check_Display();
        }
        for (int bar : {0, 1, 2, 3})
            EXPECT_EQ(frame_->is_BarShown(bar), c.shown[static_cast<size_t>(bar)])
                << c.width << " bar " << bar;
    }
}

TEST_F(MainFrame, DroppedFilesOpenAsDocuments) {
    auto* target = dynamic_cast<wxFileDropTarget*>(frame_->GetDropTarget());
    ASSERT_NE(target, nullptr);
    wxArrayString files;
    files.Add(wxString::FromUTF8(kKennedy));

    frame_->Disable();  // a modal window is up: no drops
    EXPECT_FALSE(target->OnDropFiles(10, 10, files));
    EXPECT_TRUE(manager_->GetDocumentsVector().empty());
    frame_->Enable();

    EXPECT_TRUE(target->OnDropFiles(10, 10, files));
    ASSERT_EQ(manager_->GetDocumentsVector().size(), 1u);
    EXPECT_EQ(manager_->GetDocumentsVector()[0]->GetTitle(), "kennedy.ged");
    EXPECT_EQ(frame_->tabs()->GetPageCount(), 1u);
}

TEST_F(MainFrame, WindowWithKennedyOpen) {
    CQuivetDoc* document = open(kKennedy);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(frame_->GetTitle(), "kennedy.ged - Stammbaum");
    ui::testing::pump(std::chrono::milliseconds(200));
    // Each pane of the frame as it is laid out (the dialog bars: see DialogBars.FitTheirDialogs).
    std::vector<wxWindow*> panes{frame_->tabs(), frame_->caption_Bar(), frame_->navigation_Bar()};
    for (int index = 0; index < CMainFrame::kToolbarCount; ++index)
        panes.push_back(frame_->toolbar(index));
    for (wxWindow* pane : panes) {
        EXPECT_TRUE(ui::testing::check_Layout(pane)) << pane->GetClassInfo()->GetClassName();
        if (pane->IsShown()) {
            EXPECT_GE(pane->GetSize().x, pane->GetBestSize().x) << pane->GetClassInfo()->GetClassName();
            EXPECT_GE(pane->GetSize().y, pane->GetBestSize().y) << pane->GetClassInfo()->GetClassName();
        }
    }
    ASSERT_NE(frame_->inner_Window(), nullptr);
    EXPECT_TRUE(ui::testing::check_Layout(ui::window_Of(frame_->inner_Window())));
    EXPECT_TRUE(tavtest::check_Screenshot(frame_, "quivet_main_frame"));
}

// Every dialog bar is as large as its dialog wants, the busy bar (the progress pane) too once it shows, in
// the window as large as the screen (as the program's first start opens it).
// With a file open the finder and the persons page inside it show more than when the bars were first fitted
// (the count text grows); bars whose kind has no dialog yet want no more than their border.
// The right dock cannot give the finder, the picture and the information bar all the height they want at
// this screen size (nor the bottom dock its three bars their widths): the bars of a dock share its length
// by what they want, the dock is as deep as each, none is squeezed to nothing, and a pane shorter than its
// bar scrolls it.
class DialogBars : public MainFrame {
protected:
    bool is_Across(wxWindow* pane) {
        const int dock = frame_->aui().GetPane(pane).dock_direction;
        return dock == wxAUI_DOCK_TOP || dock == wxAUI_DOCK_BOTTOM;
    }
    // How deep the pane is across its dock.
    int depth_Of(wxWindow* pane) { return is_Across(pane) ? pane->GetSize().y : pane->GetSize().x; }
    // The least depth the frame gives a bar across its dock: what it wants, but at the top or bottom no more
    // than a quarter of the window's height (80 pixels at least); the rest scrolls.
    int least_Depth(wxWindow* pane, const wxSize& best) {
        if (!is_Across(pane)) return best.x;
        return std::min(best.y, std::max(80, frame_->GetClientSize().y / 4));
    }
};

TEST_F(DialogBars, FitTheirDialogs) {
    frame_->SetSize(wxDisplay(static_cast<unsigned>(0)).GetClientArea());
    ASSERT_NE(open(kKennedy), nullptr);
    frame_->show_DlgBar(CMainFrame::kBusyBar, true);
    // The bars are refitted once the file's texts have reached their dialogs, and the docks laid out again
    // after them: later on a loaded machine.
    ui::testing::pump_Until([&] {
        for (int index = 0; index < CMainFrame::kBarCount; ++index) {
            wxWindow* bar = frame_->bar(index)->wx();
            const wxSize best = bar->GetBestSize();
            if (!ui::testing::check_Layout(bar)) return false;
            if (!frame_->is_BarShown(index)) continue;
            if (bar->GetSize().x < best.x || bar->GetSize().y < best.y) return false;
            wxScrolledWindow* pane = frame_->bar(index)->pane();
            if (depth_Of(pane) < least_Depth(pane, best)) return false;
        }
        return true;
    });
    for (int index = 0; index < CMainFrame::kBarCount; ++index) {
        wxWindow* bar = frame_->bar(index)->wx();
        EXPECT_TRUE(ui::testing::check_Layout(bar)) << index;
        if (!frame_->is_BarShown(index)) continue;
        const wxSize best = bar->GetBestSize();
        EXPECT_GE(bar->GetSize().x, best.x) << index;
        EXPECT_GE(bar->GetSize().y, best.y) << index;
        wxScrolledWindow* pane = frame_->bar(index)->pane();
        const wxSize shown = pane->GetClientSize();
        const bool across = is_Across(pane);
        EXPECT_GE(depth_Of(pane), least_Depth(pane, best)) << index;
        EXPECT_GE(across ? shown.x : shown.y, std::min(across ? best.x : best.y, 80)) << index;
        // What does not show can be scrolled to.
        int x = 0, y = 0;
        pane->GetVirtualSize(&x, &y);
        EXPECT_GE(std::max(x, shown.x), best.x) << index;
        EXPECT_GE(std::max(y, shown.y), best.y) << index;
    }
    EXPECT_TRUE(frame_->is_BarShown(CMainFrame::kBusyBar));
}

// A layout that gives a bar the size it has moves no dialog in it: each move lays the dialog's controls out
// again, and the docks are laid out many times while a file opens.
TEST_F(DialogBars, ALayoutOfTheSameSizesMovesNoDialog) {
    ASSERT_NE(open(kKennedy), nullptr);
    ui::testing::pump_Until([&] { return frame_->bar(0)->pane()->IsShownOnScreen(); });
    ui::testing::pump();
    // The counts outlive the test with the dialogs that count into them.
    auto moves = std::make_shared<std::vector<int>>(CMainFrame::kBarCount, 0);
    int counted = 0;
    for (int index = 0; index < CMainFrame::kBarCount; ++index) {
        wxWindow* control = ui::window_Of(frame_->bar(index)->control());
        if (!control || control->GetChildren().empty()) continue;
        control->GetChildren().front()->Bind(wxEVT_SIZE, [moves, index](wxSizeEvent& event) {
            event.Skip();
            ++(*moves)[static_cast<size_t>(index)];
        });
        ++counted;
    }
    ASSERT_GT(counted, 0);
    // Counted while the layouts run, which size the windows at once: what the toolkit sizes later (a page
    // that finishes loading in a browser bar) is no part of it.
    ui::testing::pump();
    std::fill(moves->begin(), moves->end(), 0);
    frame_->aui().Update();
    for (int index = 0; index < CMainFrame::kBarCount; ++index)
        frame_->bar(index)->pane()->Layout();
    for (int index = 0; index < CMainFrame::kBarCount; ++index)
        EXPECT_EQ((*moves)[static_cast<size_t>(index)], 0) << index;
}

// The information bar (kind 32) shows the person the frame shows.
TEST_F(MainFrame, InformationBarShowsThePerson) {
    CQuivetDoc* document = open(kKennedy);
    ASSERT_NE(document, nullptr);
    ComPtr<IFamilyTree> tree;
    ASSERT_EQ(document->get_Tree(&tree), S_OK);
    ComPtr<IPersonManager> persons;
    ComPtr<IObjectCollection> all;
    ComPtr<IUnknown> first;
    ASSERT_EQ(tree.As(&persons), S_OK);
    ASSERT_EQ(persons->get_Persons(&all), S_OK);
    ASSERT_EQ(all->get_Item(1, &first), S_OK);
    ASSERT_EQ(frame_->show_Person(first.Get()), S_OK);
    ComPtr<IUnknown> information;
    ASSERT_EQ(frame_->get_DlgBar(3, &information), S_OK);
    ComPtr<IText> shownText;
    ComPtr<IStringable> person;
    const char16_t* shown = nullptr;
    const char16_t* expected = nullptr;
    ASSERT_EQ(information.As(&shownText), S_OK);
    ASSERT_EQ(first.As(&person), S_OK);
    person->get_String(&expected);
    EXPECT_EQ(shownText->get_Text(&shown), S_OK);
    EXPECT_EQ(text::view(shown), text::view(expected));
}

// A bar carries the edit-dialog part with its hosted dialog as sub-dialog.
TEST_F(MainFrame, DialogBarsRegisterTheirDialogs) {
    for (int index = 0; index < CMainFrame::kBarCount; ++index) {
        quivet::CPanelnubBar* bar = frame_->bar(index);
        EXPECT_EQ(bar->sub_Dialogs().size(), bar->hosted() ? 1u : 0u) << index;
        ComPtr<IUnknown> dialog;
        EXPECT_EQ(frame_->get_DlgBar(index, &dialog), bar->hosted() ? S_OK : E_POINTER) << index;
        int id = 0;
        EXPECT_EQ(bar->get_DialogId(&id), S_OK);
        EXPECT_EQ(id, 8845);
        ComPtr<IEditDialog> edit;
        EXPECT_EQ(bar->QueryInterface(IID_PPV_ARGS(&edit)), S_OK) << index;
    }
    // A control that asks for its background gets the region filled with the bar's face colour.
    quivet::CPanelnubBar* first = frame_->bar(0);
    ComPtr<IPanelnubBackground> background;
    ASSERT_EQ(first->QueryInterface(IID_PPV_ARGS(&background)), S_OK);
    first->set_Face(wxColour(10, 200, 30));
    CMemoryDC dc(CreateCompatibleDC(nullptr));
    CGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(dc.get(), 8, 8));
    CSelectObject selected(dc.get(), bitmap.get());
    const RECT all{0, 0, 8, 8};
    CGdiObject<HBRUSH> white(CreateSolidBrush(RGB(255, 255, 255)));
    FillRect(dc.get(), &all, white.get());
    CGdiObject<HRGN> region(CreateRectRgn(0, 0, 4, 4));
    EXPECT_EQ(quivet::query_ParentBackground(first->control(), region.get(), dc.get()), S_OK);
    EXPECT_EQ(GetPixel(dc.get(), 1, 1), RGB(10, 200, 30));
    EXPECT_EQ(GetPixel(dc.get(), 6, 6), RGB(255, 255, 255));

    // The help pane and the tip panel are in their bars.
    for (size_t index = 0; index < quivet::kDlgBars.size(); ++index) {
        if (quivet::kDlgBars[index].kind == 45 || quivet::kDlgBars[index].kind == 57) {
            EXPECT_NE(frame_->bar(static_cast<int>(index))->hosted(), nullptr) << index;
        }
    }

    // The progress pane hosted in the busy bar takes the frame's progress.
    ASSERT_NE(frame_->bar(CMainFrame::kBusyBar)->hosted(), nullptr);
    EXPECT_NE(frame_->busy_Sink(), nullptr);
}

TEST_F(MainFrame, NewWindowSplitAndUnsplit) {
    CQuivetDoc* document = open(kKennedy);
    ASSERT_NE(document, nullptr);
    expect_States(*frame_, {{57650, false, -1}, {57651, false, -1}, {57648, true, -1}}, "one page");
    EXPECT_TRUE(frame_->run_Command(57648));
    EXPECT_EQ(document->GetViewsVector().size(), 2u);
    ASSERT_EQ(frame_->tabs()->GetPageCount(), 2u);
    EXPECT_EQ(frame_->tabs()->GetPageText(1), "kennedy.ged");

    EXPECT_TRUE(frame_->run_Command(57651));
    ui::testing::pump(std::chrono::milliseconds(50));
    EXPECT_TRUE(frame_->command_State(57650).enabled);
    wxWindow* front = frame_->tabs()->GetCurrentPage();
    EXPECT_TRUE(frame_->run_Command(57650));
    ui::testing::pump(std::chrono::milliseconds(50));
    EXPECT_FALSE(frame_->command_State(57650).enabled);
    EXPECT_EQ(frame_->tabs()->GetPageCount(), 2u);
    EXPECT_EQ(frame_->tabs()->GetCurrentPage(), front);

    frame_->begin_Busy();
    EXPECT_FALSE(frame_->command_State(57648).enabled);
    frame_->end_Busy();
}

TEST_F(MainFrame, MenuFontReachesStatusNavigationAndCaption) {
    wxFont font(wxFontInfo(14).Family(wxFONTFAMILY_SWISS));
    EXPECT_EQ(frame_->set_MenuFont(font), S_OK);
    EXPECT_EQ(frame_->menu_Font(), font);
    EXPECT_EQ(frame_->GetStatusBar()->GetFont().GetPointSize(), 14);
    wxStaticText* caption = nullptr;
    for (wxWindow* child : frame_->caption_Bar()->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child)) caption = text;
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetFont().GetPointSize(), 21);
    wxWindow* button = frame_->navigation_Bar()->FindWindow(ui::WxIds::to_Wx(16454));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetFont().GetPointSize(), 14);
    EXPECT_EQ(frame_->set_MenuFont(wxFont()), E_INVALIDARG);
    EXPECT_EQ(frame_->menu_Font(), font);
}

TEST_F(MainFrame, DockingLayoutIsKeptUntilReset) {
    frame_->show_DlgBar(1, false);
    frame_->show_DlgBar(6, true);
    frame_->save_Layout();  // what closing the frame does
    close_Frame();
    open_Frame();
    EXPECT_FALSE(frame_->is_BarShown(1));
    EXPECT_TRUE(frame_->is_BarShown(6));
    EXPECT_FALSE(frame_->is_BarShown(CMainFrame::kBusyBar));
    EXPECT_EQ(frame_->aui().GetPane(frame_->bar(6)->pane()).caption, text_Of(8907));

    // The reset drops it, and this run's layout is not stored any more.
    ui::testing::ExpectModal<wxMessageDialog> warning([](wxMessageDialog&) { return wxID_OK; });
    EXPECT_TRUE(frame_->run_Command(16675));
    EXPECT_EQ(registry::GetProfileStringW(u"Workspace", u"Layout", u""), u"");
    frame_->save_Layout();
    EXPECT_EQ(registry::GetProfileStringW(u"Workspace", u"Layout", u""), u"");
    close_Frame();
    open_Frame();
    EXPECT_TRUE(frame_->is_BarShown(1));
    EXPECT_FALSE(frame_->is_BarShown(6));
}

// A view that is a command target, as the object views are.
class TargetView final : public wxView, public ICommandTarget {
public:
    ~TargetView() override {
        if (quivet::ViewHost* host = quivet::view_Host()) host->release_View(this);
    }
    void OnDraw(wxDC*) override {}
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (iid != IID_IUnknown && iid != com::iid_of<ICommandTarget>) return E_NOINTERFACE;
        *out = static_cast<ICommandTarget*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT OnCommand(UINT, WPARAM id, LPARAM) override {
        ran.push_back(static_cast<UINT>(id));
        return S_OK;
    }
    HRESULT OnCommandUI(UINT id, BOOL* enabled, BOOL* checked) override {
        *enabled = id != 30001;
        *checked = id == 30000;
        return S_OK;
    }
    std::vector<UINT> ran;
};

TEST_F(MainFrame, RelayHandsTheActiveViewTheCommandsNobodyElseAnswers) {
    CQuivetDoc* document = open(kKennedy);
    ASSERT_NE(document, nullptr);
    // The document's page is no command target: no relay.
    EXPECT_FALSE(frame_->command_State(30000).enabled);

    auto* view = new TargetView;
    view->SetDocument(document);
    view->Activate(true);
    expect_States(*frame_, {{30000, true, 1}, {30001, false, 0}, {57665, true, -1}, {57649, false, -1}},
                  "target view");
    EXPECT_TRUE(frame_->run_Command(30000));
    EXPECT_FALSE(frame_->run_Command(30001));
    EXPECT_EQ(view->ran, std::vector<UINT>{30000});
    delete view;
    EXPECT_FALSE(frame_->command_State(30000).enabled);
}

TEST_F(MainFrame, InnerComponentIsAnEditDialogWithAProgressSource) {
    ComPtr<quivet::XInnerFrame> component = inner();
    ComPtr<IEditDialog> edit;
    EXPECT_EQ(component.As(&edit), S_OK);
    ComPtr<IProgressSrc> source;
    ASSERT_EQ(component.As(&source), S_OK);
    auto listener = com::make_object<tavtest::CFakeProgress>();
    ComPtr<common::IAdviseList> connections;
    ASSERT_EQ(common::CreateAdviseList(&connections), S_OK);
    ASSERT_EQ(connections->advise(static_cast<IEditDialog*>(component.Get()), listener.Get(),
                                  com::iid_of<IProgressSrc>),
              S_OK);

    EXPECT_EQ(source->begin(u"Speichern"), S_OK);
    EXPECT_TRUE(frame_->is_Busy());
    source->set_Pos(1, 5);
    EXPECT_EQ(source->is_Canceled(), S_OK);
    listener->set_Answer(E_ABORT);  // a listener that stops wins
    EXPECT_EQ(source->is_Canceled(), E_ABORT);
    listener->set_Answer(S_OK);
    EXPECT_TRUE(frame_->run_Command(2));  // then the busy bar's Cancel
    EXPECT_EQ(source->is_Canceled(), E_FAIL);
    source->end();
    EXPECT_FALSE(frame_->is_Busy());
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"begin Speichern", "pos 1 5", "end"}));
    connections->clear();
}

LONG person_Count(IFamilyTree* tree) {
    ComPtr<IPersonManager> persons;
    ComPtr<IObjectCollection> all;
    LONG count = -1;
    if (SUCCEEDED(tree->QueryInterface(IID_PPV_ARGS(&persons))) && SUCCEEDED(persons->get_Persons(&all)))
        all->get_Count(&count);
    return count;
}

// Opens the drop-down of the standard toolbar's button and chooses its first entry; the entries' labels.
std::vector<wxString> choose_FirstEntry(CMainFrame& frame, int button) {
    std::vector<wxString> labels;
    auto before = ui::set_PopupHandler([&](wxMenu& popup, wxWindow&, const wxPoint&) -> UINT {
        for (wxMenuItem* item : popup.GetMenuItems())
            labels.push_back(item->GetItemLabelText());
        return popup.GetMenuItemCount() ? static_cast<UINT>(popup.FindItemByPosition(0)->GetId()) : 0;
    });
    wxAuiToolBar* bar = frame.toolbar(0);
    wxAuiToolBarEvent event(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, ui::WxIds::to_Wx(button));
    event.SetEventObject(bar);
    event.SetDropDownClicked(true);
    bar->ProcessWindowEvent(event);
    ui::set_PopupHandler(before);
    ui::testing::pump(std::chrono::milliseconds(50));
    return labels;
}

TEST_F(MainFrame, UndoAndRedoRealStepsFromTheDropDowns) {
    CQuivetDoc* document = open(kKennedy);
    ASSERT_NE(document, nullptr);
    ComPtr<IFamilyTree> tree;
    ASSERT_EQ(document->get_Tree(&tree), S_OK);
    const LONG before = person_Count(tree.Get());
    expect_States(*frame_, {{57643, false, -1}, {57644, false, -1}}, "no steps");

    ComPtr<IObjectFactory> factory;
    ASSERT_EQ(tree.As(&factory), S_OK);
    ComPtr<IUnknown> made;
    ASSERT_EQ(factory->create_Object(com::iid_of<IPersonCreator>, &made), S_OK);
    ComPtr<IPersonCreator> creator;
    ASSERT_EQ(made.As(&creator), S_OK);
    creator->put_Names(u"Eva", u"Brandt");
    ComPtr<IPerson> person;
    ASSERT_EQ(creator->create_Person(&person), S_OK);
    EXPECT_EQ(person_Count(tree.Get()), before + 1);
    expect_States(*frame_, {{57643, true, -1}, {57644, false, -1}}, "one step");

    // The undo drop-down lists the step; choosing it undoes it.
    EXPECT_EQ(choose_FirstEntry(*frame_, 57643).size(), 1u);
    EXPECT_EQ(person_Count(tree.Get()), before);
    expect_States(*frame_, {{57643, false, -1}, {57644, true, -1}}, "undone");
    EXPECT_EQ(choose_FirstEntry(*frame_, 57644).size(), 1u);
    EXPECT_EQ(person_Count(tree.Get()), before + 1);

    // The commands themselves, as the keys run them.
    EXPECT_TRUE(frame_->run_Command(57643));
    EXPECT_EQ(person_Count(tree.Get()), before);
    EXPECT_TRUE(frame_->run_Command(57644));
    EXPECT_EQ(person_Count(tree.Get()), before + 1);
    document->Modify(false);  // nothing to save at the end
}

TEST_F(MainFrame, ToolbarButtonsNameTheirCommands) {
    // The label is the text's first line, the tip its second; no text, no label.
    EXPECT_EQ(quivet::button_Text(16427), "Neue Person anlegen");
    EXPECT_EQ(quivet::button_Tip(16427), "Neue Person");
    EXPECT_EQ(quivet::button_Text(0), "");
    EXPECT_EQ(quivet::button_Text(static_cast<UINT>(-1)), "");
    // Toolbar 2 (persons): its buttons in resource order, separators between.
    wxAuiToolBar* persons = frame_->toolbar(2);
    ASSERT_NE(persons, nullptr);
    EXPECT_EQ(persons->GetToolCount(), 10u);
    EXPECT_EQ(ui::WxIds::to_Control(persons->FindToolByIndex(0)->GetId()), 16427);
    EXPECT_EQ(persons->GetToolShortHelp(ui::WxIds::to_Wx(16427)), "Neue Person");
    // Undo and redo open their history.
    wxAuiToolBar* standard = frame_->toolbar(0);
    EXPECT_TRUE(standard->FindTool(ui::WxIds::to_Wx(57643))->HasDropDown());
    EXPECT_TRUE(standard->FindTool(ui::WxIds::to_Wx(57644))->HasDropDown());
    EXPECT_FALSE(standard->FindTool(ui::WxIds::to_Wx(57600))->HasDropDown());
}

// The same pixels, transparency included.
bool same_Pixels(const wxBitmap& a, const wxBitmap& b) {
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return false;
    wxImage left = a.ConvertToImage(), right = b.ConvertToImage();
    for (wxImage* image : {&left, &right})
        if (!image->HasAlpha()) image->InitAlpha();
    const size_t pixels = static_cast<size_t>(left.GetWidth()) * static_cast<size_t>(left.GetHeight());
    return std::equal(left.GetData(), left.GetData() + 3 * pixels, right.GetData()) &&
           std::equal(left.GetAlpha(), left.GetAlpha() + pixels, right.GetAlpha());
}

// Something is drawn: not every pixel transparent.
bool has_Drawing(const wxBitmap& bitmap) {
    wxImage image = bitmap.ConvertToImage();
    if (!image.HasAlpha()) return true;
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight());
    return std::any_of(image.GetAlpha(), image.GetAlpha() + pixels, [](unsigned char a) { return a > 0; });
}

TEST_F(MainFrame, ToolbarsDrawFromTheirStrips) {
    // One image per button of the toolbar resource (separators have none).
    struct Strip {
        int toolbar;
        int bitmap;
        size_t images;
    };
    const Strip strips[] = {{8942, 8942, 12}, {8942, 8216, 12}, {8942, 8215, 12},
                            {9041, 9041, 7},  {9030, 9030, 7},  {9075, 9075, 9},
                            {9047, 9047, 18}, {9060, 9060, 6},  {9048, 9048, 20}};
    for (const Strip& row : strips) {
        const std::vector<wxBitmap> images = quivet::toolbar_Images(row.toolbar, row.bitmap);
        EXPECT_EQ(images.size(), row.images) << "bitmap " << row.bitmap;
        for (size_t index = 0; index < images.size(); ++index) {
            EXPECT_EQ(images[index].GetSize(), wxSize(24, 24)) << row.bitmap << " image " << index;
            EXPECT_TRUE(has_Drawing(images[index])) << row.bitmap << " image " << index;
        }
    }

    // Every button draws the image of its place from its toolbar's strip; the standard toolbar's hot image
    // is the lighter one.
    const int toolbars[] = {8942, 9041, 9030, 9075, 9047, 9060};
    const wxSize kSize(24, 24);
    for (int index = 0; index < CMainFrame::kToolbarCount; ++index) {
        const int resource = toolbars[index];
        const quivet::ToolbarStrips ids = quivet::strips_Of(resource);
        const std::vector<wxBitmap> cold = quivet::toolbar_Images(resource, ids.cold);
        const std::vector<wxBitmap> hot = quivet::toolbar_Images(resource, ids.hot);
        wxAuiToolBar* bar = frame_->toolbar(index);
        ASSERT_NE(bar, nullptr);
        size_t image = 0;
        for (size_t position = 0; position < bar->GetToolCount(); ++position) {
            wxAuiToolBarItem* tool = bar->FindToolByIndex(static_cast<int>(position));
            if (tool->GetKind() == wxITEM_SEPARATOR) continue;
            const int command = ui::WxIds::to_Control(tool->GetId());
            ASSERT_LT(image, cold.size()) << resource << ": command " << command;
            EXPECT_TRUE(same_Pixels(tool->GetBitmapBundle().GetBitmap(kSize), cold[image]))
                << resource << ": command " << command;
            EXPECT_TRUE(same_Pixels(tool->GetHoverBitmapBundle().GetBitmap(kSize), hot[image]))
                << resource << ": command " << command;
            EXPECT_TRUE(ui::CommandImages::instance().find(command).IsOk()) << command;
            ++image;
        }
        EXPECT_EQ(image, cold.size()) << resource;
    }
    EXPECT_FALSE(same_Pixels(quivet::toolbar_Images(8942, 8215)[0], quivet::toolbar_Images(8942, 8216)[0]));
    // Menu commands on no toolbar have their images too.
    for (int command : {16779, 57612, 16813, 57609})
        EXPECT_TRUE(ui::CommandImages::instance().find(command).IsOk()) << command;
    // The first menu bar already shows them.
    for (int command : {57601, 16779}) {
        wxMenuItem* item = frame_->GetMenuBar()->FindItem(ui::WxIds::to_Wx(command));
        ASSERT_NE(item, nullptr) << command;
        EXPECT_TRUE(item->GetBitmapBundle().IsOk()) << command;
    }

    // Each navigation button shows the icon resource of its command.
    const wxSize iconSize(quivet::kNavigationIconSize, quivet::kNavigationIconSize);
    size_t buttons = 0;
    for (const quivet::NavigationPage& page : quivet::kNavigationPages) {
        for (int command : page.commands) {
            if (command == 0) break;
            ++buttons;
            const wxBitmapBundle icon = ui::LoadIcon(nullptr, command, quivet::kNavigationIconSize);
            ASSERT_TRUE(icon.IsOk()) << command;
            EXPECT_TRUE(has_Drawing(icon.GetBitmap(iconSize))) << command;
            auto* button =
                dynamic_cast<wxButton*>(frame_->navigation_Bar()->FindWindow(ui::WxIds::to_Wx(command)));
            ASSERT_NE(button, nullptr) << command;
            EXPECT_EQ(button->GetBitmap().GetSize(), iconSize) << command;
            EXPECT_TRUE(same_Pixels(button->GetBitmap(), icon.GetBitmap(iconSize))) << command;
        }
    }
    EXPECT_EQ(buttons, 17u);
    // Commands with different icons show different images.
    EXPECT_FALSE(same_Pixels(ui::LoadIcon(nullptr, 16454, 48).GetBitmap(iconSize),
                             ui::LoadIcon(nullptr, 16453, 48).GetBitmap(iconSize)));

    ui::testing::pump(std::chrono::milliseconds(200));
    EXPECT_TRUE(tavtest::check_Screenshot(frame_, "quivet_toolbars"));
}

TEST_F(MainFrame, ContextMenusShowInTheFrame) {
    ComPtr<quivet::XInnerFrame> component = inner();
    ComPtr<IMenuHost> host;
    ASSERT_EQ(component.As(&host), S_OK);
    HMENU menu = ui::LoadMenu(nullptr, 9033);
    ASSERT_NE(menu, nullptr);
    int shown = 0;
    std::vector<int> ids;
    auto before = ui::set_PopupHandler([&](wxMenu& popup, wxWindow& owner, const wxPoint&) -> UINT {
        ++shown;
        EXPECT_EQ(&owner, static_cast<wxWindow*>(frame_));
        for (wxMenuItem* item : popup.GetMenuItems())
            if (!item->IsSeparator()) ids.push_back(ui::WxIds::to_Control(item->GetId()));
        return 0;
    });
    EXPECT_EQ(host->track_Menu(ui::GetSubMenu(menu, 0), POINT{40, 40}, nullptr), S_OK);
    ui::set_PopupHandler(before);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(ids, (std::vector<int>{16427, 16413, 16426, 16431, 16422, 16421, 16408}));
    ui::DestroyMenu(menu);
}

TEST_F(MainFrame, ObjectsWithoutADocumentComeFromFreshTrees) {
    ComPtr<quivet::XInnerFrame> component = inner();
    ComPtr<IUnknown> first, second;
    ASSERT_EQ(component->create_Object(IID_IFamilyTree, &first), S_OK);
    ASSERT_EQ(component->create_Object(IID_IFamilyTree, &second), S_OK);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(std::u16string(component->get_ClassName()), u"CMainFrame");
}

TEST_F(MainFrame, WithoutAnAssistantEveryCallSaysSo) {
    ComPtr<quivet::XInnerFrame> component = inner();
    ComPtr<IUnknown> made;
    ASSERT_EQ(component->create_Object(IID_IAgentManager, &made), S_OK);
    ComPtr<IAgentManager> agent;
    ASSERT_EQ(made.As(&agent), S_OK);
    ComPtr<IEditDialog> edit;
    ASSERT_EQ(made.As(&edit), S_OK);
    EXPECT_EQ(edit->validate(), S_OK);  // the options dialog learns there is none
    ComPtr<IUnknown> server;
    EXPECT_EQ(edit->get_Object(IID_IUnknown, reinterpret_cast<void**>(server.GetAddressOf())), E_FAIL);
    EXPECT_EQ(server.Get(), nullptr);
    EXPECT_TRUE(FAILED(agent->say(u"Hallo")));
    EXPECT_TRUE(FAILED(frame_->Play(u"Processing", true)));

    // Switched off, loading fails with E_FAIL and the switch is stored.
    agent->enable(0);
    EXPECT_EQ(frame_->load_Agent(), E_FAIL);
    EXPECT_EQ(registry::GetProfileIntW(u"Main", u"Agent", 7), 0u);
    agent->enable(1);
    EXPECT_EQ(registry::GetProfileIntW(u"Main", u"Agent", 7), 1u);
    EXPECT_NE(frame_->load_Agent(), S_OK);
}

// Without the options library the update check and the options only log: no box comes up (the harness
// fails any modal window nobody expects).
TEST_F(MainFrame, TheOptionsWizardIsTheOptionsLibrarysFirstOperation) {
    // The options library's first operation: its settings wizard over the frame, cancelled here.
    int shown = 0;
    {
        ui::testing::ExpectModal<wxPropertySheetDialog> cancel([&](wxPropertySheetDialog&) {
            ++shown;
            return wxID_CANCEL;
        });
        EXPECT_TRUE(frame_->run_Command(16764));
    }
    ui::testing::ExpectModal<wxPropertySheetDialog> cancel([&](wxPropertySheetDialog&) {
        ++shown;
        return wxID_CANCEL;
    });
    EXPECT_EQ(frame_->show_Options(), E_FAIL);
    EXPECT_EQ(shown, 2);
}

// A right click on a toolbar offers the toolbar list; its items show and hide the bars.
TEST_F(MainFrame, ToolbarContextMenuListsTheBars) {
    const bool shown = frame_->is_BarShown(0);
    int popups = 0;
    {
        ui::testing::ExpectPopup pick([&](wxMenu& menu) {
            ++popups;
            EXPECT_NE(menu.FindItem(ui::WxIds::to_Wx(59392)), nullptr);
            EXPECT_NE(menu.FindItem(ui::WxIds::to_Wx(16663)), nullptr);
            return 16663u;  // the search bar, dialog bar 0
        });
        frame_->show_ToolbarContextMenu(frame_->toolbar(0)->ClientToScreen(wxPoint(2, 2)));
    }
    ui::testing::pump();
    EXPECT_EQ(popups, 1);
    EXPECT_NE(frame_->is_BarShown(0), shown);
}

// Each look draws the window: the Mac look's bars carry the pinstripe (three white rows, one light row), the
// plain look's bars are flat; the ring and Mac looks put their own art on the toolbars and panes.
TEST_F(MainFrame, LooksDrawTheirOwnBarsAndButtons) {
    wxAuiToolBar* bar = frame_->toolbar(0);
    for (int look : {16775, 16776, 16778, 16779, 16780}) {
        SCOPED_TRACE(look);
        // The frame follows the application's look.
        state_.skin = look;
        ui::testing::pump();
        EXPECT_EQ(frame_->get_AppliedSkin(), look);
        const std::string name = "main_frame_look_" + std::to_string(look);
        EXPECT_TRUE(tavtest::check_Screenshot(frame_, name));
        const tavtest::Picture picture(std::string(TAV_BINARY_DIR) + "/screenshots/" + name + ".png");
        ASSERT_FALSE(picture.empty());
        // The bar area beside the first toolbar.
        // The picture shows the whole window, its menu bar too.
        const wxPoint at = bar->GetScreenPosition() - frame_->GetScreenPosition();
        const tavtest::Region end{at.x + bar->GetSize().x + 10, at.y + 2, 20, bar->GetSize().y - 4};
        if (look == 16778) {
            const double light = picture.share_Unlike(end, 0xFFFFFF);
            EXPECT_GT(light, 0.15);
            EXPECT_LT(light, 0.45);  // a quarter, and the bar's border rows
            const double white = picture.share_Unlike(end, 0xE6E6E6);
            EXPECT_GT(white, 0.65);
            EXPECT_LT(white, 0.85);
        } else {
            // No pinstripe: hardly a pixel in the light colour.
            EXPECT_GT(picture.share_Unlike(end, 0xE6E6E6), 0.9);
        }
    }
    state_.skin = 0;
    ui::testing::pump();
}

// The Mac look rings the bars' caption buttons (red for closing, blue for the others while hot or pressed,
// the line colour otherwise) and draws a toolbar button's drop part from white, or from the line colour while
// hot, to the dark gradient colour, the item framed as a combo.
TEST_F(MainFrame, TheMacLookRingsCaptionButtonsAndShadesDropParts) {
    state_.skin = 16778;
    ui::testing::pump();
    // The caption bar's text in the look's text colour.
    const auto* captionText =
        dynamic_cast<wxStaticText*>(frame_->caption_Bar()->GetChildren().GetFirst()->GetData());
    ASSERT_NE(captionText, nullptr);
    EXPECT_EQ(captionText->GetForegroundColour(), wxColour(20, 20, 20));
    const auto drawn = [](const std::function<void(wxDC&)>& draw, wxSize size) {
        wxBitmap bitmap(size);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            draw(dc);
        }
        return bitmap.ConvertToImage();
    };
    const struct {
        int button, state;
        int low, high;  // red minus blue near the ring's edge lies between them
    } cases[] = {{wxAUI_BUTTON_CLOSE, wxAUI_BUTTON_STATE_HOVER, 50, 255},
                 {wxAUI_BUTTON_PIN, wxAUI_BUTTON_STATE_PRESSED, -255, -50},
                 // The line colour's blue-grey at rest, far from both.
                 {wxAUI_BUTTON_CLOSE, wxAUI_BUTTON_STATE_NORMAL, -40, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button * 100 + c.state);
        wxAuiPaneInfo pane;
        const wxImage image = drawn(
            [&](wxDC& dc) {
                frame_->aui().GetArtProvider()->DrawPaneButton(dc, frame_, c.button, c.state,
                                                               wxRect(0, 0, 24, 24), pane);
            },
            wxSize(24, 24));
        const int difference = image.GetRed(2, 12) - image.GetBlue(2, 12);
        EXPECT_GT(difference, c.low);
        EXPECT_LT(difference, c.high);
    }
    wxAuiToolBar* bar = frame_->toolbar(0);
    for (const bool hot : {true, false}) {
        SCOPED_TRACE(hot);
        wxAuiToolBarItem item;
        item.SetState(hot ? wxAUI_BUTTON_STATE_HOVER : wxAUI_BUTTON_STATE_NORMAL);
        const wxImage image = drawn(
            [&](wxDC& dc) { bar->GetArtProvider()->DrawDropDownButton(dc, bar, item, wxRect(0, 0, 48, 24)); },
            wxSize(48, 24));
        // Just inside the drop part's top edge.
        const int red = image.GetRed(44, 2);
        EXPECT_EQ(red < 200, hot) << red;
        EXPECT_EQ(red > 235, !hot) << red;
        // The item's frame: the text colour while hot, else the line colour.
        const int frame = image.GetRed(0, 12);
        EXPECT_EQ(frame < 60, hot) << frame;
        EXPECT_EQ(frame > 150 && frame < 200, !hot) << frame;
    }
    state_.skin = 0;
    ui::testing::pump();
}

// The frame hands its menu to the tasks bar as a menu object; a menu it does not have is refused.
TEST_F(MainFrame, FrameMenuGoesToTheTasksBar) {
    EXPECT_EQ(frame_->fire_MainMenu(), S_OK);
    EXPECT_EQ(frame_->FireOnMenu(1u), E_INVALIDARG);
    // A menu made elsewhere goes the same way; a handle that names no menu is refused.
    HMENU menu = ui::CreatePopupMenu();
    ui::AppendMenuW(menu, MF_STRING, 57600, u"&Neu");
    EXPECT_EQ(frame_->FireOnMenu(menu), S_OK);
    EXPECT_EQ(frame_->FireOnMenu(static_cast<HMENU>(nullptr)), E_INVALIDARG);
}

// An update feed with one PAD file for the program, served by python3 on 127.0.0.1 and named by the product
// setting "UpdateFeed"; automatic updates switched on.
class UpdateFeed {
public:
    UpdateFeed() {
        set_Product(u"EnableAutoUpdate", u"1");
        set_Product(u"UpdateFeed", text::from_Utf8(url("feed.rss")));
        served_.write("feed.rss",
                      "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Updates</title><item>"
                      "<title>Stammbaum</title><guid>{6C0E09AD-D7D9-48E1-A7A4-69FF92CC2F1F}</guid><link>" +
                          url("0.xml") + "</link></item></channel></rss>");
        served_.write("setup.exe", "installer bytes");
    }
    bool is_Up() const { return server_.port() > 0; }
    std::string url(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(server_.port()) + "/" + name;
    }
    // The PAD file offering the version.
    void offer(const std::string& version) const {
        served_.write("0.xml",
                      "<XML_DIZ_INFO><Program_Info><Program_Name>Stammbaum</Program_Name>"
                      "<Program_Version>" +
                          version +
                          "</Program_Version></Program_Info><Program_Descriptions><German>"
                          "<Char_Desc_450>Neu</Char_Desc_450></German></Program_Descriptions>"
                          "<Web_Info><Download_URLs><Primary_Download_URL>" +
                          url("setup.exe") +
                          "</Primary_Download_URL></Download_URLs></Web_Info></XML_DIZ_INFO>");
    }
    static void set_Product(const char16_t* name, const std::u16string& value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Velmor Morav\\Ostrelle", 0, nullptr, 0,
                                  KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
        RegCloseKey(key);
    }

private:
    tavtest::TempFolder served_{"quivet-feed"};
    opttest::CPythonHttpServer server_{served_.path()};
};

// The search now (16811): nothing newer says so, a feed that cannot be reached says the check failed (and
// quickly), a newer version opens the update dialog.
TEST_F(MainFrame, UpdateCheckAnswersInAMessageBoxOrTheUpdateDialog) {
    tavtest::TestRegistry registry;
    UpdateFeed feed;
    TAV_NEED_JUDGE(feed.is_Up(), "python3's http.server");
    const struct {
        const char* version;
        bool reachable;
        UINT text;  // 0: the update dialog
    } cases[] = {{"0.1.0", true, 4582}, {"99.0.0", true, 0}, {"99.0.0", false, 4900}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + (c.reachable ? "" : " unreachable"));
        feed.offer(c.version);
        if (!c.reachable) UpdateFeed::set_Product(u"UpdateFeed", u"http://127.0.0.1:1/feed.rss");
        int answered = 0;
        if (c.text) {
            ui::testing::ExpectModal<wxMessageDialog> box([&](wxMessageDialog& shown) {
                EXPECT_EQ(shown.GetMessage(), text_Of(c.text));
                ++answered;
                return wxID_OK;
            });
            const auto started = std::chrono::steady_clock::now();
            EXPECT_TRUE(frame_->run_Command(16811));
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
        } else {
            ui::testing::ExpectModal<wxDialog> updates([&](wxDialog&) {
                ++answered;
                return wxID_CANCEL;
            });
            EXPECT_TRUE(frame_->run_Command(16811));
        }
        EXPECT_EQ(answered, 1);
    }
}

// The background check over idle passes: the downloads it starts end, the newer version is found, the frame
// hears of it once and lights its notice, which opens the update dialog.
TEST_F(MainFrame, BackgroundCheckLightsTheUpdateNotice) {
    tavtest::TestRegistry registry;
    UpdateFeed feed;
    TAV_NEED_JUDGE(feed.is_Up(), "python3's http.server");
    feed.offer("99.0.0");
    EXPECT_FALSE(frame_->command_State(16810).enabled);
    state_.transfers = true;
    quivet::CUpdateWatch updates(state_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!frame_->is_UpdateNoticeShown() && std::chrono::steady_clock::now() < deadline) {
        updates.on_Idle(ui::hwnd_Of(frame_));
        ui::testing::pump(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(frame_->is_UpdateNoticeShown());
    EXPECT_TRUE(updates.is_Notified());
    EXPECT_TRUE(frame_->command_State(16810).enabled);
    // Showing the same state again changes nothing.
    auto* button = dynamic_cast<wxButton*>(frame_->caption_Bar()->FindWindow(ui::WxIds::to_Wx(16810)));
    ASSERT_NE(button, nullptr);
    // The status prompt of 16810: its text after the first line.
    wxString prompt = text_Of(16810);
    prompt.Replace("%n", "\n");
    EXPECT_EQ(button->GetLabel(), prompt.AfterFirst('\n'));
    EXPECT_FALSE(button->GetLabel().empty());
    frame_->show_UpdateNotice(true);
    EXPECT_EQ(frame_->caption_Bar()->FindWindow(ui::WxIds::to_Wx(16810)), button);
    ui::testing::pump();
    ui::testing::screenshot(frame_, "main_frame_update_notice");

    int shown = 0;
    {
        ui::testing::ExpectModal<wxDialog> dialog([&](wxDialog&) {
            ++shown;
            return wxID_CANCEL;
        });
        EXPECT_TRUE(frame_->run_Command(16810));
    }
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(updates.is_Notified());
    // The update is still there: the notice stays.
    EXPECT_TRUE(frame_->is_UpdateNoticeShown());
    frame_->show_UpdateNotice(false);
    EXPECT_EQ(frame_->caption_Bar()->FindWindow(ui::WxIds::to_Wx(16810)), nullptr);
}

}  // namespace
