// The layout control: tracking sizes, when a resize lays out, the interface request and notifications.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "TavControls/LayoutCtrl.h"
#include "platform/resources/dialogs.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/ui/ControlRequests.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/registered_names.h"

namespace {

// The 5-pixel border counts on both sides, while the frame size of 8 x 28 is already a total. A
// maximum of 200 becomes 200 + 10 + 8 = 218, and one of 60 becomes 60 + 10 + 28 = 98. A maximum of
// -1 sets no limit and leaves its axis as it was.
TEST(LayoutMinMax, TrackingSizesHoldThePaneTheBorderAndTheFrame) {
    struct Case {
        SIZE min, max;
        POINT minTrack, maxTrack, maxSize;
    };
    // None of the sums here gives this value, so a field that still holds it was not written.
    constexpr LONG kUntouched = 4242;
    const Case cases[] = {
        // 4 pixels of frame each side and a 20-pixel caption: 100 + 10 + 8, 50 + 10 + 28.
        {{100, 50}, {-1, -1}, {118, 88}, {kUntouched, kUntouched}, {kUntouched, kUntouched}},
        {{100, 50}, {200, -1}, {118, 88}, {218, kUntouched}, {218, kUntouched}},
        {{100, 50}, {-1, 60}, {118, 88}, {kUntouched, 98}, {kUntouched, 98}},
    };
    for (const Case& c : cases) {
        MINMAXINFO info{};
        info.ptMaxTrackSize = info.ptMaxSize = POINT{kUntouched, kUntouched};
        controls::apply_MinMax(info, c.min, c.max, SIZE{8, 28}, SIZE{5, 5});
        EXPECT_EQ(info.ptMinTrackSize.x, c.minTrack.x);
        EXPECT_EQ(info.ptMinTrackSize.y, c.minTrack.y);
        EXPECT_EQ(info.ptMaxTrackSize.x, c.maxTrack.x);
        EXPECT_EQ(info.ptMaxTrackSize.y, c.maxTrack.y);
        EXPECT_EQ(info.ptMaxSize.x, c.maxSize.x);
        EXPECT_EQ(info.ptMaxSize.y, c.maxSize.y);
    }
}

constexpr int kLabel = 9401, kList = 9402, kControl = 9403;

// A composite of a fixed label over a growing list.
class TwoChildren : public CLayoutCtrl {
public:
    // The window comes first because it is the parent of both children, and the layout last
    // because it names them by id. The children belong to their wx parent, so nothing here deletes
    // them.
    bool Create(wxWindow* parent) {
        if (!CreateControl(parent, kControl, RECT{0, 0, 200, 150}, WS_CHILD | WS_VISIBLE)) return false;
        new wxStaticText(wx(), ui::WxIds::to_Wx(kLabel), "Seiten");
        new wxListBox(wx(), ui::WxIds::to_Wx(kList));
        return set_Layout(ui::vpane(5) << ui::item(kLabel) << ui::item(kList, ui::grow));
    }
};

// Attaches to an existing window and records the code and control id of each WM_NOTIFY. The answer
// 7 is a marker by which a test can tell that the handler's result came back to the sender.
class Owner : public ui::Window {
public:
    explicit Owner(wxWindow* window) {
        attach(window);
        on_message(WM_NOTIFY, [this](WPARAM w, LPARAM l) {
            const auto* header = reinterpret_cast<const NMHDR*>(l);
            codes.push_back(static_cast<int>(header->code));
            ids.push_back(static_cast<int>(w));
            return 7;
        });
    }
    std::vector<int> codes, ids;
};

class LayoutCtrlTest : public testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "layout", wxDefaultPosition, wxSize(400, 300));
        panel_ = new wxPanel(frame_);
        frame_->Show();
    }
    void TearDown() override {
        // Destroy on a frame only queues it for deletion; the pump lets that happen before the
        // next test starts.
        frame_->Destroy();
        ui::testing::pump();
    }
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
};

