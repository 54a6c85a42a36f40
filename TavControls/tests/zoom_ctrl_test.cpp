// The zoom control made by the factory: the slider curve both ways, the slider following commands and
// driving the scale, the click passed on as its own, its identity with IEditDialog.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/slider.h>

#include <cmath>
#include <memory>

#include "TavCommon/tests/picture_support.h"
#include "TavControls/CTavControlsFactory.h"
#include "TavControls/PictureZoomCtrl.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/ui/ControlRequests.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/registered_names.h"

namespace {

using tavtest::CFakePicture;

TEST(ZoomSlider, TheCurveAndItsInverse) {
    // The ends of the curve are the fit and maximum scales, and the middle lies a quarter of the
    // way up, as on a square curve: 0.2 + 15.8 / 4 = 4.15, not the 8.1 of a straight line.
    const double f = 0.2, m = 16.0;
    EXPECT_DOUBLE_EQ(controls::slider_Scale(0, f, m), f);
    EXPECT_DOUBLE_EQ(controls::slider_Scale(100, f, m), m);
    EXPECT_DOUBLE_EQ(controls::slider_Scale(50, f, m), f + (m - f) / 4);
    // Scale and back must give the same whole position, rounding included, or the slider would
    // shift by itself when it is set from the scale it has just caused.
    for (int p : {0, 1, 17, 50, 99, 100}) {
        EXPECT_EQ(controls::slider_Position(controls::slider_Scale(p, f, m), f, m), p) << p;
    }
    // Between two positions: the first whose scale reaches it; beyond the end: the end.
    EXPECT_EQ(controls::slider_Position(controls::slider_Scale(50, f, m) + 1e-9, f, m), 51);
    // Scales outside the range are held to the ends: 32 gives 100, and 0, which is below the fit
    // scale, gives 0.
    EXPECT_EQ(controls::slider_Position(m * 2, f, m), 100);
    EXPECT_EQ(controls::slider_Position(0, f, m), 0);
}

// Stands in for the dialog around the control: it takes over the panel's WM_NOTIFY and records the
// clicks that arrive there.
class Parent : public ui::Window {
public:
    explicit Parent(wxWindow* window) {
        attach(window);
        on_message(WM_NOTIFY, [this](WPARAM, LPARAM l) {
            const auto* header = reinterpret_cast<const NMHDR*>(l);
            // The code field is unsigned, so the negative number needs the cast to compare equal.
            if (header->code == static_cast<UINT>(-2)) {
                // The notification is copied, because the tests read it after the handler has
                // returned.
                clicks.push_back(*reinterpret_cast<const controls::NMMOUSE*>(l));
            }
            return 0;
        });
    }
    std::vector<controls::NMMOUSE> clicks;
};

class ZoomCtrlTest : public testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "zoom", wxDefaultPosition, wxSize(600, 450));
        panel_ = new wxPanel(frame_);
        // Attached before the control exists, so that notifications sent from its creation onwards
        // reach the handler.
        parent_ = std::make_unique<Parent>(panel_);
        auto& factory = CTavControlsFactory::GetFactory();
        CLayoutCtrl* made =
            factory.CreatePictureZoomControl(panel_, factory.GetPictureControl(), 8551, 0xFFFFFFFF);
        // The factory answers a base pointer. A control of another type would leave control_
        // empty, and the assertion below stops the set-up there.
        control_.reset(dynamic_cast<CTavPictureZoomCtrl*>(made));
        ASSERT_TRUE(control_);
        control_->wx()->SetSize(10, 10, 500, 380);
        frame_->Show();
        ui::testing::pump();
    }
    void TearDown() override {
        // The control goes while its parent window still exists. Destroy only schedules a frame
        // for deletion, so the pump afterwards lets that happen before the next test.
        control_.reset();
        frame_->Destroy();
        ui::testing::pump();
    }
    int slider() { return control_->get_Slider().control()->GetValue(); }
    // Works out the expected ends of the scale from the view's present client size and a picture
    // of 2000 by 1000; a test with another picture size can't use it. The casts come before the
    // division to keep the fraction.
    void limits(double& fit, double& most) {
        CTavPictureCtrl* picture = control_->get_PictureCtrl();
        const wxSize full = picture->wx()->GetClientSize();
        const auto f = controls::fit_Scale(SIZE{full.x, full.y}, SIZE{2000, 1000});
        const auto m = controls::max_Scale(SIZE{2000, 1000});
        fit = double(f.numerator) / f.denominator;
        most = double(m.numerator) / m.denominator;
    }
    double scale() {
        const auto s = control_->get_PictureCtrl()->get_Scale();
        return double(s.numerator) / s.denominator;
    }

    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    std::unique_ptr<Parent> parent_;
    std::unique_ptr<CTavPictureZoomCtrl> control_;
};

