// The help window beside a modal dialog: help asked for while a dialog is open takes its own clicks and
// keys, out of the dialog's grab, whether the window is made then or was open before.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/srchctrl.h>

#include "platform/testing/HelpProject.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

// The shown frame other than the owner: the help window.
wxFrame* shown_HelpWindow(wxWindow* owner) {
    for (wxWindow* window : wxTopLevelWindows) {
        auto* frame = dynamic_cast<wxFrame*>(window);
        if (frame && frame != owner && frame->IsShown() && !frame->IsBeingDeleted()) return frame;
    }
    return nullptr;
}

TEST(HelpWindow, CanBeUsedBesideTheModalDialogThatAskedForIt) {
    TAV_NEED_TOOLS("chmcmd");
    tavtest::TempFolder folder("help-window");
    const std::string book = tavtest::compile_HelpProject(
        folder, "book",
        {{"index.html", "<html><head><title>Start</title></head><body><p>Start</p></body></html>"},
         {"other.html", "<html><head><title>Other</title></head><body><p>Other</p></body></html>"}},
        {});
    ASSERT_FALSE(book.empty());
    const std::u16string file = text::from_Utf8(book);
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner");
    owner->Show();
    for (const bool openBefore : {false, true}) {
        SCOPED_TRACE(openBefore ? "open before the dialog" : "made in the dialog");
        wxFrame* help = nullptr;
        if (openBefore) {
            ASSERT_TRUE(ui::show_HelpWindow(file, u""));
            help = shown_HelpWindow(owner);
            ASSERT_NE(help, nullptr);
        }
        wxDialog dialog(owner, wxID_ANY, "modal");
        bool ownGroup = false;
        ui::testing::ExpectModal<wxDialog> live(
            [&](wxDialog& shown) {
                EXPECT_TRUE(ui::show_HelpWindow(file, u"other.html"));
                help = shown_HelpWindow(owner);
                if (!help) return wxID_CANCEL;
                ownGroup = gtk_window_get_group(GTK_WINDOW(help->GetHandle())) !=
                           gtk_window_get_group(GTK_WINDOW(shown.GetHandle()));
                return wxID_CANCEL;
            },
            ui::testing::ModalMode::live);
        dialog.ShowModal();
        ASSERT_NE(help, nullptr) << "no help window";
        EXPECT_TRUE(ownGroup) << "the dialog's grab takes the help window's input";
        // The window is the process's one: it stays for the next round.
        help->Hide();
    }
    owner->Destroy();
    ui::testing::pump(std::chrono::milliseconds(50));
}

// A search lists the pages that hold the words, best first, in the window's list, and its field holds them;
// a word of no page lists nothing.
TEST(HelpWindow, ASearchListsThePagesOfItsWords) {
    TAV_NEED_TOOLS("chmcmd");
    tavtest::TempFolder folder("help-search");
    const std::string book = tavtest::compile_HelpProject(
        folder, "book",
        {{"index.html",
          "<html><head><title>Start</title></head><body><p>Welcome to the book</p></body></html>"},
         {"tiles.html",
          "<html><head><title>Tiles</title></head><body><p>Printing on tiles: tiles and "
          "sheets</p></body></html>"},
         {"sheets.html",
          "<html><head><title>Sheets</title></head><body><p>Sheets of paper</p></body></html>"}},
        {});
    ASSERT_FALSE(book.empty());
    const std::u16string file = text::from_Utf8(book);
    ASSERT_TRUE(ui::search_HelpWindow(file, u"sheets"));
    auto* hits = dynamic_cast<wxListBox*>(wxWindow::FindWindowByName("help-hits"));
    auto* field = dynamic_cast<wxSearchCtrl*>(wxWindow::FindWindowByName("help-search"));
    ASSERT_NE(hits, nullptr);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetValue(), "sheets");
    ASSERT_EQ(hits->GetCount(), 2u);
    // The title's word weighs more than one in the text. The project's contents name each topic by its file.
    EXPECT_EQ(hits->GetString(0), "sheets.html");
    EXPECT_EQ(hits->GetString(1), "tiles.html");
    EXPECT_EQ(hits->GetSelection(), 0);
    ASSERT_TRUE(ui::search_HelpWindow(file, u"printing;tiles"));
    ASSERT_EQ(hits->GetCount(), 1u);
    EXPECT_EQ(hits->GetString(0), "tiles.html");
    ASSERT_TRUE(ui::search_HelpWindow(file, u"wordless"));
    EXPECT_EQ(hits->GetCount(), 0u);
    EXPECT_FALSE(ui::search_HelpWindow(u"/nonexistent/book.chm", u"sheets"));
    if (wxWindow* top = wxGetTopLevelParent(hits)) top->Destroy();
    ui::testing::pump(std::chrono::milliseconds(50));
}

}  // namespace
