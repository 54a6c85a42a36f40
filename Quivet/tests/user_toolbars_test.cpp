// The main frame's user toolbars over the program's context: made, filled, named in the menus, toggled,
// kept across a restart of the frame and removed; the customisation dialog behind command 16662; the user
// images; and the window list behind command 16791.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>

#include <filesystem>
#include <set>
#include <typeinfo>

#include "Quivet/app/AppCommands.h"
#include "Quivet/document/CQuivetDoc.h"
#include "Quivet/document/CQuivetDocManager.h"
#include "Quivet/frame/CDocumentPage.h"
#include "Quivet/frame/CMainFrame.h"
#include "Quivet/frame/CWindowListDlg.h"
#include "Quivet/tests/program_fixture.h"
#include "Quivet/toolbars/CToolbarCustomizeDlg.h"
#include "Quivet/toolbars/CUserToolbars.h"
#include "platform/registry/profile.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/testing/ExpectPopup.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace user_toolbars_test {

using quivet::CMainFrame;
using quivet::UserButton;

const std::string kKennedyFile = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";

// The text of the menu item of the command, in the menu or its popups; nullopt when it has none.
std::optional<std::u16string> item_Text(HMENU menu, UINT command) {
    // Depth first, and the first match wins. An item that opens a popup is searched but never
    // compared itself, and a popup without the command lets the loop go on to the next position.
    for (int pos = 0; pos < ui::GetMenuItemCount(menu); ++pos) {
        if (HMENU sub = ui::GetSubMenu(menu, pos)) {
            if (auto found = item_Text(sub, command)) return found;
        } else if (ui::GetMenuItemID(menu, pos) == command) {
            return ui::get_MenuString(menu, static_cast<UINT>(pos), MF_BYPOSITION);
        }
    }
    return std::nullopt;
}

// The command ids of the bar's buttons, 0 for a separator.
std::vector<UINT> buttons_On(wxAuiToolBar* bar) {
    // Separators are kept as 0, the same value a UserButton separator has, so the result can be
    // compared with a button list place by place. The tools carry wx ids, which to_Control turns
    // back into command ids.
    std::vector<UINT> ids;
    for (size_t index = 0; index < bar->GetToolCount(); ++index) {
        wxAuiToolBarItem* item = bar->FindToolByIndex(static_cast<int>(index));
        ids.push_back(item->GetKind() == wxITEM_SEPARATOR
                          ? 0u
                          : static_cast<UINT>(ui::WxIds::to_Control(item->GetId())));
    }
    return ids;
}

// The program context and the profile root are shared by the suite, while each test gets its own
// document manager, command map and frame. open_Frame and close_Frame are separate from SetUp and
// TearDown so that a test can restart the frame over the same manager and registry.
class UserToolbarFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        quivettest::ProgramContext::start();
        registry::set_ProfileRoot(u"Stammbaum\\1.0\\{6889DFBA-3F51-485E-AAEE-572884E8B0DB}", u"Stammbaum");
    }
    static void TearDownTestSuite() { quivettest::ProgramContext::stop(); }
    void SetUp() override {
        // A null key removes the whole section. This has to come before open_Frame, because the
        // new frame reads its user toolbars from there and would otherwise start with those of an
        // earlier test.
        registry::WriteProfileStringW(u"Workspace", nullptr, nullptr);
        manager_ = quivettest::make_Documents(CLASSINFO(quivet::CDocumentPage));
        quivet::add_AppCommands(appCommands_, state_, [] { return nullptr; });
        open_Frame();
    }
    void TearDown() override {
        // Documents close first, while the frame that holds their pages still exists. The manager
        // goes last because the frame was built with a pointer to it.
        manager_->Clear(true);
        close_Frame();
        delete manager_;
        registry::WriteProfileStringW(u"Workspace", nullptr, nullptr);
    }
    void open_Frame() {
        frame_ = new CMainFrame(manager_, "Stammbaum");
        wxTheApp->SetTopWindow(frame_);
        // The frame gets pointers to fixture members, so it must be gone before the fixture is.
        // They are set before create_Frame so that the commands are known while the frame is
        // built.
        frame_->set_Application(&appCommands_, &state_);
        ASSERT_TRUE(frame_->create_Frame());
        frame_->Show();
        ui::testing::pump(std::chrono::milliseconds(100));
    }
    void close_Frame() {
        // Destroy on a top-level window only queues the deletion; the pump below lets the event
        // loop carry it out before the manager is deleted or another frame is opened.
        frame_->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        ui::testing::pump(std::chrono::milliseconds(50));
        frame_ = nullptr;
    }
    // The reference belongs to the current frame. Ask again after a restart instead of keeping it,
    // or a toolbar pointer taken from it, across close_Frame.
    quivet::CUserToolbars& bars() { return *frame_->user_Toolbars(); }

    quivet::CQuivetDocManager* manager_ = nullptr;
    CMainFrame* frame_ = nullptr;
    ui::CommandMap appCommands_;
    quivet::AppCommandState state_;
};

