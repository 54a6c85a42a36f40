// The help book's pictures, made at build time from the program's real windows: the main window with
// kennedy.ged open and the person editor on its first person, first in German, then after Extras > Sprache >
// English in English. Each goes to <language>/images/<name>.png of TAV_HELP_PICTURES_DIR at the width the
// book shows it, where the book's compile takes it. The help bar shows the draft book lying beside this
// program, which has the same pages without the pictures.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/treectrl.h>

#include <filesystem>
#include <functional>
#include <iostream>

#include "Quivet/app/AppCommands.h"
#include "Quivet/document/CQuivetDoc.h"
#include "Quivet/document/CQuivetDocManager.h"
#include "Quivet/frame/CMainFrame.h"
#include "Quivet/tests/program_fixture.h"
#include "Quivet/views/ViewClasses.h"
#include "TavDlgX/dialogs/MessageBox.h"
#include "model/IFamilyTree.h"
#include "model/IObjectCollection.h"
#include "model/IPersonListEvents.h"
#include "model/IPersonManager.h"
#include "platform/registry/profile.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPersonTree = 8352;
constexpr UINT kEditPerson = 16413;
// Extras > Sprache: Deutsch and English.
constexpr UINT kGermanCommand = 16813, kEnglishCommand = 16814;
// The widths the pages show the pictures at.
constexpr int kMainWidth = 640, kEditorWidth = 600;

// Writes the window's picture, scaled to the width, as the book's picture of that name.
void write_Picture(wxWindow* window, const std::string& language, const std::string& name, int width) {
    const std::string shot = ui::testing::screenshot(window, "help_" + language + "_" + name);
    ASSERT_FALSE(shot.empty()) << name << ": no screenshot";
    wxImage image;
    ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(shot), wxBITMAP_TYPE_PNG)) << shot;
    const int height = image.GetHeight() * width / image.GetWidth();
    image.Rescale(width, height, wxIMAGE_QUALITY_HIGH);
    const fs::path folder = fs::path(TAV_HELP_PICTURES_DIR) / language / "images";
    fs::create_directories(folder);
    const fs::path target = folder / (name + ".png");
    ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(target.string()), wxBITMAP_TYPE_PNG)) << target;
}

// The browser windows inside the window (the help and tip bars' pages).
void find_Browsers(wxWindow* window, std::vector<wxWindow*>& found) {
    if (wxString(window->GetClassInfo()->GetClassName()).Contains("WebView")) found.push_back(window);
    for (wxWindow* child : window->GetChildren())
        find_Browsers(child, found);
}

class HelpPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        quivettest::ProgramContext::start();
        registry::set_ProfileRoot(u"Stammbaum\\1.0\\{6889DFBA-3F51-485E-AAEE-572884E8B0DB}", u"Stammbaum");
    }
    static void TearDownTestSuite() { quivettest::ProgramContext::stop(); }

    void TearDown() override { close_Frame(); }

    // The main window as the program starts it, at 1280x1024, with a copy of kennedy.ged in the person view.
    void open_Frame() {
        manager_ = quivettest::make_Documents(CLASSINFO(quivet::CPersonView));
        quivet::add_AppCommands(appCommands_, state_, [] { return nullptr; });
        frame_ = new quivet::CMainFrame(manager_, "Stammbaum");
        wxTheApp->SetTopWindow(frame_);
        frame_->set_Application(&appCommands_, &state_);
        ASSERT_TRUE(frame_->create_Frame());
        frame_->SetSize(0, 0, 1280, 1024);
        frame_->Show();
        const fs::path copy = fs::path(folder_.path()) / "kennedy.ged";
        fs::copy_file(fs::path(TAV_TESTDATA) / "gedcom/kennedy.ged", copy,
                      fs::copy_options::overwrite_existing);
        fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
        document_ = dynamic_cast<quivet::CQuivetDoc*>(
            manager_->CreateDocument(wxString::FromUTF8(copy.string()), wxDOC_SILENT));
        ASSERT_NE(document_, nullptr);
        frame_->update_Menu();
        auto* view = dynamic_cast<quivet::CPersonView*>(document_->GetFirstView());
        ASSERT_NE(view, nullptr);
        tree_ = dynamic_cast<wxTreeCtrl*>(view->page()->FindWindow(ui::WxIds::to_Wx(kPersonTree)));
        ASSERT_NE(tree_, nullptr);
        ASSERT_TRUE(ui::testing::pump_Until(
            [&] { return tree_->GetChildrenCount(tree_->GetRootItem(), false) > 10; }));
        wxTreeItemIdValue cookie;
        tree_->SelectItem(tree_->GetFirstChild(tree_->GetRootItem(), cookie));
    }
    void close_Frame() {
        if (!frame_) return;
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
    // Waits until every browser of the frame shows its page: more than the background in its area. A page
    // that does not come leaves the picture without it (the program's tests judge the bars): the build goes
    // on.
    void wait_ForPages() {
        std::vector<wxWindow*> browsers;
        find_Browsers(frame_, browsers);
        const bool shown = ui::testing::pump_Until([&] {
            const tavtest::Picture picture(ui::testing::screenshot(frame_, "help_pictures_wait"));
            if (picture.empty()) return false;
            for (wxWindow* browser : browsers) {
                const wxPoint at = browser->GetScreenPosition() - frame_->GetScreenPosition();
                const wxSize size = browser->GetSize();
                if (picture.colours_In({at.x, at.y, size.x, size.y}, 3) < 3) return false;
            }
            return true;
        });
        if (!shown) std::cerr << "help_pictures: the main window's bars showed no page in time\n";
    }
    // Both pictures of a language: the main window, and the person editor over it.
    void write_Pictures(const std::string& language) {
        wait_ForPages();
        write_Picture(frame_, language, "main", kMainWidth);
        int editors = 0;
        ui::testing::ExpectModal<ui::Dialog> editor([&](ui::Dialog& dialog) {
            // "Soll ... bearbeitet werden?" first.
            if (ui::testing::find_Control(dialog.wx(), msgbox::kTextId)) return IDYES;
            ++editors;
            dialog.wx()->Show();
            ui::testing::pump(std::chrono::milliseconds(200));
            write_Picture(dialog.wx(), language, "person", kEditorWidth);
            return IDCANCEL;
        });
        EXPECT_TRUE(frame_->run_Command(kEditPerson));
        EXPECT_EQ(editors, 1) << "the person editor did not open";
    }
    void switch_To(UINT command) {
        // The switch tells that the layout follows at the next start.
        ui::testing::ExpectModal<wxMessageDialog> told([](wxMessageDialog&) { return wxID_OK; });
        EXPECT_TRUE(frame_->run_Command(command));
    }

    tavtest::TempFolder folder_{"help-pictures"};
    quivet::CQuivetDocManager* manager_ = nullptr;
    quivet::CMainFrame* frame_ = nullptr;
    quivet::CQuivetDoc* document_ = nullptr;
    wxTreeCtrl* tree_ = nullptr;
    ui::CommandMap appCommands_;
    quivet::AppCommandState state_;
};

TEST_F(HelpPictures, InEveryLanguageOfTheBook) {
    open_Frame();
    ASSERT_NE(frame_, nullptr);
    write_Pictures("de");
    // The other language shows in a main window made after the switch.
    switch_To(kEnglishCommand);
    close_Frame();
    open_Frame();
    write_Pictures("en");
    switch_To(kGermanCommand);
}

}  // namespace
