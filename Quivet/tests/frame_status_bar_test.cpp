// The main window's status bar draws a new text with the rest of the window, not the whole window at once.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "Quivet/frame/FrameStatusBar.h"
#include "platform/ui/testing/testing.h"

namespace {

TEST(FrameStatusBar, ANewTextLeavesTheWindowsDrawingToItsNextFrame) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "status", wxDefaultPosition, wxSize(480, 360));
    auto* panel = new wxPanel(frame, wxID_ANY);
    auto* bar = new quivet::CFrameStatusBar(frame, wxID_ANY, wxSTB_DEFAULT_STYLE, "status");
    bar->SetFieldsCount(2);
    frame->SetStatusBar(bar);
    int draws = 0;
    panel->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++draws;
        event.Skip();
    });
    frame->Show();
    ASSERT_TRUE(ui::testing::pump_Until([&] { return draws > 0; }));
    ui::testing::pump();
    // A list that moved waits to be drawn while its selection's text goes to the status bar.
    draws = 0;
    panel->Refresh();
    bar->SetStatusText("171 Teackle Wallis Warfield", 0);
    EXPECT_EQ(draws, 0) << "the window was drawn for the status text";
    EXPECT_EQ(bar->GetStatusText(0), "171 Teackle Wallis Warfield");
    EXPECT_TRUE(ui::testing::pump_Until([&] { return draws > 0; }));
    frame->Destroy();
    ui::testing::pump();
}

}  // namespace
