// The picture control over a fake picture: first display, scroll bars that take room, zoom limits and the
// commands' states, mouse gestures by injected events, the set-picture message, pictures without area.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/scrolbar.h>

#include <memory>
#include <vector>

#include "TavCommon/tests/picture_support.h"
#include "TavControls/PictureCtrl.h"
#include "platform/resources/dialogs.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/testing/testing.h"

namespace {

using controls::Scale;
using tavtest::CFakePicture;

// Scales stay unreduced fractions of pixels over picture units, so numerator and denominator are
// compared one by one; an equal ratio written in other terms would fail here.
TEST(PictureScale, FitAndMaximumScales) {
    struct Case {
        SIZE area, picture;
        Scale fit, most;
    };
    // In the first row the width sets the scale: 2000 units become 400 pixels and the height 1000
    // * 400 / 2000 = 200, within 300. In the third row both sides give 0.3 and the tie goes to the
    // height, hence 300/1000 and not 600/2000. The largest scale puts 32767 pixels over the longer
    // side.
    const Case cases[] = {
        {{400, 300}, {2000, 1000}, {400, 2000}, {32767, 2000}},  // wide picture: the width decides
        {{400, 300}, {1000, 2000}, {300, 2000}, {32767, 2000}},  // tall picture: the height decides
        {{600, 300}, {2000, 1000}, {300, 1000}, {32767, 2000}},  // exactly as wide as the area allows
        {{400, 300}, {1000, 1000}, {300, 1000}, {32767, 1000}},
    };
    for (const Case& c : cases) {
        const Scale fit = controls::fit_Scale(c.area, c.picture), most = controls::max_Scale(c.picture);
        EXPECT_EQ(fit.numerator, c.fit.numerator);
        EXPECT_EQ(fit.denominator, c.fit.denominator);
        EXPECT_EQ(most.numerator, c.most.numerator);
        EXPECT_EQ(most.denominator, c.most.denominator);
    }
    // The comparison goes by value and is strict: 2/4 and 1/2 are equal, so neither is less than
    // the other.
    EXPECT_TRUE(controls::less(Scale{1, 3}, Scale{1, 2}));
    EXPECT_FALSE(controls::less(Scale{2, 4}, Scale{1, 2}));
}

// The parent: records the control's notifications.
class Parent : public ui::Window {
public:
    explicit Parent(wxWindow* window) {
        attach(window);
        // The lParam points to a header that begins a larger structure, and the code in that
        // header decides which structure it is cast to. The whole structure is copied into the
        // lists, so a test can read it after the message has returned.
        on_message(WM_NOTIFY, [this](WPARAM, LPARAM l) {
            const auto* header = reinterpret_cast<const NMHDR*>(l);
            if (header->code == controls::kViewChanged) {
                views.push_back(*reinterpret_cast<const controls::ViewChanged*>(l));
            } else if (header->code == static_cast<UINT>(-2)) {
                // The code field is unsigned, so the negative constant needs the cast before the
                // two can be equal.
                clicks.push_back(*reinterpret_cast<const controls::NMMOUSE*>(l));
            }
            return 0;
        });
    }
    std::vector<controls::ViewChanged> views;
    std::vector<controls::NMMOUSE> clicks;
};

// The control sits in a panel whose window is also wrapped by the recording parent, so what the
// control notifies ends up in parent_->views and parent_->clicks.
class PictureCtrlTest : public testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "picture", wxDefaultPosition, wxSize(700, 500));
        panel_ = new wxPanel(frame_);
        parent_ = std::make_unique<Parent>(panel_);
        frame_->Show();
        control_ = std::make_unique<CTavPictureCtrl>();
        // The rectangle holds edges, not a size: 410 - 10 by 310 - 10 makes a control of 400 by
        // 300. The id 8551 comes back as idFrom in the click notifications.
        ASSERT_TRUE(control_->Create(panel_, RECT{10, 10, 410, 310}, 8551, WS_CHILD | WS_VISIBLE));
        ui::testing::pump();
    }
    void TearDown() override {
        // The control goes before the frame, while its window and the panel around it still exist.
        // A frame is deleted only once the event loop runs, hence the pump at the end.
        control_.reset();
        frame_->Destroy();
        ui::testing::pump();
    }
    wxWindow* window() const { return control_->wx(); }
    wxSize client() const { return window()->GetClientSize(); }
    // The event is handled before ProcessWindowEvent returns, so a test can read the control's
    // state straight after the call. The real pointer plays no part.
    void mouse(wxEventType type, wxPoint at, bool ctrl = false) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetControlDown(ctrl);
        event.SetEventObject(window());
        window()->ProcessWindowEvent(event);
    }
    bool enabled(UINT command) { return control_->query_Command(command, true).enabled; }

    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    std::unique_ptr<Parent> parent_;
    std::unique_ptr<CTavPictureCtrl> control_;
};

