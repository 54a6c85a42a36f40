// The print loop on the device that writes PDF files: the print dialog's choices, a locked printer, a
// cancelled dialog, and the preview's pages.
#include <gtest/gtest.h>

#include <wx/image.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/gdi/printers.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/print/PreviewFrame.h"
#include "platform/ui/print/PrintDialog.h"
#include "platform/ui/print/PrintLoop.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "platform/ui/tests/probe_window.h"

namespace {

using ui::testing::ExpectModal;

// Prints "Seite N" on each of its pages and records the steps.
class PageWriter final : public ui::PrintClient {
public:
    explicit PageWriter(UINT pages) : pages_(pages) {}
    bool OnPreparePrinting(ui::PrintInfo& info) override {
        // Must be set before DoPreparePrinting, which cuts the range to it: with 3 pages the
        // default end of 65535 becomes 3.
        info.maxPage = pages_;
        return ui::DoPreparePrinting(info, nullptr);
    }
    void OnBeginPrinting(HDC, ui::PrintInfo&) override { steps += "B"; }
    void OnPrepareDC(HDC, ui::PrintInfo&) override { steps += "D"; }
    void OnPrint(HDC dc, ui::PrintInfo& info) override {
        // The page number goes into the record, so a run over two pages reads BDP1DP2E and shows
        // both the order and the pages drawn.
        steps += "P" + std::to_string(info.currentPage);
        // Builds the number from a single character, which works for pages 1 to 9.
        const std::u16string text =
            u"Seite " + std::u16string(1, static_cast<char16_t>(u'0' + info.currentPage));
        Rectangle(dc, 100, 100, 2000, 1000);
        TextOutW(dc, 300, 400, text.c_str(), static_cast<int>(text.size()));
    }
    void OnEndPrinting(HDC, ui::PrintInfo&) override { steps += "E"; }

