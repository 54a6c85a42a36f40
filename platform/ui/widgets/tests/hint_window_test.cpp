// The hint window on the test's clock: the delay and the maximum show time, tool changes, two-part hints
// and their arrow, texts asked of the owner, the place on the screen, the tool records; and the picture of
// an object's information.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/popupwin.h>

#include "platform/com/ComObject.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/Notify.h"
#include "platform/ui/testing/FakeTimers.h"
#include "platform/ui/testing/testing.h"
#include "platform/ui/widgets/HintWindow.h"
#include "platform/ui/widgets/InfoImage.h"

namespace {

using namespace std::chrono_literals;

// An owner with two tools side by side, on the test's own clock.
class HintWindowTest : public ::testing::Test {
protected:
    // The frame is shown and its events handled before the hint window is created, because the
    // tests work with the screen rectangles of the two panels. The panels are children of the
    // frame and go with it.
    HintWindowTest() : frame_(new wxFrame(nullptr, wxID_ANY, "Owner", wxPoint(100, 100), wxSize(300, 200))) {
        left_ = new wxPanel(frame_, wxID_ANY, wxPoint(0, 0), wxSize(150, 150));
        right_ = new wxPanel(frame_, wxID_ANY, wxPoint(150, 0), wxSize(150, 150));
        frame_->Show();
        ui::testing::pump();
        // EXPECT and not ASSERT: a fatal assertion returns from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(hint_.create_Window(frame_));
    }
    // The body runs before the members are destroyed, so the hint is hidden while its owner is
    // still there. Destroy() on a frame only marks it for deletion, which the event loop carries
    // out later.
    ~HintWindowTest() override {
        hint_.hide();
        frame_->Destroy();
    }
    // In screen coordinates, the ones relay_Event is given throughout these tests.
    static wxPoint centre_Of(wxWindow* window) {
        const wxRect rect = window->GetScreenRect();
        return rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
    }