TEST_F(PictureCtrlTest, APictureStartsThreeHundredPixelsWideAndCentred) {
    auto picture = com::make_object<CFakePicture>(2000, 1000);
    ASSERT_EQ(control_->SetPicture(picture.Get(), 0, true), S_OK);
    // The 2000 units of width take 300 pixels, so the 1000 units of height take 150.
    EXPECT_EQ(control_->get_Scale().numerator, 300);
    EXPECT_EQ(control_->get_Scale().denominator, 2000);
    // Half of the room left over lies on each side: in a client area of 400 by 300 the origin is
    // (400 - 300) / 2 = 50 and (300 - 150) / 2 = 75.
    EXPECT_EQ(control_->get_Origin(), wxPoint((client().x - 300) / 2, (client().y - 150) / 2));
    EXPECT_FALSE(control_->bar(true)->IsShown());
    EXPECT_FALSE(control_->bar(false)->IsShown());
    // Reading back() of an empty vector is undefined, so the test has to stop here if no
    // notification came.
    ASSERT_FALSE(parent_->views.empty());
    const auto& view = parent_->views.back();
    EXPECT_EQ(view.numerator, 300);
    EXPECT_EQ(view.originX, control_->get_Origin().x);
    EXPECT_EQ(view.visible.right, client().x);
    // The picture's far corner lands one displayed size, 300 by 150, away from the origin.
    EXPECT_EQ(control_->to_Client(POINT{2000, 1000}), control_->get_Origin() + wxPoint(300, 150));
    ui::testing::pump();
    EXPECT_TRUE(tavtest::check_Screenshot(frame_, "picture_ctrl", {window()}));
    EXPECT_FALSE(picture->calls.empty());
}

// The picture is 10 pixels too wide, which brings the horizontal bar, and that bar takes height
// the picture needs. With a client height of 300 and a bar 16 high, the picture is 292 high: it
// fits in 300 but not in the remaining 284, so the vertical bar must follow.
TEST_F(PictureCtrlTest, ABarThatTakesRoomCanCallForTheOther) {
    const int barHeight = control_->bar(true)->GetBestSize().y;
    const int barWidth = control_->bar(false)->GetBestSize().x;
    // Wider than the window; as high as fits only while no horizontal bar is shown.
    auto picture = com::make_object<CFakePicture>(client().x + 10, client().y - barHeight / 2);
    ASSERT_EQ(control_->SetPicture(picture.Get(), 0, true), S_OK);
    // At 1/1 a picture unit is one pixel, so the sizes derived from the client area above hold on
    // the screen as well.
    control_->SetScale(Scale{1, 1}, false, true);
    EXPECT_TRUE(control_->bar(true)->IsShown());
    EXPECT_TRUE(control_->bar(false)->IsShown());
    const wxSize area = control_->get_Area();
    EXPECT_EQ(area, client() - wxSize(barWidth, barHeight));
    // A line is a thirtieth of the visible area and a page a third, each at least 1 so that a tiny
    // area still scrolls. An area 384 wide gives 384 / 30 = 12 and 384 / 3 = 128.
    EXPECT_EQ(control_->get_LineStep(true), std::max(area.x / 30, 1));
    EXPECT_EQ(control_->get_PageStep(true), std::max(area.x / 3, 1));
    EXPECT_EQ(control_->get_LineStep(false), std::max(area.y / 30, 1));

    // A line down scrolls by the step, the top goes back to 0.
    wxScrollEvent down(wxEVT_SCROLL_LINEDOWN, control_->bar(true)->GetId(), 0, wxHORIZONTAL);
    down.SetEventObject(control_->bar(true));
    control_->bar(true)->ProcessWindowEvent(down);
    // The origin turns negative as the view moves right, and it stops at the part that does not
    // fit. With a client width of 400 and an area of 384 that part is 400 + 10 - 384 = 26, so a
    // step of 12 gives -12.
    EXPECT_EQ(control_->get_Origin().x, -std::min(control_->get_LineStep(true), client().x + 10 - area.x));
    wxScrollEvent top(wxEVT_SCROLL_TOP, control_->bar(true)->GetId(), 0, wxHORIZONTAL);
    top.SetEventObject(control_->bar(true));
    control_->bar(true)->ProcessWindowEvent(top);
    EXPECT_EQ(control_->get_Origin().x, 0);
}