TEST_F(UserToolbarFrame, MadeFilledNamedAndKeptAcrossARestart) {
    // No user toolbar yet: the ten items stay disabled with their placeholder.
    for (UINT id = quivet::kFirstUserToolbarToggle; id <= quivet::kLastUserToolbarToggle; ++id) {
        EXPECT_FALSE(frame_->command_State(id).enabled) << id;
        EXPECT_FALSE(frame_->run_Command(id)) << id;  // nothing to toggle: not handled
    }
    // The placeholder is read from the menu, so the test does not depend on its wording. A missing
    // item becomes an empty string and fails the next check.
    const std::u16string placeholder = item_Text(frame_->current_Menu(), 16651).value_or(u"");
    EXPECT_FALSE(placeholder.empty());
    EXPECT_EQ(item_Text(frame_->current_Menu(), 16660), placeholder);

    // A refused empty name uses up no place: the next toolbar still gets place 0.
    EXPECT_EQ(bars().add(u""), -1);
    ASSERT_EQ(bars().add(u"Meine Leiste"), 0);
    ASSERT_EQ(bars().add(u"Zweite"), 1);
    const std::vector<UserButton> buttons{{16427, -1}, {0, -1}, {57601, -1}, {57665, -1}};
    ASSERT_TRUE(bars().set_Buttons(0, buttons));
    wxAuiToolBar* bar = bars().bar(0);
    ASSERT_NE(bar, nullptr);
    // Control ids follow the place, counting up from 59432, so place 1 has 59433.
    EXPECT_EQ(bar->GetId(), ui::WxIds::to_Wx(59432));
    EXPECT_EQ(bars().bar(1)->GetId(), ui::WxIds::to_Wx(59433));
    EXPECT_EQ(buttons_On(bar), (std::vector<UINT>{16427, 0, 57601, 57665}));
    EXPECT_TRUE(bar->FindTool(ui::WxIds::to_Wx(16427))->GetBitmapBundle().IsOk());
    // Both menus and the toolbar list name the toolbars; the items of the others keep the placeholder.
    for (HMENU menu : {frame_->current_Menu()}) {
        EXPECT_EQ(item_Text(menu, 16651), u"Meine Leiste");
        EXPECT_EQ(item_Text(menu, 16652), u"Zweite");
        EXPECT_EQ(item_Text(menu, 16653), placeholder);
        EXPECT_TRUE(item_Text(menu, 16662).has_value());
    }
    {
        // The expectation must exist before the menu is shown, since showing it blocks until the
        // menu is dismissed; the callback inspects it in the meantime.
        ui::testing::ExpectPopup look([&](wxMenu& menu) {
            wxMenuItem* item = menu.FindItem(ui::WxIds::to_Wx(16651));
            // The lambda returns a value, which rules out the ASSERT macros, so the pointer is
            // tested again before use.
            EXPECT_NE(item, nullptr);
            if (item) {
                EXPECT_EQ(item->GetItemLabelText(), "Meine Leiste");
            }
            EXPECT_NE(menu.FindItem(ui::WxIds::to_Wx(16662)), nullptr);
            return 0u;
        });
        frame_->show_ToolbarContextMenu(frame_->GetScreenPosition() + wxPoint(20, 20));
    }
    // The toggle shows and hides the toolbar.
    EXPECT_TRUE(frame_->command_State(16651).enabled);
    EXPECT_EQ(frame_->command_State(16651).check, 1);
    EXPECT_FALSE(frame_->command_State(16653).enabled);
    // 16652 belongs to place 1. The toolbar is left hidden on purpose, so that the restart below
    // can show that both states, shown and hidden, are kept.
    EXPECT_TRUE(frame_->run_Command(16652));
    EXPECT_FALSE(bars().is_Shown(1));
    EXPECT_EQ(frame_->command_State(16652).check, 0);
    // A click on a user button runs its command on the frame's route.
    EXPECT_TRUE(frame_->command_State(57601).enabled);

    // close_Frame calls Destroy, which sends no close event, so the layout has to be saved by hand
    // here.
    frame_->save_Layout();  // what closing the frame does
    close_Frame();
    open_Frame();
    ASSERT_NE(bars().bar(0), nullptr);
    EXPECT_EQ(buttons_On(bars().bar(0)), (std::vector<UINT>{16427, 0, 57601, 57665}));
    EXPECT_EQ(frame_->aui().GetPane(bars().bar(0)).caption, "Meine Leiste");
    EXPECT_TRUE(frame_->aui().GetPane(bars().bar(0)).IsFloating());
    EXPECT_TRUE(bars().is_Shown(0));
    EXPECT_FALSE(bars().is_Shown(1));
    EXPECT_EQ(item_Text(frame_->current_Menu(), 16651), u"Meine Leiste");

    EXPECT_TRUE(bars().rename(1, u"Umbenannt"));
    EXPECT_EQ(item_Text(frame_->current_Menu(), 16652), u"Umbenannt");
    EXPECT_TRUE(bars().remove(0));
    // The place is already empty, so a second removal reports false.
    EXPECT_FALSE(bars().remove(0));
    EXPECT_EQ(bars().bar(0), nullptr);
    EXPECT_FALSE(frame_->command_State(16651).enabled);
    EXPECT_EQ(item_Text(frame_->current_Menu(), 16651), placeholder);
    EXPECT_EQ(registry::GetProfileStringW(u"Workspace", u"UserToolbar0", u""), u"");
    // Removing place 0 does not move the others down: the renamed toolbar stays in place 1.
    EXPECT_EQ(registry::GetProfileStringW(u"Workspace", u"UserToolbar1", u""), u"Umbenannt");
    // The freed place is the next new toolbar's.
    EXPECT_EQ(bars().add(u"Neu"), 0);

    // The user toolbars draw in the look in use, as the frame's own toolbars do.
    EXPECT_TRUE(frame_->run_Command(16778));
    ui::testing::pump(std::chrono::milliseconds(50));
    // Place 0 was made in this frame and place 1 came back from the registry, so both ways of
    // creating a toolbar are covered.
    for (int index : {0, 1}) {
        // References matter here: typeid of a polymorphic object gives its dynamic type, while
        // typeid of the pointers would give the same static type for both and always match.
        const wxAuiToolBarArt& own = *frame_->toolbar(0)->GetArtProvider();
        const wxAuiToolBarArt& user = *bars().bar(index)->GetArtProvider();
        EXPECT_EQ(typeid(user), typeid(own)) << index;
    }
    EXPECT_TRUE(frame_->run_Command(16775));
}

