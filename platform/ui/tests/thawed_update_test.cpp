// A window that skips its Update while it or a parent is frozen, which a layout under a freeze would wait
// for, and updates as before once thawed.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/wupdlock.h>

#include "platform/ui/testing/testing.h"
#include "platform/ui/widgets/ThawedUpdate.h"

namespace {

// Counts the updates that reach the toolkit.
class CountedPanel : public wxPanel {
public:
    using wxPanel::wxPanel;
    void Update() override {
        ++updates;
        wxPanel::Update();
    }
    int updates = 0;
};

TEST(ThawedUpdate, SkipsTheUpdateOnlyWhileTheWindowOrItsParentIsFrozen) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "updates", wxPoint(30, 40), wxSize(200, 160));
    auto* panel = new ui::ThawedUpdate<CountedPanel>(frame, wxID_ANY);
    frame->Show();
    ui::testing::pump();
    panel->Update();
    EXPECT_EQ(panel->updates, 1);
    {
        const wxWindowUpdateLocker held(frame);
        panel->Refresh();
        panel->Update();
        EXPECT_EQ(panel->updates, 1);
    }
    panel->Update();
    EXPECT_EQ(panel->updates, 2);
    frame->Destroy();
    ui::testing::pump();
}

}  // namespace
