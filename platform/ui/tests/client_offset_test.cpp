// Where one window's client area lies in another's: the toolkit's own record gives what the screen's
// coordinates give, through nested panels, controls without a window of their own and a scrolled window.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>

#include <ostream>
#include <vector>

#include "platform/ui/ClientOffset.h"
#include "platform/ui/testing/testing.h"

// For the failure messages.
void PrintTo(const wxPoint& point, std::ostream* out) {
    *out << "(" << point.x << ", " << point.y << ")";
}

namespace {

wxPoint screen_Offset(const wxWindow* window, const wxWindow* other) {
    return window->ScreenToClient(other->ClientToScreen(wxPoint(0, 0)));
}

TEST(ClientOffset, AgreesWithTheScreenWithinAndAcrossWindows) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "offsets", wxPoint(30, 40), wxSize(320, 260));
    auto* outer = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 240));
    auto* inner = new wxPanel(outer, wxID_ANY, wxPoint(11, 17), wxSize(200, 100), wxBORDER_SIMPLE);
    auto* label = new wxStaticText(inner, wxID_ANY, "label", wxPoint(5, 9));
    auto* scrolled = new wxScrolledWindow(outer, wxID_ANY, wxPoint(10, 125), wxSize(200, 100));
    scrolled->SetVirtualSize(200, 1000);
    scrolled->SetScrollRate(1, 1);
    auto* below = new wxPanel(scrolled, wxID_ANY, wxPoint(4, 300), wxSize(50, 30));
    auto* belowLabel = new wxStaticText(scrolled, wxID_ANY, "below", wxPoint(60, 320));
    auto* other = new wxFrame(nullptr, wxID_ANY, "other", wxPoint(400, 40), wxSize(200, 160));
    auto* otherPanel = new wxPanel(other, wxID_ANY);
    frame->Show();
    other->Show();
    ui::testing::pump();
    const std::vector<wxWindow*> windows = {frame,    outer, inner,      label,
                                            scrolled, below, belowLabel, otherPanel};
    const auto check_All = [&](const char* state) {
        SCOPED_TRACE(state);
        for (wxWindow* a : windows)
            for (wxWindow* b : windows)
                EXPECT_EQ(ui::client_Offset(a, b), screen_Offset(a, b))
                    << a->GetClassInfo()->GetClassName() << " " << b->GetClassInfo()->GetClassName();
    };
    check_All("placed");
    EXPECT_EQ(ui::client_Offset(label, inner), wxPoint(-5, -9));
    scrolled->Scroll(0, 250);
    ui::testing::pump();
    check_All("scrolled");
    // The panel came 250 pixels up within its scrolled parent.
    EXPECT_EQ(ui::client_Offset(scrolled, below), wxPoint(4, 50));
    frame->Destroy();
    other->Destroy();
    ui::testing::pump();
}

}  // namespace