// A size of 0 x 0 stands for a minimized control and must not lay out, whereas 0 x 10 must, so a
// single zero side is not enough to skip it.
TEST_F(LayoutCtrlTest, LaysOutOnResizeButNotWhenMinimized) {
    TwoChildren control;
    ASSERT_TRUE(control.Create(panel_));
    ui::testing::pump();
    // Taken after the pump, so that layouts caused by creating the control are not counted as the
    // resize's.
    const int before = control.get_LayoutCount();
    control.wx()->SetSize(0, 0);
    EXPECT_EQ(control.get_LayoutCount(), before);
    control.wx()->SetSize(0, 10);
    EXPECT_EQ(control.get_LayoutCount(), before + 1);
    control.wx()->SetSize(260, 200);
    ui::testing::pump();
    // The list grows into the room; the label keeps its size.
    const wxWindow* list = ui::testing::find_Control(control.wx(), kList);
    // Half of the control's new height of 200; the fixed label and the gap of 5 take up the rest.
    EXPECT_GT(list->GetSize().y, 100);
    EXPECT_TRUE(ui::testing::check_Layout(control.wx()));
    EXPECT_TRUE(tavtest::check_Screenshot(control.wx(), "layout_ctrl"));

    MINMAXINFO info{};
    control.GetMinMaxInfo(info);
    // The expected tracking minimum is the sizer's own, with nothing added for a border or frame.
    const wxSize sizerMin = control.wx()->GetSizer()->GetMinSize();
    EXPECT_EQ(info.ptMinTrackSize.x, sizerMin.x);
    EXPECT_EQ(info.ptMinTrackSize.y, sizerMin.y);
}

TEST_F(LayoutCtrlTest, APlainControlAnswersNoInterface) {
    TwoChildren control;
    ASSERT_TRUE(control.Create(panel_));
    // Registering the same name gives the same message number throughout the system, so the test
    // and the control agree on it without sharing a constant.
    const UINT message = RegisterWindowMessageW(u"Panelnub:ControlQI");
    void* out = nullptr;
    EXPECT_EQ(ui::send_ControlQI(control.hwnd(), message, IID_IUnknown, &out), E_FAIL);
    EXPECT_EQ(out, nullptr);
}

// Without an owner the notification reaches the parent panel, with the control's id as WPARAM.
// After SetOwner it goes to the other panel alone, so the parent's list still holds one code.
TEST_F(LayoutCtrlTest, NotificationsGoToTheOwnerElseTheParent) {
    Owner parent(panel_);
    auto* other = new wxPanel(frame_);
    Owner owner(other);
    TwoChildren control;
    ASSERT_TRUE(control.Create(panel_));
    NMHDR header{};
    EXPECT_EQ(control.SendMessageToParent(-2, header), 7);
    EXPECT_EQ(parent.codes, std::vector<int>{-2});
    EXPECT_EQ(parent.ids, std::vector<int>{kControl});
    // The header went in zeroed; the sender's handle was filled in on the way.
    EXPECT_EQ(header.hwndFrom, control.hwnd());

    control.SetOwner(owner.hwnd());
    EXPECT_EQ(control.SendMessageToParent(-3, header), 7);
    EXPECT_EQ(owner.codes, std::vector<int>{-3});
    EXPECT_EQ(parent.codes.size(), 1u);
}

// The control is made with new and never deleted here: destroying its window has to delete the
// object too.
TEST_F(LayoutCtrlTest, AHeapControlGoesWithItsWindow) {
    auto* control = new CHeapLayoutCtrl();
    ASSERT_TRUE(control->CreateControl(panel_, kControl, RECT{0, 0, 50, 50}, WS_CHILD | WS_VISIBLE));
    control->DestroyWindow();
    ui::testing::pump();  // leak checking under the sanitizer shows a missed delete
}

}  // namespace
