// The hint window: shown by a mouse move of its owner, hidden by a click, its text given or asked of the
// owner, kept on the screen; and the picture of an object's information.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/popupwin.h>

#include "platform/com/ComObject.h"
#include "platform/ui/Notify.h"
#include "platform/ui/testing/testing.h"
#include "platform/ui/widgets/HintWindow.h"
#include "platform/ui/widgets/InfoImage.h"

namespace {

class HintWindowTest : public ::testing::Test {
protected:
    HintWindowTest() : frame_(new wxFrame(nullptr, wxID_ANY, "Owner", wxPoint(100, 100), wxSize(300, 200))) {
        frame_->Show();
        ui::testing::pump();
    }
    ~HintWindowTest() override { frame_->Destroy(); }
    wxFrame* frame_;
};

TEST_F(HintWindowTest, MoveShowsTheToolTextAndAClickHides) {
    ui::HintWindow hint;
    ASSERT_FALSE(hint.create_Window(nullptr));
    ASSERT_TRUE(hint.create_Window(frame_));
    hint.add_Tool(frame_, u"Geburt 1917");
    hint.relay_Event(wxEVT_MOTION, wxPoint(150, 150));
    ui::testing::pump();
    ASSERT_TRUE(hint.is_Shown());
    const wxRect shown = hint.popup()->GetScreenRect();
    EXPECT_GT(shown.GetWidth(), 20);
    EXPECT_GT(shown.GetHeight(), 5);
    EXPECT_GT(shown.GetLeft(), 150);
    EXPECT_GT(shown.GetTop(), 150);
    ui::testing::screenshot(hint.popup(), "hint_window");
    hint.relay_Event(wxEVT_LEFT_DOWN, wxPoint(150, 150));
    EXPECT_FALSE(hint.is_Shown());
}

TEST_F(HintWindowTest, CallbackToolAsksTheOwnerAndNearTheBottomGoesAbove) {
    ui::HintWindow hint;
    ASSERT_TRUE(hint.create_Window(frame_));
    hint.add_Tool(frame_, ui::kCallbackText);
    int asked = 0;
    frame_->Bind(ui::EVT_CONTROL_NOTIFY, [&](ui::NotifyEvent& event) {
        if (event.hdr->code != ui::TTN_NEEDTEXTW) return;
        ++asked;
        reinterpret_cast<ui::ToolTextRequest*>(event.hdr)->text = u"vom Besitzer";
    });
    const wxRect screen = wxGetClientDisplayRect();
    const wxPoint low(200, screen.GetBottom() - 2);
    hint.relay_Event(wxEVT_MOTION, low);
    EXPECT_GT(asked, 0);
    ASSERT_TRUE(hint.is_Shown());
    const wxRect shown = hint.popup()->GetScreenRect();
    EXPECT_LE(shown.GetBottom(), low.y);
    EXPECT_GE(shown.GetTop(), 0);
}

TEST_F(HintWindowTest, EmptyTextShowsNothing) {
    ui::HintWindow hint;
    ASSERT_TRUE(hint.create_Window(frame_));
    hint.add_Tool(frame_, u"");
    hint.relay_Event(wxEVT_MOTION, wxPoint(150, 150));
    EXPECT_FALSE(hint.is_Shown());
}

class CInfo final : public com::ComObject<IObjectInfo> {
public:
    CInfo(const char16_t* kind, const char16_t* text) : kind_(kind), text_(text) {}
    HRESULT query_Object(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override {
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
