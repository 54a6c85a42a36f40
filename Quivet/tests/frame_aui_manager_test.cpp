// The main window's docking manager leaves out a draw of an area its panes cover, draws its own parts, and
// draws a new size of the window once it is laid out.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include "Quivet/frame/FrameAuiManager.h"
#include "platform/ui/testing/testing.h"

namespace {

// A shown window whose manager docks one pane with a caption; renders counts the manager's draws.
class FrameAuiManager : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "docking", wxDefaultPosition, wxSize(480, 360));
        manager.SetManagedWindow(frame);
        pane = new wxPanel(frame, wxID_ANY);
        manager.AddPane(pane, wxAuiPaneInfo().Left().Caption("Pane").BestSize(240, 300).MinSize(240, 200));
        manager.Update();
        manager.Bind(wxEVT_AUI_RENDER, [this](wxAuiManagerEvent& event) {
            ++renders;
            event.Skip();
        });
        frame->Show();
        ASSERT_TRUE(ui::testing::pump_Until([this] { return renders > 0; }));
        ui::testing::pump();
    }
    void TearDown() override {
        manager.UnInit();
        frame->Destroy();
        ui::testing::pump();
    }

    wxFrame* frame = nullptr;
    quivet::CFrameAuiManager manager;
    wxPanel* pane = nullptr;
    int renders = 0;
};

TEST_F(FrameAuiManager, DrawsOnlyWhatThePanesLeaveUncovered) {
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
}

// The toolkit's manager draws the whole window within its answer to a new size; held, the window draws with
// its next frame, and its own size handlers still get the event.
TEST_F(FrameAuiManager, DrawsANewSizeOnceItIsLaidOut) {
    int sizes = 0;
    frame->Bind(wxEVT_SIZE, [&](wxSizeEvent& event) {
        ++sizes;
        event.Skip();
    });
    renders = 0;
    frame->SendSizeEvent();
    EXPECT_EQ(renders, 0) << "drawn within the size event";
    EXPECT_EQ(sizes, 1);
    EXPECT_TRUE(ui::testing::pump_Until([&] { return renders > 0; }));
}

}  // namespace
