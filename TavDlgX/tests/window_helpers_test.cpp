// Window helpers of the dialog library: sizing to a share of the work area, and the fade of closing dialogs.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <string>

#include "TavDlgX/fading/CFaderDlg.h"
#include "TavDlgX/windows/CFocusStatic.h"
#include "TavDlgX/windows/WorkArea.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/dialogs/FadeWindow.h"
#include "platform/ui/testing/testing.h"

namespace {

// "(left,top width x height)"
std::string rect_Text(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + ")";
}

}  // namespace

TEST(WorkArea, ShareOfTheDesktopWithoutTheTaskbar) {
    constexpr RECT desktop{0, 0, 1280, 1024};
    struct Case {
        RECT taskbar;
        int widthPercent, heightPercent;
        RECT expected;
    };
    const Case cases[] = {
        // Along the bottom: 1280 x 994 remain, half of it is 640 x 497 at (320, 248).
        {{0, 994, 1280, 1024}, 50, 50, {320, 248, 960, 745}},
        // On the left: the area starts right of it.
        {{0, 0, 60, 1024}, 50, 50, {365, 256, 975, 768}},
        // Along the top, and the generic host's 30 % by 60 %.
        {{0, 0, 1280, 40}, 30, 60, {448, 237, 832, 827}},
        // No taskbar, and one that covers no whole side: the whole desktop.
        {{}, 100, 100, {0, 0, 1280, 1024}},
        {{100, 994, 400, 1024}, 100, 100, {0, 0, 1280, 1024}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rect_Text(share_OfArea(work_Area(desktop, c.taskbar), c.widthPercent, c.heightPercent)),
                  rect_Text(c.expected))
            << rect_Text(c.taskbar);
}

TEST(WorkArea, SizesTheWindowOnItsDisplay) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "sized");
    const HWND window = ui::hwnd_Of(frame);
    ASSERT_TRUE(size_ToWorkArea(window, 50));
    const wxRect area = wxDisplay(0u).GetClientArea();
    EXPECT_EQ(frame->GetSize(), wxSize(MulDiv(area.GetWidth(), 50, 100), MulDiv(area.GetHeight(), 50, 100)));
    frame->Destroy();
    ui::testing::pump();
    EXPECT_FALSE(size_ToWorkArea(window, 50));
}

TEST(Fading, OpacityFallsFromOpaqueToClearOverTheDuration) {
    struct Case {
        long long elapsed;
        int alpha;
    };
    const Case cases[] = {{0, 255}, {100, 204}, {250, 128}, {499, 1}, {500, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ui::fade_Alpha(c.elapsed, 500, 255, 0), c.alpha) << c.elapsed;
    EXPECT_EQ(ui::fade_Interval(500, 255), 10);
}

TEST(Fading, SnapshotEndsByItselfOrNeverStarts) {
    EXPECT_FALSE(fade_Window(nullptr));
    auto* frame = new wxFrame(nullptr, wxID_ANY, "faded", wxPoint(100, 100), wxSize(200, 120));
    // A hidden window leaves nothing behind.
    EXPECT_FALSE(fade_Window(frame));
    frame->Show();
    ui::testing::pump();
    wxWindow* focused = wxWindow::FindFocus();
    const bool started = fade_Window(frame);
    frame->Destroy();
    // Where the display has transparent windows the snapshot runs; it never takes the focus and is gone
    // after half a second. Elsewhere nothing runs at all.
    EXPECT_EQ(ui::running_Fades(), started ? 1 : 0);
    if (started) {
        EXPECT_TRUE(wxWindow::FindFocus() == focused || wxWindow::FindFocus() == nullptr);
        EXPECT_TRUE(
            ui::testing::pump_Until([] { return ui::running_Fades() == 0; }, std::chrono::seconds(5)));
    }
    EXPECT_EQ(ui::running_Fades(), 0);
}

TEST(FocusStatic, InvisibleFromItsFirstSizingAndPassesTheFocusOn) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "focus", wxPoint(80, 80), wxSize(300, 200));
    auto* target = new wxTextCtrl(frame, wxID_ANY, "", wxPoint(10, 10), wxSize(100, -1));
    auto* relay = new CFocusStatic(frame, 9001);
    EXPECT_FALSE(relay->is_FirstUse());
    EXPECT_EQ(relay->GetSize(), wxSize(0, 0));
    relay->set_Target(ui::hwnd_Of(target));
    frame->Show();
    ui::testing::pump();
    relay->SetFocus();
    EXPECT_TRUE(ui::testing::pump_Until([&] { return wxWindow::FindFocus() == target; }));
    frame->Destroy();
    ui::testing::pump();
}
