// Info tips of a report list: the tip follows the row under the mouse and goes away where none is.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/tooltip.h>

#include "platform/ui/testing/testing.h"
#include "platform/ui/widgets/ItemTips.h"

namespace {

// The row's centre in the window that holds the rows.
wxPoint centre_Of(wxListCtrl* list, long row) {
    // GetItemRect answers in the list's coordinates, while the tips work in those of the window
    // that holds the rows. The way over the screen coordinates holds whatever the offset between
    // the two windows is.
    wxRect rect;
    list->GetItemRect(row, rect);
    const wxPoint centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
    return ui::ItemTips::rows_Window(list)->ScreenToClient(list->ClientToScreen(centre));
}

// A window without a tooltip gives the empty string, so "no tip" can be compared like any text.
wxString shown_Tip(wxWindow* window) {
    return window->GetToolTip() ? window->GetToolTip()->GetTip() : wxString();
}

TEST(ItemTips, TheTipFollowsTheRowUnderTheMouse) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tips", wxDefaultPosition, wxSize(300, 200));
    auto* list = new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    list->InsertColumn(0, "Titel", wxLIST_FORMAT_LEFT, 200);
    for (const char* row : {"first", "second", "third"})
        list->InsertItem(list->GetItemCount(), row);
    frame->Show();
    ui::testing::pump();
    // Declared outside the block because the callback holds a reference to it. The block ends the
    // tips while the list still exists.
    int asked = 0;
    {
        ui::ItemTips tips(list, [&](long row) {
            ++asked;
            return row == 2 ? wxString() : wxString::Format("tip %ld", row);
        });
        // The order matters: the row without a text comes after rows with one, so a tip left over
        // from them would show.
        const struct {
            const char* where;
            wxPoint point;
            wxString tip;
        } cases[] = {
            {"row 1", centre_Of(list, 1), "tip 1"},
            {"row 0", centre_Of(list, 0), "tip 0"},
            {"a row without a text", centre_Of(list, 2), ""},
            {"below the rows", wxPoint(5, ui::ItemTips::rows_Window(list)->GetClientSize().y - 2), ""},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.where);
            EXPECT_EQ(tips.track(c.point), c.tip);
            EXPECT_EQ(shown_Tip(tips.get_Window()), c.tip);
        }
        // Moving within one row asks for its text once.
        asked = 0;
        // The last case above was on no row, so the first move enters row 1 and asks for its text;
        // the moves 3 and 6 pixels further right stay in that row and must not ask again.
        for (const int dx : {0, 3, 6}) {
            wxMouseEvent move(wxEVT_MOTION);
            move.SetPosition(centre_Of(list, 1) + wxPoint(dx, 0));
            move.SetEventObject(tips.get_Window());
            // The handlers run within this call, so the count can be checked without running the
            // event loop.
            tips.get_Window()->ProcessWindowEvent(move);
        }
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(shown_Tip(tips.get_Window()), "tip 1");
        wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
        leave.SetEventObject(tips.get_Window());
        tips.get_Window()->ProcessWindowEvent(leave);
        EXPECT_EQ(shown_Tip(tips.get_Window()), "");
    }
    frame->Destroy();
    ui::testing::pump();
}

}  // namespace