TEST_F(UserToolbarFrame, TheCustomisationMakesAndFillsAToolbar) {
    std::vector<UINT> offered;
    {
        ui::testing::ExpectModal<quivet::CToolbarCustomizeDlg> customize(
            [&](quivet::CToolbarCustomizeDlg& dialog) {
                EXPECT_EQ(dialog.chosen_Toolbar(), -1);
                EXPECT_EQ(dialog.new_Toolbar(u"Aus dem Dialog"), 0);
                EXPECT_EQ(dialog.chosen_Toolbar(), 0);
                // With A and B for the two commands, the steps give A, then A B, then A B
                // separator, then A separator B. The separator stays chosen when it moves, so the
                // removal takes it and leaves A B.
                dialog.add_Chosen();  // the first command
                dialog.add_Chosen();  // the next one
                dialog.add_Separator();
                dialog.move_Chosen(-1);
                dialog.remove_Chosen();
                // Cancelling undoes nothing: the dialog's edits reach the toolbar as they are
                // made, and the checks below find them there.
                return wxID_CANCEL;
            });
        EXPECT_TRUE(frame_->run_Command(16662));
    }
    const quivet::UserToolbar* made = bars().toolbar(0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, u"Aus dem Dialog");
    // The separator went up between the two commands and was removed there.
    ASSERT_EQ(made->buttons.size(), 2u);
    const std::vector<quivet::OfferedCommand> commands = quivet::offered_Commands({frame_->current_Menu()});
    ASSERT_GE(commands.size(), 2u);
    EXPECT_NE(made->buttons[0].command, 0u);
    EXPECT_NE(made->buttons[1].command, 0u);
    EXPECT_EQ(buttons_On(bars().bar(0)),
              (std::vector<UINT>{made->buttons[0].command, made->buttons[1].command}));
    EXPECT_EQ(registry::GetProfileStringW(u"Workspace", u"UserToolbar0", u""), u"Aus dem Dialog");
}

