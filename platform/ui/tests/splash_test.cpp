// The splash window under Xvfb: size and place, the painted picture, the timer, the shape, dragging and the
// way it gives to a message box.
#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/frame.h>

#include <chrono>
#include <thread>

#include "platform/ui/Hwnd.h"
#include "platform/ui/SplashFrame.h"
#include "platform/ui/StandardDialogs.h"
#include "platform/ui/services.h"
#include "platform/ui/testing/testing.h"

namespace {

using ui::testing::find_TopLevel;
using ui::testing::pump;
using ui::testing::pump_Until;
using ui::testing::screen_Colour;

// The same value fills a request's pixels and is compared with what screen_Colour reads back, so
// both constants keep the order 0xRRGGBB: 0xC01010 has its strong byte in the red place, 0x10C010
// in the green one.
constexpr std::uint32_t RED = 0xC01010;
constexpr std::uint32_t GREEN = 0x10C010;

// Builds a request with one colour value per pixel, 400 x 300 giving 120000 of them. Fields not
// set here keep their defaults; tests add the callbacks, shape or dragging afterwards.
ui::SplashRequest solid(int width, int height, std::uint32_t colour, const char16_t* title, unsigned ms) {
    ui::SplashRequest request;
    request.width = width;
    request.height = height;
    // Widening the first factor makes the product a size_t instead of an int.
    request.pixels.assign(std::size_t(width) * height, colour);
    request.title = title;
    request.displayMs = ms;
    return request;
}

// Pumps until a top-level window with this title exists. The result is null when the wait runs
// out, so callers must check it before use. Each test gives its splashes titles of their own,
// which keeps one test from finding another's window.
wxTopLevelWindow* wait_Shown(const wxString& title) {
    wxTopLevelWindow* found = nullptr;
    // The assignment inside the condition keeps the pointer of the last look, so no second search
    // is needed after the wait.
    pump_Until([&] { return (found = find_TopLevel(title)) != nullptr; });
    return found;
}

TEST(SplashWindow, ShowsThePictureCentredAndClosesAfterItsTime) {
    ui::IGuiServices* gui = TavGetGuiServices();
    ASSERT_TRUE(gui->start());
    bool closed = false;
    ui::SplashRequest request = solid(400, 300, RED, u"Splash centred", 2000);
    // The caller paints a green band over the top rows.
    request.overpaint = [](int width, int, std::uint32_t* pixels) {
        // Covers the first 20 rows: at width 400 that is indexes 0 to 7999. The later probe at row
        // 5 therefore expects green and the one at row 150 the red underneath.
        for (int i = 0; i < width * 20; ++i)
            pixels[i] = GREEN;
    };
    request.closed = [&] { closed = true; };
    // Taken before the splash is requested, so the span measured at the end contains the whole
    // display time, wherever the splash begins to count it.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(gui->show_Splash(std::move(request)));
    wxTopLevelWindow* window = wait_Shown("Splash centred");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetClientSize(), wxSize(400, 300));
    const wxRect screen = wxDisplay(window).GetGeometry();
    const wxRect placed = window->GetScreenRect();
    // One pixel of tolerance absorbs the rounding when the space left over is odd.
    EXPECT_NEAR(placed.x, screen.x + (screen.width - placed.width) / 2, 1);
    EXPECT_NEAR(placed.y, screen.y + (screen.height - placed.height) / 2, 1);
    // The cast relies on the window with this title being the splash just requested. Waiting for
    // its timer, and then pumping a little longer, gives the picture time to reach the screen
    // before its pixels are read.
    ASSERT_TRUE(pump_Until([&] { return static_cast<ui::SplashFrame*>(window)->is_TimerRunning(); }));
    pump(std::chrono::milliseconds(100));
    const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
    EXPECT_EQ(screen_Colour(origin + wxPoint(200, 150)), RED);
    EXPECT_EQ(screen_Colour(origin + wxPoint(200, 5)), GREEN);

