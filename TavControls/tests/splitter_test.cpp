// The splitter: two panes side by side, a refusal for panes that are not its children, no active pane.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/splitter.h>

#include "TavControls/SplitterWnd.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/ui/testing/testing.h"

namespace {

TEST(Splitter, DividesItsChildrenAndHasNoActivePane) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "splitter", wxDefaultPosition, wxSize(500, 300));
    {
        // The inner block ends the splitter object's life before the frame, and with it the native
        // window, is destroyed.
        CTavSplitterWnd splitter;
        ASSERT_TRUE(splitter.Create(frame, 9501, RECT{0, 0, 480, 260}));
        auto* left = new wxListBox(splitter.wx(), wxID_ANY);
        auto* right = new wxListBox(splitter.wx(), wxID_ANY);
        // This list box belongs to the frame and not to the splitter, which is what makes the
        // first Split fail.
        auto* stranger = new wxListBox(frame, wxID_ANY);
        EXPECT_FALSE(splitter.Split(left, stranger, true, 200));
        EXPECT_FALSE(splitter.Split(left, nullptr, true, 200));
        // The valid call comes after both refusals, so it also shows that they left the splitter
        // able to split.
        ASSERT_TRUE(splitter.Split(left, right, true, 200));
        frame->Show();
        ui::testing::pump();
        EXPECT_TRUE(splitter.control()->IsSplit());
        EXPECT_LT(left->GetRect().GetRight(), right->GetRect().GetLeft());

        right->SetFocus();
        ui::testing::pump();
        // The odd start values show that GetActivePane leaves both outputs untouched, even with
        // the focus in the right pane.
        int row = 7, column = 9;
        EXPECT_EQ(splitter.GetActivePane(&row, &column), nullptr);
        EXPECT_EQ(row, 7);
        EXPECT_EQ(column, 9);
        EXPECT_TRUE(tavtest::check_Screenshot(frame, "splitter"));
    }
    frame->Destroy();
    ui::testing::pump();
}

}  // namespace