TEST_F(ZoomCtrlTest, TheSliderFollowsThePictureAndDrivesIt) {
    EXPECT_EQ(control_->GetDlgItem(100) != nullptr, true);
    // With no picture there is nothing to scale, so the slider starts disabled and is enabled by
    // the message below.
    EXPECT_FALSE(control_->get_Slider().control()->IsEnabled());
    auto picture = com::make_object<CFakePicture>(2000, 1000);
    controls::SetPictureBlock block{picture.Get(), controls::kFitOnResize, TRUE};
    // SendMessage returns only after the message is handled, so a block on the stack is enough.
    control_->SendMessage(controls::kSetPictureMessage, 0, reinterpret_cast<LPARAM>(&block));
    EXPECT_TRUE(control_->get_Slider().control()->IsEnabled());
    EXPECT_EQ(slider(), 0);

    double fit = 0, most = 0;
    // Taken while the picture is still at fit, as the limits depend on the view's size at this
    // moment.
    limits(fit, most);
    control_->execute_Command(controls::kZoomIn);
    EXPECT_GT(slider(), 0);
    EXPECT_EQ(slider(), controls::slider_Position(scale(), fit, most));
    control_->execute_Command(controls::kZoomFit);
    EXPECT_EQ(slider(), 0);

    // SetValue moves the thumb without raising an event, so the user's move is imitated by a
    // hand-made event sent to the slider itself.
    control_->get_Slider().control()->SetValue(50);
    wxCommandEvent moved(wxEVT_SLIDER, 100);
    moved.SetEventObject(control_->get_Slider().control());
    moved.SetInt(50);
    control_->get_Slider().control()->ProcessWindowEvent(moved);
    // Position 50 is a quarter of the range again. The tolerance leaves room for the scale being
    // kept as a numerator and a denominator.
    EXPECT_NEAR(scale(), fit + (most - fit) / 4, 1e-6);
    EXPECT_EQ(slider(), 50);
    control_->get_Slider().control()->SetValue(100);
    moved.SetInt(100);
    control_->get_Slider().control()->ProcessWindowEvent(moved);
    // Position 100 must land exactly on the maximum, where zooming in is disabled together with
    // command 16469.
    EXPECT_TRUE(control_->get_PictureCtrl()->IsMaxZoom());
    EXPECT_FALSE(control_->query_Command(controls::kZoomIn, true).enabled);
    EXPECT_FALSE(control_->query_Command(16469, true).enabled);

    // Back to fit and pumped, so that layout and screenshot are taken from a settled, repeatable
    // state.
    control_->execute_Command(controls::kZoomFit);
    ui::testing::pump();
    EXPECT_TRUE(ui::testing::check_Layout(control_->wx()));
    EXPECT_TRUE(tavtest::check_Screenshot(control_->wx(), "zoom_ctrl"));
}

TEST_F(ZoomCtrlTest, AClickArrivesFromTheZoomControl) {
    auto picture = com::make_object<CFakePicture>(2000, 1000);
    ASSERT_EQ(control_->SetPicture(picture.Get(), controls::kFitOnce, false), S_OK);
    wxWindow* view = control_->get_PictureCtrl()->wx();
    // A press and a release at the same point make one click, and so one notification.
    for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(40, 30));
        event.SetEventObject(view);
        view->ProcessWindowEvent(event);
    }
    ASSERT_EQ(parent_->clicks.size(), 1u);
    // The event went to the inner picture view, yet id and window handle must be those of the
    // outer control: 8551 is the id given to the factory in SetUp.
    EXPECT_EQ(parent_->clicks[0].hdr.idFrom, 8551u);
    EXPECT_EQ(parent_->clicks[0].hdr.hwndFrom, control_->hwnd());
    // The point is in picture coordinates, not in those of the view where the mouse was.
    EXPECT_EQ(parent_->clicks[0].pt.x, control_->get_PictureCtrl()->to_Picture(wxPoint(40, 30)).x);
    EXPECT_EQ(parent_->clicks[0].dwHitInfo, 1);
}

TEST_F(ZoomCtrlTest, ItsIdentityOffersAnEditDialogThatDoesNothing) {
    // Registering the same string gives the same message number throughout the session, which is
    // how sender and control agree on it.
    const UINT message = RegisterWindowMessageW(u"Panelnub:ControlQI");
    IEditDialog* dialog = nullptr;
    ASSERT_EQ(ui::send_ControlQI(control_->hwnd(), message, com::iid_of<IEditDialog>,
                                 reinterpret_cast<void**>(&dialog)),
              S_OK);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->set_Objects(nullptr, nullptr), E_NOTIMPL);
    void* none = nullptr;
    EXPECT_EQ(dialog->get_Object(IID_IUnknown, &none), E_NOTIMPL);
    EXPECT_EQ(dialog->is_Modified(), E_NOTIMPL);
    EXPECT_EQ(dialog->validate(), E_NOTIMPL);
    EXPECT_EQ(dialog->apply(), E_NOTIMPL);
    EXPECT_EQ(dialog->reset(), E_NOTIMPL);
    // Starts out non-null, so the check below proves that a refused query clears the pointer.
    void* other = dialog;
    EXPECT_EQ(dialog->QueryInterface(com::make_guid("6EE812F9-6704-48E6-8784-90ADF856D0AE"), &other),
              E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    // Zero shows that the test held the only reference to this object.
    EXPECT_EQ(dialog->Release(), 0u);
    // The last reference leaves the control alive.
    EXPECT_TRUE(control_->IsWindow());
    EXPECT_EQ(control_->validate(), E_NOTIMPL);
}

}  // namespace