    // The limit of 10 seconds leaves ample room over the display time of 2 seconds, so a slow
    // machine does not fail the test.
    EXPECT_TRUE(pump_Until([&] { return closed; }, std::chrono::milliseconds(10000)));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2000));
    EXPECT_EQ(find_TopLevel("Splash centred"), nullptr);
}

TEST(SplashWindow, ShapeHasHolesWhereItsRectanglesLeaveThem) {
    ui::IGuiServices* gui = TavGetGuiServices();
    ASSERT_TRUE(gui->start());
    bool closed = false;
    // With a display time of 60 seconds the timer does not end the splash while the test looks at
    // it.
    ui::SplashRequest request = solid(200, 100, RED, u"Splash shaped", 60000);
    // Everything but a 40 x 20 hole at (80, 40).
    request.shape =
        std::vector<RECT>{{0, 0, 200, 40}, {0, 40, 80, 60}, {120, 40, 200, 60}, {0, 60, 200, 100}};
    request.closed = [&] { closed = true; };
    ASSERT_TRUE(gui->show_Splash(std::move(request)));
    auto* window = static_cast<ui::SplashFrame*>(wait_Shown("Splash shaped"));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(pump_Until([&] { return window->is_TimerRunning(); }));
    EXPECT_TRUE(window->HasFlag(wxFRAME_SHAPED));
    const wxRegion& shape = window->get_Shape();
    // The points probe both sides of the hole's edges. Right and bottom edges are exclusive: x =
    // 79 is the last column of the left rectangle, (80, 40) and (119, 59) are opposite corners of
    // the hole, x = 120 belongs to the right rectangle again, and x = 200 lies just outside the
    // picture.
    const struct {
        wxPoint at;
        bool inside;
    } cases[] = {{{10, 10}, true},  {{79, 50}, true},  {{80, 40}, false}, {{119, 59}, false},
                 {{120, 50}, true}, {{100, 60}, true}, {{200, 50}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(shape.Contains(c.at) == wxInRegion, c.inside) << c.at.x << "," << c.at.y;

    // Destroying the window early must report the close as well, not only the timer running out.
    // The callback writes to a local variable, so the window has to be gone before the test
    // returns.
    window->Destroy();
    pump();
    EXPECT_TRUE(closed);
}

TEST(SplashWindow, DraggingThePictureMovesTheWindow) {
    ui::SplashRequest request = solid(100, 80, RED, u"Splash dragged", 60000);
    request.draggable = true;
    // With this off, the time runs as soon as show returns, which the check below makes before
    // anything is pumped.
    request.timeFromFirstPaint = false;
    ui::SplashFrame* window = ui::SplashFrame::show(std::move(request));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->is_TimerRunning());  // counted from creation
    pump();
    const wxPoint before = window->GetPosition();
    // Hands the event straight to the window, with positions relative to its client area; the real
    // pointer does not move.
    auto mouse = [&](wxEventType type, int x, int y) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
    };
    mouse(wxEVT_LEFT_DOWN, 10, 10);
    // The picture was grabbed at (10, 10), so a pointer at (30, 25) shifts the window by (20, 15).
    // Releasing at the same point must add nothing to that.
    mouse(wxEVT_MOTION, 30, 25);
    mouse(wxEVT_LEFT_UP, 30, 25);
    pump();
    EXPECT_EQ(window->GetPosition(), before + wxPoint(20, 15));
    window->Destroy();
    pump();
}