    std::string steps;

private:
    UINT pages_;
};

// The output of a command with its blanks removed (pdftotext spaces small print letter by letter).
std::string run(const std::string& command) {
    std::string out = tavtest::run_Shell(command);
    // With blanks and line ends gone, the tests search for "Seite2" where the page says "Seite 2".
    std::erase_if(out, [](char c) { return c == ' ' || c == '\n'; });
    return out;
}

class PrintLoopTest : public ::testing::Test {
protected:
    // The application's printer is shared by the whole process, so it is forgotten before and
    // after each test; otherwise one test's choice would be the next one's default.
    void SetUp() override { ui::reset_AppPrinter(); }
    void TearDown() override { ui::reset_AppPrinter(); }
    tavtest::TempFolder folder_;
};

TEST_F(PrintLoopTest, FileDeviceChosenInTheDialogWritesThePagesOfTheRange) {
    PageWriter writer(3);
    const std::string path = folder_.path("out.pdf");
    // Set up before print is called, because print does not return while its dialog is open. The
    // function plays the user, and its result is the button that closes the dialog.
    ExpectModal<ui::PrintDialog> dialog([&](ui::PrintDialog& shown) {
        EXPECT_FALSE(shown.is_PrinterLocked());
        shown.choose_Printer(shown.file_Device());
        shown.set_OutputFile(folder_.wide("out.pdf"));
        // Leaves out page 1 of 3, so the test can tell a range from a whole document.
        shown.set_Pages(2, 3);
        return wxID_OK;
    });
    ui::PrintInfo info;
    info.docName = u"Test";
    EXPECT_TRUE(ui::PrintLoop(writer, nullptr).print(info));
    // One begin and one end enclose the job, and each page is prepared before it is drawn. Page 1
    // leaves no trace, not even a preparation.
    EXPECT_EQ(writer.steps, "BDP2DP3E");
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::string text = run("pdftotext '" + path + "' -");
    EXPECT_NE(text.find("Seite2"), std::string::npos) << text;
    EXPECT_NE(text.find("Seite3"), std::string::npos) << text;
    // Page 1 must be missing from the file as well as from the recorded steps.
    EXPECT_EQ(text.find("Seite1"), std::string::npos) << text;
    // The space between the label and the count is gone here too, since run removes it.
    EXPECT_NE(run("pdfinfo '" + path + "'").find("Pages:2"), std::string::npos);
    // The choice stays the application's printer.
    EXPECT_EQ(ui::app_Printer().names.driver, PRINT_DRIVER_FILE);
}

TEST_F(PrintLoopTest, CancelledDialogPrintsNothing) {
    PageWriter writer(1);
    ExpectModal<ui::PrintDialog> dialog([](ui::PrintDialog&) { return wxID_CANCEL; });
    ui::PrintInfo info;
    // Names a file in advance, so that its absence at the end shows that no document was started.
    info.outputFile = folder_.wide("none.pdf");
    EXPECT_FALSE(ui::PrintLoop(writer, nullptr).print(info));
    // OnPreparePrinting records nothing, so an empty record means that the loop never reached
    // OnBeginPrinting.
    EXPECT_EQ(writer.steps, "");
    EXPECT_FALSE(std::filesystem::exists(folder_.path("none.pdf")));
}

TEST_F(PrintLoopTest, LockedPrinterCannotBeChanged) {
    gdi::get_FileDeviceSettings(ui::app_Printer().names, ui::app_Printer().mode);
    // A device name of its own makes this printer differ from the file device that the dialog
    // collects, so the dialog has to offer it as an extra entry.
    ui::app_Printer().names.device = u"Eigener";
    ui::PrintInfo info;
    info.lockPrinter = true;
    // The dialog is built directly here, without a client that would set the last page.
    info.maxPage = 1;
    ui::PrintDialog dialog(nullptr, info);
    EXPECT_TRUE(dialog.is_PrinterLocked());
    const int chosen = dialog.chosen_Printer();
    EXPECT_EQ(dialog.printers()[static_cast<size_t>(chosen)].names.device, u"Eigener");
    // The file device is a valid index, so it is the lock that makes this call do nothing.
    dialog.choose_Printer(dialog.file_Device());
    EXPECT_EQ(dialog.chosen_Printer(), chosen);
    // apply stores the selected entry even when the printer is locked, so the locked printer has
    // to come back unchanged.
    dialog.apply(info);
    EXPECT_EQ(ui::app_Printer().names.device, u"Eigener");
}

TEST_F(PrintLoopTest, PreviewDrawsEachPageIntoABitmapAndTurnsPages) {
    gdi::get_FileDeviceSettings(ui::app_Printer().names, ui::app_Printer().mode);
    PageWriter writer(2);
    ui::PrintInfo info;
    info.preview = true;
    ASSERT_TRUE(writer.OnPreparePrinting(info));  // no dialog for a preview
    // Made with new because a top-level window is deleted by the toolkit after Destroy, not by its
    // creator.
    auto* frame = new ui::PreviewFrame(nullptr, writer, info);
    frame->Show();
    ASSERT_EQ(frame->page_Count(), 2);
    // Both pages are drawn in one run of the loop before any page is turned.
    EXPECT_EQ(writer.steps, "BDP1DP2E");
    // A4 at 72 dpi.
    EXPECT_NEAR(frame->page(0).GetWidth(), 595, 2);
    // The frame opens on index 0, where there is no page to go back to.
    EXPECT_FALSE(frame->FindWindow(ui::PreviewFrame::kPrevious)->IsEnabled());
    frame->show_Page(1);
    EXPECT_EQ(frame->current_Page(), 1);
    // Index 1 is the last of two pages, so there is nothing to turn to.
    EXPECT_FALSE(frame->FindWindow(ui::PreviewFrame::kNext)->IsEnabled());
    // The program's German texts, not the toolkit's English ones.
    const auto label = [frame](int id) {
        // Strips the marks of the keyboard shortcuts from the label, so the plain words can be
        // compared.
        return wxControl::RemoveMnemonics(frame->FindWindow(id)->GetLabel());
    };
    EXPECT_EQ(frame->GetTitle(), wxString::FromUTF8("Seitenansicht"));
    EXPECT_EQ(label(ui::PreviewFrame::kPrevious), wxString("Vorherige Seite"));
    EXPECT_EQ(label(ui::PreviewFrame::kNext), wxString::FromUTF8("Nächste Seite"));
    EXPECT_EQ(label(ui::PreviewFrame::kClose), wxString::FromUTF8("Schließen"));
    // The page number is found by its text among the frame's children. It counts from 1, so index
    // 1 reads "Seite 2 von 2".
    bool numbered = false;
    for (wxWindow* child : frame->GetChildren())
        numbered = numbered || child->GetLabel() == "Seite 2 von 2";
    EXPECT_TRUE(numbered) << "no page number";
    // Gives the window time to handle its waiting paint events before the picture is taken.
    ui::testing::pump(std::chrono::milliseconds(100));
    EXPECT_TRUE(tavtest::check_Screenshot(frame, "print_preview"));
    frame->Destroy();
    // Destroy may put off the deletion until events are handled, so they are run here, inside the
    // test.
    ui::testing::pump(std::chrono::milliseconds(50));
}

TEST_F(PrintLoopTest, PreviewButtonsKeepTheirStatesOverAnOwnerThatDisablesUnhandledCommands) {
    gdi::get_FileDeviceSettings(ui::app_Printer().names, ui::app_Printer().mode);
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner");
    owner->Show();
    // Like the main frame: every command without a handler is disabled.
    uitest::ProbeWindow commands(owner);
    commands.enable_CommandUI();
    PageWriter writer(2);
    ui::PrintInfo info;
    info.preview = true;
    ASSERT_TRUE(writer.OnPreparePrinting(info));
    // With the owner as its parent, the frame's unhandled command events can climb to it, and so
    // can the updates that would switch the buttons off.
    auto* frame = new ui::PreviewFrame(owner, writer, info);
    frame->Show();
    // Asks for the button updates at once, down through all children, instead of waiting for the
    // program to be idle.
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ui::testing::pump(std::chrono::milliseconds(100));
    // On the first of two pages, going back is off while turning on and closing are available. The
    // last two would fail if the owner's updates reached the buttons.
    EXPECT_FALSE(frame->FindWindow(ui::PreviewFrame::kPrevious)->IsEnabled());
    EXPECT_TRUE(frame->FindWindow(ui::PreviewFrame::kNext)->IsEnabled());
    EXPECT_TRUE(frame->FindWindow(ui::PreviewFrame::kClose)->IsEnabled());
    // The frame goes before its owner, whose destruction would otherwise take the child window
    // with it.
    frame->Destroy();
    owner->Destroy();
    ui::testing::pump(std::chrono::milliseconds(50));
}

TEST_F(PrintLoopTest, PreviewPagesShowWhatTheClientDrew) {
    gdi::get_FileDeviceSettings(ui::app_Printer().names, ui::app_Printer().mode);
    PageWriter writer(1);
    ui::PrintInfo info;
    info.preview = true;
    ASSERT_TRUE(writer.OnPreparePrinting(info));
    // Draws without a frame, so the test sees the bitmaps themselves.
    const std::vector<wxBitmap> pages = ui::render_Pages(writer, info);
    ASSERT_EQ(pages.size(), 1u);
    // Single pixels can be read from an image but not from a bitmap.
    const wxImage page = pages[0].ConvertToImage();
    bool inked = false;
    // Stops at the first pixel whose red value is below 250. White paper has 255, so a page left
    // blank finds none, while the client's rectangle and text leave dark ones.
    for (int y = 0; y < page.GetHeight() && !inked; ++y)
        for (int x = 0; x < page.GetWidth() && !inked; ++x)
            inked = page.GetRed(x, y) < 250;
    EXPECT_TRUE(inked);
}

}  // namespace
