// The main window's docking manager leaves out a draw of an area its panes cover, and draws its own parts.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include "Quivet/frame/FrameAuiManager.h"
#include "platform/ui/testing/testing.h"

namespace {

TEST(FrameAuiManager, DrawsOnlyWhatThePanesLeaveUncovered) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "docking", wxDefaultPosition, wxSize(480, 360));
    quivet::CFrameAuiManager manager;
    manager.SetManagedWindow(frame);
    auto* pane = new wxPanel(frame, wxID_ANY);
    manager.AddPane(pane, wxAuiPaneInfo().Left().Caption("Pane").BestSize(240, 300).MinSize(240, 200));
    manager.Update();
    int renders = 0;
    manager.Bind(wxEVT_AUI_RENDER, [&](wxAuiManagerEvent& event) {
        ++renders;
        event.Skip();
    });
    frame->Show();
    ASSERT_TRUE(ui::testing::pump_Until([&] { return renders > 0; }));
    // The toolkit asks the window under a pane to draw when the pane draws again.
    const auto draws_For = [&](wxWindow* window) {
        ui::testing::pump();
        renders = 0;
        window->Refresh(false);
        window->Update();
        ui::testing::pump();
        return renders;
    };
    EXPECT_EQ(draws_For(pane), 0) << "the pane covers what it draws";
    // The whole window holds the pane's caption and the manager's background.
    EXPECT_GT(draws_For(frame), 0);
    manager.UnInit();
    frame->Destroy();
    ui::testing::pump();
}

}  // namespace