    // Declared before hint_, so the clock exists when the hint window is built and is still there
    // when it is destroyed.
    ui::testing::FakeTimers clock_;
    wxFrame* frame_;
    wxPanel* left_;
    wxPanel* right_;
    ui::HintWindow hint_;
};

// Two times are checked to the edge. The hint appears 500 ms after the motion, not at 499. It is
// still there 4500 ms after it appeared and gone at 5000, so the maximum counts from the showing
// and not from the motion.
TEST_F(HintWindowTest, ShowsAfterTheDelayAndGoesAfterTheMaximumUnlessTheCursorRestsOnIt) {
    hint_.add_Tool(left_, u"Geburt 1917");
    const wxPoint at = centre_Of(left_);
    hint_.relay_Event(wxEVT_MOTION, at);
    clock_.advance(499ms);
    EXPECT_FALSE(hint_.is_Shown());
    clock_.advance(1ms);
    ASSERT_TRUE(hint_.is_Shown());
    EXPECT_EQ(hint_.shown_Text(), u"Geburt 1917");
    // With room on the screen the popup's corner lies 20 pixels straight below the cursor.
    EXPECT_EQ(hint_.popup()->GetScreenPosition(), at + wxPoint(0, 20));
    clock_.advance(4500ms);
    EXPECT_TRUE(hint_.is_Shown());
    clock_.advance(500ms);
    EXPECT_FALSE(hint_.is_Shown());

    // Past the maximum the hint stays while the cursor is over it; a click elsewhere hides it.
    hint_.hide();
    // After hide() a motion at the very same point starts the delay again. After the click further
    // down it does not.
    hint_.relay_Event(wxEVT_MOTION, at);
    clock_.advance(500ms);
    ASSERT_TRUE(hint_.is_Shown());
    const wxPoint onHint = centre_Of(hint_.popup());
    hint_.relay_Event(wxEVT_MOTION, onHint);
    // 6000 ms is past the maximum of 5000, so only the cursor resting on the hint can keep it up.
    clock_.advance(6000ms);
    EXPECT_TRUE(hint_.is_Shown());
    hint_.relay_Event(wxEVT_LEFT_DOWN, at);
    EXPECT_FALSE(hint_.is_Shown());
    // Dismissed: the same tool does not bring it back until the mouse finds another.
    hint_.relay_Event(wxEVT_MOTION, at + wxPoint(1, 0));
    // Twice the delay, so a hint that was merely late would be seen.
    clock_.advance(1000ms);
    EXPECT_FALSE(hint_.is_Shown());
}

// Leaving a tool for another hides the hint at once, and the second tool waits its full 500 ms,
// counted from the motion over it: nothing at 499, its own text at 500.
TEST_F(HintWindowTest, MovingToAnotherToolHidesAndWaitsTheDelayForIt) {
    hint_.add_Tool(left_, u"links");
    hint_.add_Tool(right_, u"rechts");
    hint_.relay_Event(wxEVT_MOTION, centre_Of(left_));
    clock_.advance(500ms);
    ASSERT_TRUE(hint_.is_Shown());
    hint_.relay_Event(wxEVT_MOTION, centre_Of(right_));
    EXPECT_FALSE(hint_.is_Shown());
    clock_.advance(499ms);
    EXPECT_FALSE(hint_.is_Shown());
    clock_.advance(1ms);
    ASSERT_TRUE(hint_.is_Shown());
    EXPECT_EQ(hint_.shown_Text(), u"rechts");
    // Gone from the tool before the delay is over: nothing shows.
    hint_.hide();
    hint_.relay_Event(wxEVT_MOTION, centre_Of(left_));
    // The point lies 40 pixels beyond the frame's corner and so over neither tool; the delay
    // already running for the left one has to be dropped.
    hint_.relay_Event(wxEVT_LEAVE_WINDOW, frame_->GetScreenRect().GetBottomRight() + wxPoint(40, 40));
    clock_.advance(1000ms);
    EXPECT_FALSE(hint_.is_Shown());
}

// The share of black pixels in a column band of the picture.
double black_In(const tavtest::Picture& picture, int from, int to) {
    // share_Unlike gives the share that differs from black, so one minus it is the black share.
    // Two pixel rows at the top and two at the bottom are left out to keep the horizontal border
    // from counting.
    return 1.0 - picture.share_Unlike({from, 2, to - from, picture.height() - 4}, 0x000000, 40);
}

// The carriage return parts the short text from the long one. The short form gets two blanks after
// it and the long form two before it; they are part of shown_Text() and make room for the arrow,
// which is looked for by comparing the black share at the two ends of the picture.
TEST_F(HintWindowTest, TwoPartHintShowsItsShortPartWithAnArrowAndAClickSwaps) {
    // Light colours of its own: the border and the arrow are black.
    hint_.set_BackColour(0xE1FFFF);
    hint_.set_TextColour(0x000000);
    hint_.add_Tool(left_, u"Kurz\rDie lange Erklärung");
    hint_.relay_Event(wxEVT_MOTION, centre_Of(left_));
    clock_.advance(500ms);
    ASSERT_TRUE(hint_.is_Shown());
    EXPECT_TRUE(hint_.is_TwoPart());
    EXPECT_EQ(hint_.shown_Text(), u"Kurz  ");
    ui::testing::pump();
    const tavtest::Picture shortForm(ui::testing::screenshot(hint_.popup(), "hint_short"));
    ASSERT_FALSE(shortForm.empty());
    // Kept to compare with the long form, which has to be wider.
    const int w = shortForm.width();
    // The arrow points right in the blanks after the text.
    EXPECT_GT(black_In(shortForm, w - 12, w - 4), black_In(shortForm, 3, 10));

    // Swapping the parts changes the size of the popup but must leave its top left corner where it
    // was.
    const wxPoint corner = hint_.popup()->GetScreenPosition();
    hint_.on_Click();
    EXPECT_TRUE(hint_.is_Expanded());
    EXPECT_EQ(hint_.shown_Text(), u"  Die lange Erklärung");
    EXPECT_EQ(hint_.popup()->GetScreenPosition(), corner);
    EXPECT_TRUE(tavtest::check_Screenshot(hint_.popup(), "hint_long", {hint_.popup()}));
    const tavtest::Picture longForm(ui::testing::screenshot(hint_.popup(), "hint_long"));
    ASSERT_FALSE(longForm.empty());
    EXPECT_GT(longForm.width(), w);
    // The mirror image of the check on the short form: now the left end has more black than the
    // right one, as the arrow sits in the leading blanks.
    EXPECT_GT(black_In(longForm, 3, 10), black_In(longForm, longForm.width() - 12, longForm.width() - 4));
    hint_.on_Click();
    EXPECT_FALSE(hint_.is_Expanded());
}

// A tool added with kCallbackText has no text of its own; the hint window sends its owner a
// notification, and the handler writes the text into the request. The second half puts the tool
// into the lower right corner of the screen, where the usual place below the cursor has no room.
TEST_F(HintWindowTest, CallbackToolAsksTheOwnerAndTheHintStaysOnTheScreen) {
    hint_.add_Tool(left_, ui::kCallbackText, 7);
    UINT_PTR askedFor = 0;
    frame_->Bind(ui::EVT_CONTROL_NOTIFY, [&](ui::NotifyEvent& event) {
        // The code has to be tested before the cast: only this notification carries the larger
        // record that begins with the header.
        if (event.hdr->code != ui::TTN_GETDISPINFOW) return;
        auto* request = reinterpret_cast<ui::ToolTextRequest*>(event.hdr);
        askedFor = event.hdr->idFrom;
        // Twelve characters and the terminating null.
        std::copy_n(u"vom Besitzer", 13, request->buffer);
    });
    EXPECT_EQ(hint_.get_ToolText(left_, 7), u"vom Besitzer");
    EXPECT_EQ(hint_.get_ToolText(left_), u"");  // another id: no such tool

    // Near the bottom it opens above the tool; near the right edge it moves left to fit.
    const wxRect screen = wxDisplay(0u).GetGeometry();
    frame_->Move(screen.GetRight() - 200, screen.GetBottom() - 60);
    // A move may take effect only later, and not exactly where asked. The frame is sent to 60
    // pixels above the bottom and accepted from 200 on, and the rectangles are read only after
    // that.
    ui::testing::pump_Until([&] { return frame_->GetScreenPosition().y > screen.GetBottom() - 200; });
    const wxRect tool = left_->GetScreenRect();
    // Two pixels inside the screen, and inside the tool even where the tool reaches past the right
    // edge.
    const wxPoint low(std::min(tool.GetRight() - 2, screen.GetRight() - 2), screen.GetBottom() - 2);
    hint_.relay_Event(wxEVT_MOTION, low);
    clock_.advance(500ms);
    ASSERT_TRUE(hint_.is_Shown());
    const wxRect shown = hint_.popup()->GetScreenRect();
    // GetBottom() is the last row inside the rectangle, so one more is the tool's top when the
    // hint sits right on it.
    EXPECT_EQ(shown.GetBottom() + 1, tool.GetTop());
    EXPECT_LE(shown.GetRight(), screen.GetRight());
    // Elsewhere the popup's left edge is at the cursor's x; to the left of it means that the popup
    // was moved to fit.
    EXPECT_LT(shown.GetLeft(), low.x);
}

// Follows the tool records through their life: taking defaults, having values of their own, being
// refused, and removal while the hint is up. The width limit of 120 is set before the tools are
// added, so both start with it.
TEST_F(HintWindowTest, ToolRecordsTakeTheDefaultsAndGoWithRemoveTool) {
    hint_.add_Tool(nullptr, u"niemand");
    EXPECT_EQ(hint_.get_ToolCount(), 0u);
    hint_.set_WidthLimit(120);
    hint_.add_Tool(left_, u"links");
    hint_.add_Tool(right_, u"rechts");
    ui::HintToolInfo info;
    // The record is read, changed and handed back, so its window and id still name the right tool.
    ASSERT_TRUE(hint_.get_ToolInfo(right_, 0, info));
    info.backColour = 0x00FFFF;
    info.widthLimit = 100;
    EXPECT_TRUE(hint_.set_ToolInfo(info));
    // A new default reaches only the tools that kept the old one.
    hint_.set_BackColour(0x00FF00);
    hint_.set_WidthLimit(200);
    // The left tool kept the default and goes from 120 to 200; the right one stays at the 100 it
    // was given.
    ASSERT_TRUE(hint_.get_ToolInfo(left_, 0, info));
    EXPECT_EQ(info.backColour, 0x00FF00u);
    EXPECT_EQ(info.widthLimit, 200);
    EXPECT_EQ(info.size, sizeof(ui::HintToolInfo));
    ASSERT_TRUE(hint_.get_ToolInfo(right_, 0, info));
    EXPECT_EQ(info.backColour, 0x00FFFFu);
    EXPECT_EQ(info.widthLimit, 100);
    // The frame itself was never added as a tool, so a record naming it is refused and adds
    // nothing.
    info.window = ui::hwnd_Of(frame_);
    EXPECT_FALSE(hint_.set_ToolInfo(info));

    hint_.set_DelayTime(ui::HintWindow::kInitial, 200);
    // An index that names no delay: setting it leaves the two others alone, and reading it gives
    // 0.
    hint_.set_DelayTime(1, 999);
    EXPECT_EQ(hint_.get_DelayTime(ui::HintWindow::kInitial), 200u);
    EXPECT_EQ(hint_.get_DelayTime(ui::HintWindow::kAutoPop), 5000u);
    EXPECT_EQ(hint_.get_DelayTime(1), 0u);

    hint_.relay_Event(wxEVT_MOTION, centre_Of(left_));
    clock_.advance(200ms);
    ASSERT_TRUE(hint_.is_Shown());
    // Removing the tool whose hint is up takes the hint down as well, without a call of hide().
    hint_.remove_Tool(left_);
    EXPECT_FALSE(hint_.is_Shown());
    EXPECT_EQ(hint_.get_ToolCount(), 1u);
    EXPECT_FALSE(hint_.get_ToolInfo(left_, 0, info));
    // A long text wraps at the tool's width limit.
    ASSERT_TRUE(hint_.get_ToolInfo(right_, 0, info));
    // The record had to be read afresh first, since its window was set to the frame above.
    info.text = u"ein recht langer Hinweis, der umbrechen muss";
    hint_.set_ToolInfo(info);
    hint_.relay_Event(wxEVT_MOTION, centre_Of(right_));
    clock_.advance(200ms);
    ASSERT_TRUE(hint_.is_Shown());
    const RECT margins = hint_.get_Margins();
    // The limit of 100 holds for the text alone; the margins come on top of it.
    EXPECT_LE(hint_.popup()->GetSize().x, 100 + margins.left + margins.right);
    // More than twice the height of a box with 8 pixels between its margins, which a wrapped text
    // has to reach.
    EXPECT_GT(hint_.popup()->GetSize().y, 2 * (margins.top + margins.bottom + 8));
}

// An object that offers only a caption. It hands out the pointers it was given without copying, so
// the strings must outlive it, as literals do; the text may be null.
class CInfo final : public com::ComObject<IObjectInfo> {
public:
    CInfo(const char16_t* kind, const char16_t* text) : kind_(kind), text_(text) {}
    HRESULT query_Object(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override {
        // Either pointer may be null when the caller wants only the other string.
        if (kind) *kind = kind_;
        if (text) *text = text_;
        return S_OK;
    }
    HRESULT get_Properties(IUnknown** out) override {
        *out = nullptr;
        return E_FAIL;
    }

private:
    const char16_t* kind_;
    const char16_t* text_;
};

// Both objects have the same kind and only the second has a text, so the greater height can come
// only from that text, while the width stays at the 220 asked for. A null object and a width of 0
// are both refused with E_INVALIDARG.
TEST(InfoImage, IsAsWideAsAskedAndGrowsWithTheDisplayText) {
    ComPtr<IDisplayImage> kindOnly, both;
    ComPtr<CInfo> one = com::make_object<CInfo>(u"Kennedy, John", nullptr);
    ComPtr<CInfo> two = com::make_object<CInfo>(u"Kennedy, John", u"* 1917 + 1963");
    ASSERT_EQ(ui::create_DisplayImage(&kindOnly, one.Get(), 220), S_OK);
    ASSERT_EQ(ui::create_DisplayImage(&both, two.Get(), 220), S_OK);
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    kindOnly->get_Dimensions(&w1, &h1);
    both->get_Dimensions(&w2, &h2);
    EXPECT_EQ(w1, 220);
    EXPECT_EQ(w2, 220);
    EXPECT_GT(h1, 8);
    EXPECT_GT(h2, h1);
    ComPtr<IDisplayImage> none;
    EXPECT_EQ(ui::create_DisplayImage(&none, nullptr, 220), E_INVALIDARG);
    EXPECT_EQ(ui::create_DisplayImage(&none, two.Get(), 0), E_INVALIDARG);
}

}  // namespace