TEST_F(PictureCtrlTest, ZoomStopsAtTheMaximumAndAtTheFit) {
    auto picture = com::make_object<CFakePicture>(2000, 1000);
    ASSERT_EQ(control_->SetPicture(picture.Get(), 0, false), S_OK);
    EXPECT_TRUE(enabled(controls::kZoomIn));
    // The bound of 40 steps ends the loop even if the command never becomes disabled; the checks
    // after it then fail instead of the test hanging.
    for (int i = 0; i < 40 && enabled(controls::kZoomIn); ++i)
        control_->execute_Command(controls::kZoomIn);
    EXPECT_TRUE(control_->IsMaxZoom());
    EXPECT_EQ(control_->get_Scale().numerator, 32767);
    EXPECT_EQ(control_->get_Scale().denominator, 2000);
    EXPECT_FALSE(enabled(controls::kZoomIn));
    EXPECT_TRUE(enabled(controls::kZoomOut));
    for (int i = 0; i < 40 && enabled(controls::kZoomOut); ++i)
        control_->execute_Command(controls::kZoomOut);
    EXPECT_TRUE(control_->IsFitted());
    // The expected fit comes from the actual client area, so it holds whatever room a border
    // takes.
    const Scale fit = controls::fit_Scale(SIZE{client().x, client().y}, SIZE{2000, 1000});
    EXPECT_EQ(control_->get_Scale().numerator, fit.numerator);
    EXPECT_FALSE(enabled(controls::kZoomOut));
    // Zooming out ends at the fit, but the fit command itself stays available there.
    EXPECT_TRUE(enabled(controls::kZoomFit));
}

TEST_F(PictureCtrlTest, APressAndReleaseInPlaceIsAClickWithItsButton) {
    auto picture = com::make_object<CFakePicture>(2000, 1000);
    ASSERT_EQ(control_->SetPicture(picture.Get(), controls::kFitOnce, false), S_OK);
    struct Case {
        wxEventType down, up;
        LPARAM button;
    };
    // The last column is what dwHitInfo has to carry for the left, right and middle button.
    const Case cases[] = {{wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, 1},
                          {wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, 2},
                          {wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, 16}};
    // The point lies inside the fitted picture. At 400/2000, for example, 100 and 50 pixels from
    // the origin are 500 and 250 in picture units, and the notification reports those units rather
    // than pixels.
    const wxPoint at = control_->get_Origin() + wxPoint(100, 50);
    for (const Case& c : cases) {
        mouse(c.down, at);
        mouse(c.up, at);
    }
    // The loop below indexes three entries, so a missing click has to end the test here.
    ASSERT_EQ(parent_->clicks.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(parent_->clicks[i].dwHitInfo, cases[i].button);
        EXPECT_EQ(parent_->clicks[i].pt.x, control_->to_Picture(at).x);
        EXPECT_EQ(parent_->clicks[i].pt.y, control_->to_Picture(at).y);
        EXPECT_EQ(parent_->clicks[i].hdr.idFrom, 8551u);
    }
    // State 3 is the one the control returns to when no gesture is running.
    EXPECT_EQ(control_->get_MouseState(), 3);
}

TEST_F(PictureCtrlTest, CtrlDragZoomsAndCancelModeEndsTheSelectionWithoutZoom) {
    auto picture = com::make_object<CFakePicture>(2000, 1000);
    ASSERT_EQ(control_->SetPicture(picture.Get(), controls::kFitOnce, false), S_OK);
    const Scale fitted = control_->get_Scale();

    // With Ctrl held the drag draws a selection, state 1, instead of panning.
    mouse(wxEVT_LEFT_DOWN, wxPoint(20, 20), true);
    mouse(wxEVT_MOTION, wxPoint(60, 60), true);
    EXPECT_EQ(control_->get_MouseState(), 1);
    mouse(wxEVT_MOTION, wxPoint(120, 80), true);
    // Losing the mouse capture ends the gesture without a button release, so the selection is
    // dropped and the scale stays as it was.
    wxMouseCaptureLostEvent lost;
    lost.SetEventObject(window());
    window()->ProcessWindowEvent(lost);
    EXPECT_EQ(control_->get_MouseState(), 3);
    EXPECT_EQ(control_->get_Scale().numerator, fitted.numerator);
    EXPECT_EQ(control_->get_Scale().denominator, fitted.denominator);

    // The same drag again, this time ended by a release: only now does the selection enlarge the
    // picture. Neither of the two drags may count as a click.
    mouse(wxEVT_LEFT_DOWN, wxPoint(20, 20), true);
    mouse(wxEVT_MOTION, wxPoint(60, 60), true);
    mouse(wxEVT_MOTION, wxPoint(120, 80), true);
    mouse(wxEVT_LEFT_UP, wxPoint(120, 80), true);
    EXPECT_TRUE(controls::less(fitted, control_->get_Scale()));
    EXPECT_TRUE(parent_->clicks.empty());
}

