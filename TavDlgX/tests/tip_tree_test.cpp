// The tree with object tips: the hot item follows the mouse, a new item hides the tip so that it asks again,
// and the tip's request is answered with the hot item's tip item.
#include <gtest/gtest.h>

#include <chrono>

#include <wx/frame.h>
#include <wx/popupwin.h>

#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/tooltips/CTipTreeCtrl.h"
#include "platform/com/ComObject.h"
#include "platform/com/IObjectInfo.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/testing/FakeTimers.h"
#include "platform/ui/testing/testing.h"
#include "streams/stringable.h"

namespace {

using namespace std::chrono_literals;

// The string is lent, not handed over: it stays readable only while this object is alive.
class CNamed final : public com::ComObject<IStringable> {
public:
    explicit CNamed(std::u16string text) : text_(std::move(text)) {}
    HRESULT get_String(const char16_t** text) override {
        *text = text_.c_str();
        return S_OK;
    }

private:
    std::u16string text_;
};

class TipTreeTest : public ::testing::Test {
protected:
    // With the root hidden, Jack and Bobby are the top rows of the control.
    TipTreeTest() {
        frame_ = new wxFrame(nullptr, wxID_ANY, "Tips", wxPoint(50, 50), wxSize(300, 240));
        auto* control = new wxTreeCtrl(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxTR_HIDE_ROOT | wxTR_DEFAULT_STYLE);
        const wxTreeItemId root = control->AddRoot("root");
        // The pointer made here ends with the statement, so the item's data has to keep a
        // reference of its own for the name to be readable when the tip asks.
        first_ = control->AppendItem(root, "Jack", -1, -1,
                                     new CTipTreeCtrl::ObjectData(com::make_object<CNamed>(u"Jack").Get()));
        second_ = control->AppendItem(root, "Bobby", -1, -1,
                                      new CTipTreeCtrl::ObjectData(com::make_object<CNamed>(u"Bobby").Get()));
        tree_.attach_Tree(control);
        frame_->Show();
        // Lets the pending show and size events run before a test asks for item rectangles.
        ui::testing::pump();
    }
    // Destroying the frame takes the tree control, its child, along.
    ~TipTreeTest() override { frame_->Destroy(); }

    // The last argument of GetBoundingRect limits the rectangle to the label. The point lies 4
    // pixels inside its left edge at half height: a label at (20, 0) that is 18 high gives (24,
    // 9).
    wxPoint centre_Of(const wxTreeItemId& item) {
        wxRect rect;
        tree_.tree()->GetBoundingRect(item, rect, true);
        return rect.GetPosition() + wxPoint(4, rect.GetHeight() / 2);
    }
    // Sends the request for the tip's item to the tree's window: wParam points to the interface
    // id, lParam to the slot for the object, and the message result is the HRESULT. The bracketed
    // answers keep a failure and a success without object apart from real captions.
    std::u16string asked_Caption() {
        ComPtr<IObjectInfo> info;
        IID iid = com::iid_of<IObjectInfo>;
        const auto hr = static_cast<HRESULT>(
            ui::SendMessage(tree_.hwnd(), tavdlgx::registered().toolTipNeedItem,
                            reinterpret_cast<WPARAM>(&iid), reinterpret_cast<LPARAM>(info.GetAddressOf())));
        if (FAILED(hr) || !info) return u"<" + std::u16string(FAILED(hr) ? u"failed" : u"none") + u">";
        const char16_t* kind = nullptr;
        info->get_Caption(&kind, nullptr);
        return kind ? kind : u"";
    }

    // Declared before the tree, so the fake timers are in place when the tree is built and are
    // still there when it is destroyed.
    ui::testing::FakeTimers clock_;
    wxFrame* frame_;
    CTipTreeCtrl tree_;
    wxTreeItemId first_, second_;
};

TEST_F(TipTreeTest, HotItemFollowsTheMouseAndANewItemHidesTheTip) {
    EXPECT_EQ(asked_Caption(), u"<failed>");  // no hot item yet
    tree_.on_Mouse(wxEVT_MOTION, centre_Of(first_));
    EXPECT_EQ(tree_.hot_Item(), first_);
    // The item is hot at once, but the tip waits for its delay, which passes only when the fake
    // clock is advanced.
    EXPECT_FALSE(tree_.tip().is_Shown());
    clock_.advance(500ms);
    ASSERT_TRUE(tree_.tip().is_Shown());
    EXPECT_EQ(asked_Caption(), u"Jack");
    ui::testing::pump();
    ui::testing::screenshot(tree_.tip().popup(), "object_tip");

    // Within the same item the tip stays with its picture.
    ComPtr<IDisplayImage> before, after;
    // Pictures are compared by address. As "before" keeps its reference to the end of the test, a
    // later picture cannot turn up at the same address by chance.
    ASSERT_EQ(tree_.tip().get_Picture(&before), S_OK);
    tree_.on_Mouse(wxEVT_MOTION, centre_Of(first_) + wxPoint(3, 0));
    ASSERT_EQ(tree_.tip().get_Picture(&after), S_OK);
    EXPECT_EQ(before.Get(), after.Get());

    tree_.on_Mouse(wxEVT_MOTION, centre_Of(second_));
    EXPECT_EQ(tree_.hot_Item(), second_);
    // Another item takes the tip away; it comes back with the delay.
    EXPECT_FALSE(tree_.tip().is_Shown());
    clock_.advance(500ms);
    EXPECT_TRUE(tree_.tip().is_Shown());
    EXPECT_EQ(asked_Caption(), u"Bobby");
    // Releases the earlier picture before the variable is filled again.
    after = nullptr;
    ASSERT_EQ(tree_.tip().get_Picture(&after), S_OK);
    EXPECT_NE(before.Get(), after.Get());

    // A press hides the tip although the mouse is still over the same item.
    tree_.on_Mouse(wxEVT_LEFT_DOWN, centre_Of(second_));
    EXPECT_FALSE(tree_.tip().is_Shown());
}

}  // namespace
