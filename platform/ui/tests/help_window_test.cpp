// The help window beside a modal dialog: help asked for while a dialog is open takes its own clicks and
// keys, out of the dialog's grab, whether the window is made then or was open before.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/dialog.h>
#include <wx/frame.h>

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

}  // namespace
