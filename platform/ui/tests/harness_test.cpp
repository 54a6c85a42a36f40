// The GUI test harness itself: asserts and unexpected dialogs fail the test at once, ExpectModal answers
// modal dialogs unshown or live, screenshots show the window.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/ui/WxIds.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>

namespace {

using ui::testing::ExpectModal;
using ui::testing::ModalMode;
using ui::testing::pump;
using ui::testing::pump_Until;

// A button with an id wx does not take: the assert goes to the harness, not to a blocking box.
void button_WithRawId() {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "raw id");
    // wx takes plain ids only up to 32766, so the raw 57600 sets off its "invalid id value"
    // assert.
    new wxButton(frame, 57600, "raw");
    frame->Destroy();
    pump();
}

// Carries ShowModal's result out of the helpers to the test, which resets it to 0 before each use
// so that an earlier wxID_CANCEL cannot pass for a new one.
int g_unexpectedCode = 0;
void show_UnexpectedBox() {
    wxMessageDialog box(nullptr, "Surprise", "Unexpected");
    g_unexpectedCode = box.ShowModal();
}

void expect_FileDialogGetBox() {
    // Expects a file dialog while a message box comes, so the script must not run and its wxID_OK
    // must not become the result.
    ExpectModal<wxFileDialog> files([](wxFileDialog&) { return wxID_OK; });
    wxMessageDialog box(nullptr, "Not a file dialog", "Box");
    g_unexpectedCode = box.ShowModal();
}

void expect_NothingComes() {
    // No dialog opens during its lifetime, so the failure comes when the object goes out of scope.
    ExpectModal<wxDialog> idle([](wxDialog&) { return wxID_OK; });
}

TEST(Harness, AWxAssertFailsTheTestWithItsTextAndTheProgramGoesOn) {
    // The second argument is a text the failure message must contain.
    EXPECT_NONFATAL_FAILURE(wxFAIL_MSG("harness probe"), "harness probe");
    EXPECT_NONFATAL_FAILURE(button_WithRawId(), "invalid id value");
}

TEST(Harness, AnUnexpectedModalDialogFailsTheTestAndIsCancelled) {
    g_unexpectedCode = 0;
    EXPECT_NONFATAL_FAILURE(show_UnexpectedBox(),
                            "unexpected modal dialog \"Unexpected\" saying \"Surprise\"");
    EXPECT_EQ(g_unexpectedCode, wxID_CANCEL);
    g_unexpectedCode = 0;
    // The macro accepts exactly one failure, so the wrong dialog must not also be reported as a
    // missing one.
    EXPECT_NONFATAL_FAILURE(expect_FileDialogGetBox(), "is no");
    EXPECT_EQ(g_unexpectedCode, wxID_CANCEL);
    EXPECT_NONFATAL_FAILURE(expect_NothingComes(), "none came");
}

// A dialog with a field and OK and Cancel.
class FieldDialog : public wxDialog {
public:
    FieldDialog() : wxDialog(nullptr, wxID_ANY, "Feld") {
        auto* rows = new wxBoxSizer(wxVERTICAL);
        // The id lets a script reach the field with ui::testing::type.
        field = new wxTextCtrl(this, 8309);
        rows->Add(field, 0, wxEXPAND | wxALL, 8);
        // The Cancel button also gives the Escape key something to trigger.
        rows->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
        SetSizerAndFit(rows);
    }
    wxTextCtrl* field;
};

TEST(ExpectModal, InterceptReturnsTheScriptsEndCodeWithoutShowing) {
    FieldDialog dialog;
    // Starts as true, so false afterwards proves that the script ran and saw the dialog hidden.
    bool shown = true;
    ExpectModal<FieldDialog> script([&](FieldDialog& d) {
        shown = d.IsShown();
        EXPECT_TRUE(ui::testing::type(&d, 8309, "Anna"));
        // No button of the dialog has this code, so ShowModal can have it only from the script.
        return 42;
    });
    EXPECT_EQ(dialog.ShowModal(), 42);
    EXPECT_FALSE(shown);
    EXPECT_EQ(dialog.field->GetValue(), "Anna");
    EXPECT_EQ(script.get_Count(), 1);
}

TEST(ExpectModal, LiveModeTakesKeysThroughTheToolkit) {
    {
        FieldDialog dialog;
        ExpectModal<FieldDialog> typing(
            [&](FieldDialog& d) {
                // Simulated keys go to whatever has the focus, so the field takes it first and
                // gets time to receive it.
                d.field->SetFocus();
                pump(std::chrono::milliseconds(200));
                wxUIActionSimulator simulator;
                simulator.Text("abc");
                // Returning ends the dialog, so the script waits until the typed text has arrived.
                pump_Until([&] { return d.field->GetValue() == "abc"; });
                return 7;
            },
            ModalMode::live);
        EXPECT_EQ(dialog.ShowModal(), 7);
        EXPECT_EQ(dialog.field->GetValue(), "abc");
    }
    {
        FieldDialog dialog;
        ExpectModal<FieldDialog> escape(
            [&](FieldDialog& d) {
                EXPECT_TRUE(d.IsShown());
                wxUIActionSimulator simulator;
                simulator.Char(WXK_ESCAPE);
                // Once the key has ended the dialog its own result stands and the script's 99 is
                // not used.
                EXPECT_TRUE(pump_Until([&] { return !d.IsModal(); }));
                return 99;  // only if the key did not end the dialog
            },
            ModalMode::live);
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    }
}

TEST(Screenshot, APictureOfTheWindowGoesToTheBuildFolder) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "picture", wxPoint(40, 40), wxSize(120, 80));
    auto* panel = new wxPanel(frame);
    panel->Bind(wxEVT_PAINT, [panel](wxPaintEvent&) {
        wxPaintDC dc(panel);
        dc.SetBrush(*wxRED_BRUSH);
        dc.SetPen(*wxRED_PEN);
        dc.DrawRectangle(panel->GetClientRect());
    });
    frame->Show();
    pump();
    // Waits until the red has reached the screen, as the picture could otherwise be taken before
    // the first paint. The point is the middle of the 120 by 80 frame.
    ASSERT_TRUE(pump_Until([&] {
        return ui::testing::screen_Colour(frame->GetScreenRect().GetPosition() + wxPoint(60, 40)) == 0xFF0000;
    }));
    const std::string path = ui::testing::screenshot(frame, "harness picture");
    // Comes before the remaining ASSERTs, since a failing one leaves the test at once and would
    // leave the frame open.
    frame->Destroy();
    pump();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(std::filesystem::path(path).filename(), "harness_picture.png");
    // wx does not register the PNG handler by itself; AddHandler takes ownership of the new one.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(image.GetSize(), wxSize(120, 80));
    EXPECT_EQ(image.GetRed(60, 40), 255);
    // Green tells red from white, whose red part is 255 as well.
    EXPECT_EQ(image.GetGreen(60, 40), 0);
}

}  // namespace