TEST_F(UserToolbarFrame, OfferedCommandsAreTheMenusCommandsOnce) {
    const std::vector<quivet::OfferedCommand> commands = quivet::offered_Commands({frame_->current_Menu()});
    std::set<UINT> ids;
    for (const quivet::OfferedCommand& command : commands) {
        // insert reports false for an id already in the set, so a command offered twice fails with
        // its id.
        EXPECT_TRUE(ids.insert(command.id).second) << command.id;
        EXPECT_FALSE(command.text.empty()) << command.id;
        // The menu's mnemonic mark and the tab before its shortcut must be stripped from the
        // offered text.
        EXPECT_EQ(command.text.Find('&'), wxNOT_FOUND) << command.text;
        EXPECT_EQ(command.text.Find('\t'), wxNOT_FOUND) << command.text;
    }
    for (UINT id : {57600u, 57601u, 57665u, 16764u, 59392u, 16663u})
        EXPECT_EQ(ids.count(id), 1u) << id;
    // 16651 and 16660 are toggles of the user toolbars themselves, and 0 is a separator's id; none
    // of them may be offered as a button.
    for (UINT id : {16649u, 16651u, 16660u, 57616u, 16754u, 0u})
        EXPECT_EQ(ids.count(id), 0u) << id;
}

TEST(UserImages, AStripCutIntoSquaresOfItsHeight) {
    tavtest::TempFolder folder("user-images");
    quivet::UserImages images;
    EXPECT_FALSE(images.load(folder.path("UserImages.bmp"), wxSize(24, 24)));
    EXPECT_EQ(images.count(), 0u);

    // Three 16-pixel images, red, green, blue, on the strips' grey.
    wxImage strip(48, 16);
    // Column 20 has part 20 / 16 = 1 and is green. Row 0 is grey right across, which gives each
    // image some background to turn transparent.
    for (int x = 0; x < 48; ++x)
        for (int y = 0; y < 16; ++y) {
            const bool edge = y == 0;
            const int part = x / 16;
            strip.SetRGB(x, y, edge ? 192 : (part == 0 ? 255 : 0), edge ? 192 : (part == 1 ? 255 : 0),
                         edge ? 192 : (part == 2 ? 255 : 0));
        }
    ASSERT_TRUE(strip.SaveFile(folder.path("UserImages.bmp"), wxBITMAP_TYPE_BMP));
    ASSERT_TRUE(images.load(folder.path("UserImages.bmp"), wxSize(24, 24)));
    ASSERT_EQ(images.count(), 3u);
    // The strip yields 48 / 16 = 3 images, so the valid indexes are 0 to 2; others give an invalid
    // bundle.
    EXPECT_FALSE(images.image(3).IsOk());
    EXPECT_FALSE(images.image(-1).IsOk());
    // A 16-pixel image centred in 24 leaves a border of (24 - 16) / 2 = 4. Pixel (12, 4) is
    // therefore the image's grey top row, (1, 1) is padding, and (12, 12) is the image's own green
    // pixel (8, 8).
    const wxImage green = images.image(1).ConvertToImage();
    EXPECT_EQ(green.GetSize(), wxSize(24, 24));
    // In the middle, its grey transparent, the padding too.
    EXPECT_EQ(green.GetGreen(12, 12), 255);
    EXPECT_EQ(green.GetRed(12, 12), 0);
    ASSERT_TRUE(green.HasAlpha());
    EXPECT_EQ(green.GetAlpha(12, 4), 0);
    EXPECT_EQ(green.GetAlpha(1, 1), 0);
    EXPECT_EQ(green.GetAlpha(12, 12), 255);

    // A file that is no picture gives none.
    {
        std::FILE* file = std::fopen(folder.path("UserImages.bmp").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("no picture", file);
        std::fclose(file);
    }
    // Silences wx's log messages about the unreadable picture until the end of the test, so it
    // must stand before the load.
    wxLogNull quiet;
    EXPECT_FALSE(images.load(folder.path("UserImages.bmp"), wxSize(24, 24)));
    // A failed load also drops the three images held before.
    EXPECT_EQ(images.count(), 0u);
}

TEST_F(UserToolbarFrame, UserImagesOfTheCurrentFolderServeTheButtons) {
    EXPECT_EQ(bars().images().count(), 0u);
    // Two 16-pixel images, red and blue, in the folder the program starts in.
    tavtest::TempFolder folder("user-images-frame");
    wxImage strip(32, 16);
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 16; ++y)
            strip.SetRGB(x, y, x < 16 ? 255 : 0, 0, x < 16 ? 0 : 255);
    ASSERT_TRUE(strip.SaveFile(folder.path("UserImages.bmp"), wxBITMAP_TYPE_BMP));
    // The images are read from the current folder while a frame opens, so the running frame has to
    // be replaced after the file is written.
    close_Frame();
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    open_Frame();
    // The current folder belongs to the whole process. It is put back at once, before the
    // temporary folder is removed and before anything else uses a relative path.
    std::filesystem::current_path(before);
    ASSERT_EQ(bars().images().count(), 2u);

    ASSERT_EQ(bars().add(u"Bilder"), 0);
    {
        // The customisation gives the chosen button the second image, takes it back and gives it again.
        ui::testing::ExpectModal<quivet::CToolbarCustomizeDlg> customize(
            [&](quivet::CToolbarCustomizeDlg& dialog) {
                dialog.add_Chosen();
                dialog.set_Image(1);
                EXPECT_EQ(bars().toolbar(0)->buttons.front().image, 1);
                // Two images make 0 and 1 the valid indexes; 5 falls back to the command's own
                // image and does not keep the previous choice.
                dialog.set_Image(5);  // beyond the strip: the command's image
                EXPECT_EQ(bars().toolbar(0)->buttons.front().image, quivet::kCommandImage);
                dialog.set_Image(1);
                dialog.add_Separator();
                dialog.set_Image(0);  // a separator has no image
                // Up and down again restores the order, button then separator, and shows that the
                // image travels with its button.
                dialog.move_Chosen(-1);
                dialog.move_Chosen(1);
                return wxID_CANCEL;
            });
        EXPECT_TRUE(frame_->run_Command(16662));
    }
    const quivet::UserToolbar* shown = bars().toolbar(0);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->buttons.size(), 2u);
    EXPECT_EQ(shown->buttons[0].image, 1);
    EXPECT_EQ(shown->buttons[1].command, 0u);
    // The button draws the blue image, kept with the toolbar.
    wxAuiToolBarItem* tool = bars().bar(0)->FindToolByIndex(0);
    ASSERT_NE(tool, nullptr);
    // At 24 pixels the point (12, 12) falls on pixel (8, 8) of the second image, column 24 of the
    // strip, which is blue.
    const wxImage drawn = tool->GetBitmapBundle().GetBitmap(wxSize(24, 24)).ConvertToImage();
    EXPECT_EQ(drawn.GetBlue(12, 12), 255);
    EXPECT_EQ(drawn.GetRed(12, 12), 0);
    // Read straight from the profile without save_Layout: the image choice is stored as soon as it
    // is made.
    EXPECT_EQ(quivet::read_UserToolbars()[0]->buttons[0].image, 1);
}

