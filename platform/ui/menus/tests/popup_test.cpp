// Context menus: the item chosen in a popup reaches the owner as its command, after the popup has closed.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/menus/PopupMenu.h"
#include "platform/ui/menus/tests/fixtures.h"
#include "platform/ui/testing/ExpectPopup.h"
#include "platform/ui/testing/testing.h"
#include "platform/ui/tests/probe_window.h"
#include "platform/win/error.h"

namespace {

using ui::testing::ExpectPopup;
using ui::testing::pump;

// A frame that records the commands reaching it, and the frame menu.
class PopupOwner : public ::testing::Test {
protected:
    void SetUp() override {
        // The frame is held by a raw pointer because wx owns top-level windows: Destroy() in
        // TearDown gives it up, and no delete may follow.
        frame_ = new wxFrame(nullptr, wxID_ANY, "owner", wxDefaultPosition, wxSize(400, 300));
        owner_ = std::make_unique<uitest::ProbeWindow>(frame_);
        // Records every command id from 1 to 65535, so a wrong id fails a test just as a missing
        // one does.
        owner_->commands().on_range(1, 65535, [this](UINT id) { commands.push_back(id); });
        frame_->Show();
        pump();
        menu = ui::LoadMenu(nullptr, uitest::kFrameMenu);
    }
    void TearDown() override {
        // The probe window goes while the frame it was made for still exists, and the last pump
        // lets wx carry out the frame's deferred deletion before the next test starts.
        ui::DestroyMenu(menu);
        owner_.reset();
        frame_->Destroy();
        pump();
    }
    HWND owner() const { return owner_->hwnd(); }
    wxFrame* frame() const { return frame_; }

    HMENU menu = nullptr;
    std::vector<UINT> commands;

private:
    wxFrame* frame_ = nullptr;
    std::unique_ptr<uitest::ProbeWindow> owner_;
};

TEST_F(PopupOwner, TheChosenItemReachesTheOwnerAsItsCommand) {
    struct Case {
        const char* what;
        int popup;  // position of the popup in the frame menu
        UINT choice;
        // What the owner must have received once the messages are pumped; empty when nothing may
        // arrive.
        std::vector<UINT> commands;
    };
    const Case cases[] = {
        {"an item", 0, 57601, {57601}},
        {"an item of a sub-menu's sub-menu", 2, 16815, {16815}},
        {"dismissed", 0, 0, {}},
        {"a grayed item cannot be chosen", 0, 57616, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's vector is shared by the cases, so a command of the previous case would
        // otherwise count in this one.
        commands.clear();
        std::vector<wxString> labels;
        {
            // The callback plays the user: it notes the labels of the menu shown and returns the
            // id to choose, or 0 to dismiss. The inner block ends the expectation before the
            // results are checked.
            ExpectPopup pick([&](wxMenu& shown) {
                for (const wxMenuItem* item : shown.GetMenuItems())
                    labels.push_back(item->GetItemLabel());
                return c.choice;
            });
            // Without TPM_RETURNCMD the result tells only that the popup was tracked, so it is
            // true for the dismissed and the grayed case too.
            EXPECT_TRUE(ui::TrackPopupMenu(ui::GetSubMenu(menu, c.popup), TPM_RIGHTBUTTON, 100, 100, 0,
                                           owner(), nullptr));
        }
        EXPECT_TRUE(commands.empty()) << "the command is posted, it runs after the popup";
        pump();
        EXPECT_EQ(commands, c.commands);
        // Had the callback seen no items, the loop below would pass without checking anything.
        ASSERT_FALSE(labels.empty());
        for (const wxString& label : labels) {
            // wx splits a label from its shortcut at a tab, and "Strg" is the German name of the
            // Ctrl key: neither may be left in what the popup shows.
            EXPECT_EQ(label.Find('\t'), wxNOT_FOUND) << label;
            EXPECT_EQ(label.Find("Strg"), wxNOT_FOUND) << label;
        }
    }
}

TEST_F(PopupOwner, ReturnCommandAnswersTheChoiceAndSendsNothing) {
    // The id chosen here comes back as the call's own result, and even after a pump the owner has
    // seen no command.
    ExpectPopup pick([](wxMenu&) { return 57665; });
    EXPECT_EQ(ui::TrackPopupMenu(ui::GetSubMenu(menu, 0), TPM_RETURNCMD, 0, 0, 0, owner(), nullptr), 57665);
    pump();
    EXPECT_TRUE(commands.empty());
}

// The toolkit's own popup, shown and driven by keys as a person would: Down, Enter chooses the first item.
TEST_F(PopupOwner, TheToolkitPopupTakesAPersonsChoice) {
    // With no handler set the real wx popup opens. The previous handler is kept and put back after
    // the call, so later tests get it again.
    const ui::PopupHandler guard = ui::set_PopupHandler(nullptr);
    wxTimer keys, giveUp;
    // TrackPopupMenu returns only after the popup has closed, so the keys must come from a timer
    // that fires while it is open.
    keys.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ui::testing::screenshot(frame(), "popup menu 0x300e");
        wxUIActionSimulator person;
        person.Char(WXK_DOWN);
        person.Char(WXK_RETURN);
    });
    giveUp.Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxUIActionSimulator().Char(WXK_ESCAPE); });
    // Keys once the popup is up (and has the keyboard); Escape if it never takes them.
    frame()->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent&) { keys.StartOnce(500); });
    // Ten seconds is far beyond the half second the keys wait, so Escape comes only when they did
    // not close the popup.
    giveUp.StartOnce(10000);
    const wxPoint at = frame()->GetScreenPosition() + wxPoint(40, 40);
    EXPECT_TRUE(
        ui::TrackPopupMenu(ui::GetSubMenu(menu, 0), TPM_RIGHTBUTTON, at.x, at.y, 0, owner(), nullptr));
    ui::set_PopupHandler(guard);
    keys.Stop();
    giveUp.Stop();
    pump();
    EXPECT_EQ(commands, std::vector<UINT>{57600});
}

TEST_F(PopupOwner, NoPopupForADestroyedMenuOrAMissingOwner) {
    // A valid menu, so the second call below can fail only for its null owner.
    HMENU file = ui::GetSubMenu(menu, 0);
    HMENU gone = ui::CreatePopupMenu();
    ui::DestroyMenu(gone);
    // No ExpectPopup: a popup coming anyway fails the test.
    EXPECT_FALSE(ui::TrackPopupMenu(gone, 0, 0, 0, 0, owner(), nullptr));
    // Read straight after the failing call, before another call can replace the error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
    EXPECT_FALSE(ui::TrackPopupMenu(file, 0, 0, 0, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

}  // namespace