// While a message box is up (its guard lives), a shown splash closes and a splash due meanwhile never shows:
// nothing stands over the box. Once the box is gone, splashes show again.
TEST(SplashWindow, GivesWayToAMessageBox) {
    ui::IGuiServices* gui = TavGetGuiServices();
    ASSERT_TRUE(gui->start());
    bool firstClosed = false, dueClosed = false;
    ui::SplashRequest first = solid(200, 100, RED, u"Splash before the box", 60000);
    first.closed = [&] { firstClosed = true; };
    ASSERT_TRUE(gui->show_Splash(std::move(first)));
    ASSERT_NE(wait_Shown("Splash before the box"), nullptr);
    {
        const ui::SplashFrame::GiveWay box;
        // The list is empty as soon as the guard exists, before any event is pumped; the closed
        // callback and the window's disappearance are waited for separately.
        EXPECT_TRUE(ui::SplashFrame::shown().empty());
        EXPECT_TRUE(pump_Until([&] { return firstClosed && !find_TopLevel("Splash before the box"); }));
        ui::SplashRequest due = solid(200, 100, GREEN, u"Splash during the box", 60000);
        // The request is accepted and its callback still runs although no window appears, so a
        // caller waiting for the close is not left hanging.
        due.closed = [&] { dueClosed = true; };
        ASSERT_TRUE(gui->show_Splash(std::move(due)));
        EXPECT_TRUE(pump_Until([&] { return dueClosed; })) << "the splash due meanwhile was not left out";
        EXPECT_EQ(find_TopLevel("Splash during the box"), nullptr);
        EXPECT_TRUE(ui::SplashFrame::shown().empty());
    }
    ASSERT_TRUE(gui->show_Splash(solid(200, 100, RED, u"Splash after the box", 60000)));
    wxTopLevelWindow* after = wait_Shown("Splash after the box");
    ASSERT_NE(after, nullptr);
    // Exactly one: neither the splash closed by the guard nor the one left out may still be
    // counted.
    EXPECT_EQ(ui::SplashFrame::shown().size(), 1u);
    after->Destroy();
    EXPECT_TRUE(pump_Until([&] { return ui::SplashFrame::shown().empty(); }));
}

TEST(SplashWindow, AnEmptyPictureShowsNothing) {
    ui::IGuiServices* gui = TavGetGuiServices();
    EXPECT_FALSE(gui->show_Splash(ui::SplashRequest{}));
    ui::SplashRequest mismatched = solid(10, 10, RED, u"Splash short", 100);
    // A 10 x 10 picture needs 100 pixels. With 50 the sizes disagree, and show returns null
    // instead of a window.
    mismatched.pixels.resize(50);
    EXPECT_EQ(ui::SplashFrame::show(std::move(mismatched)), nullptr);
}

}  // namespace

TEST(SplashWindow, OwnsNoDialogThatWouldGoWithIt) {
    ui::IGuiServices* gui = TavGetGuiServices();
    ASSERT_TRUE(gui->start());
    bool closed = false;
    ui::SplashRequest request = solid(200, 100, RED, u"Splash owner", 300);
    request.closed = [&] { closed = true; };
    ASSERT_TRUE(gui->show_Splash(std::move(request)));
    wxTopLevelWindow* splash = wait_Shown("Splash owner");
    ASSERT_NE(splash, nullptr);
    // Brings the splash to the front, the situation in which a search for the active window could
    // pick it as a dialog's owner.
    splash->Raise();
    pump(std::chrono::milliseconds(100));
    // A dialog opened without an owner while the splash is up stays when the splash goes.
    EXPECT_NE(ui::default_Owner(), splash);
    // A null handle names no owner, so a substitute is looked up; it may be another window or
    // none, but not the splash.
    wxWindow* owner = ui::owner_Of(nullptr);
    EXPECT_NE(owner, splash);
    EXPECT_TRUE(pump_Until([&] { return closed; }, std::chrono::milliseconds(10000)));
}

TEST(SplashWindow, AWindowThatIsGoingOwnsNoDialog) {
    ui::IGuiServices* gui = TavGetGuiServices();
    ASSERT_TRUE(gui->start());
    auto* going = new wxFrame(nullptr, wxID_ANY, "going");
    going->Show();
    const HWND handle = ui::hwnd_Of(going);
    EXPECT_EQ(ui::owner_Of(handle), going);
    // Destroyed, deleted at the next idle time: a dialog it owned now would be deleted with it.
    going->Destroy();
    // The handle was taken while the frame was alive and named it then. From the call of Destroy
    // on, the lookup must pass the frame over, even though its object still exists until events
    // are pumped.
    EXPECT_NE(ui::owner_Of(handle), going);
    EXPECT_NE(ui::default_Owner(), going);
    pump(std::chrono::milliseconds(50));
}