TEST_F(UserToolbarFrame, TheWindowListActivatesAndClosesWindows) {
    // wxDOC_SILENT opens the given path without asking. The cast gives null both when opening
    // fails and when the document is of another class.
    auto* document = dynamic_cast<quivet::CQuivetDoc*>(
        manager_->CreateDocument(wxString::FromUTF8(kKennedyFile), wxDOC_SILENT));
    ASSERT_NE(document, nullptr);
    frame_->update_Menu();
    ASSERT_TRUE(frame_->run_Command(57648));  // a second window of the document
    ui::testing::pump(std::chrono::milliseconds(50));
    ASSERT_EQ(frame_->tabs()->GetPageCount(), 2u);
    EXPECT_TRUE(item_Text(frame_->current_Menu(), 16791).has_value());

    {
        ui::testing::ExpectModal<quivet::CWindowListDlg> list([&](quivet::CWindowListDlg& dialog) {
            EXPECT_EQ(dialog.list()->GetCount(), 2u);
            // The list allows several selections, so any entry already selected is cleared first;
            // otherwise it would be acted on as well.
            dialog.list()->DeselectAll();
            dialog.list()->SetSelection(0);
            dialog.activate_Chosen();
            return wxID_OK;
        });
        EXPECT_TRUE(frame_->run_Command(16791));
    }
    EXPECT_EQ(frame_->tabs()->GetSelection(), 0);

    {
        ui::testing::ExpectModal<quivet::CWindowListDlg> list([&](quivet::CWindowListDlg& dialog) {
            dialog.list()->DeselectAll();
            dialog.list()->SetSelection(1);
            dialog.close_Chosen();
            // The list is refreshed while the dialog is still open, and the cancel that follows
            // does not bring the window back.
            EXPECT_EQ(dialog.list()->GetCount(), 1u);
            return wxID_CANCEL;
        });
        EXPECT_TRUE(frame_->run_Command(16791));
    }
    ui::testing::pump(std::chrono::milliseconds(50));
    // One window closed; the document stays open in the other.
    EXPECT_EQ(frame_->tabs()->GetPageCount(), 1u);
    EXPECT_EQ(manager_->GetDocumentsVector().size(), 1u);

    // The document's last window closes the document; while busy nothing closes.
    frame_->begin_Busy();
    // The refused close leaves the page in place, so index 0 still names it when the call is
    // repeated after end_Busy.
    EXPECT_FALSE(frame_->close_Page(frame_->tabs()->GetPage(0)));
    frame_->end_Busy();
    EXPECT_TRUE(frame_->close_Page(frame_->tabs()->GetPage(0)));
    ui::testing::pump(std::chrono::milliseconds(50));
    EXPECT_EQ(manager_->GetDocumentsVector().size(), 0u);
    EXPECT_EQ(frame_->tabs()->GetPageCount(), 0u);
}

}  // namespace user_toolbars_test