TEST_F(PictureCtrlTest, APanIgnoresASecondButtonAndEndsWithEither) {
    auto picture = com::make_object<CFakePicture>(2000, 1000);
    ASSERT_EQ(control_->SetPicture(picture.Get(), 0, false), S_OK);
    // At 1/1 the picture is larger than the client area in both directions, so there is room to
    // pan.
    control_->SetScale(Scale{1, 1}, false, false);
    const wxPoint before = control_->get_Origin();
    mouse(wxEVT_LEFT_DOWN, wxPoint(200, 200));
    mouse(wxEVT_MOTION, wxPoint(190, 195));
    EXPECT_EQ(control_->get_MouseState(), 0);
    // The right press comes while the left one is panning, state 0, and must not set a new
    // starting point.
    mouse(wxEVT_RIGHT_DOWN, wxPoint(150, 150));
    mouse(wxEVT_MOTION, wxPoint(150, 150));
    // The pan counts from the press point.
    EXPECT_EQ(control_->get_Origin(), before + wxPoint(-50, -50));
    // The left button began the pan, yet the release of the right one ends it, and it leaves no
    // click behind.
    mouse(wxEVT_RIGHT_UP, wxPoint(150, 150));
    EXPECT_EQ(control_->get_MouseState(), 3);
    EXPECT_TRUE(parent_->clicks.empty());
}

TEST_F(PictureCtrlTest, FitOnResizeRefitsAndFitOnceDoesNot) {
    auto picture = com::make_object<CFakePicture>(2000, 1000);
    ASSERT_EQ(control_->SetPicture(picture.Get(), controls::kFitOnResize, false), S_OK);
    // The fit is worked out from the new client area. An area of 300 by 200 gives 300/2000, since
    // the height then needs only 150.
    window()->SetSize(300, 200);
    Scale fit = controls::fit_Scale(SIZE{client().x, client().y}, SIZE{2000, 1000});
    EXPECT_EQ(control_->get_Scale().numerator, fit.numerator);
    EXPECT_EQ(control_->get_Scale().denominator, fit.denominator);

    ASSERT_EQ(control_->SetPicture(picture.Get(), controls::kFitOnce, false), S_OK);
    const Scale once = control_->get_Scale();
    // Fitting again would raise the numerator, to 500 for an area of 500 by 300, so an unchanged
    // numerator shows that the resize was ignored.
    window()->SetSize(500, 300);
    EXPECT_EQ(control_->get_Scale().numerator, once.numerator);
}

TEST_F(PictureCtrlTest, PicturesWithoutAreaOrTypeCountAsNone) {
    // The set-picture message carries the picture.
    for (const SIZE size : {SIZE{0, 1000}, SIZE{2000, 0}}) {
        auto flat = com::make_object<CFakePicture>(size.cx, size.cy);
        // The block is a local that the message only points to; that works because SendMessage
        // returns after the control has handled it.
        controls::SetPictureBlock block{flat.Get(), controls::kFitOnce, TRUE};
        EXPECT_EQ(control_->SendMessage(controls::kSetPictureMessage, 0, reinterpret_cast<LPARAM>(&block)),
                  0);
        // The control keeps the picture it was given, but with one side of zero it does not count
        // as present, which also disables the zoom commands.
        EXPECT_EQ(control_->get_Picture(), flat.Get());
        EXPECT_FALSE(control_->has_Picture());
        EXPECT_FALSE(enabled(controls::kZoomIn));
        EXPECT_FALSE(enabled(controls::kZoomFit));
        // The command is run although it is disabled: with a side of zero there is no scale to
        // work out, and neither this nor the repaint may reach the picture.
        control_->execute_Command(controls::kZoomFit);
        window()->Refresh();
        ui::testing::pump();
        EXPECT_TRUE(flat->calls.empty());
    }
    auto none = com::make_object<CFakePicture>(2000, 1000, PICTYPE_NONE);
    ASSERT_EQ(control_->SetPicture(none.Get(), 0, false), S_OK);
    // The missing type goes unnoticed when the picture is set; the refresh below finds it and
    // drops the picture.
    EXPECT_TRUE(control_->has_Picture());
    EXPECT_EQ(control_->RefreshPicture(true), S_OK);
    EXPECT_FALSE(control_->has_Picture());
}

TEST_F(PictureCtrlTest, AFailingSizeQueryStopsWithItsCode) {
    auto broken = com::make_object<CFakePicture>(2000, 1000);
    // The result has to be in place before SetPicture, which asks for the size and hands this very
    // code back to its caller.
    broken->sizeResult = E_UNEXPECTED;
    EXPECT_EQ(control_->SetPicture(broken.Get(), 0, true), E_UNEXPECTED);
    EXPECT_FALSE(control_->has_Picture());
}

}  // namespace
