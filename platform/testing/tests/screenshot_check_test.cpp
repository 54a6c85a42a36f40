// The screenshot checks: a PNG's regions compared, and a window's picture judged control by control.
#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <memory>

#include "platform/testing/ScreenshotCheck.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/testing/testing.h"

namespace {

using tavtest::Picture;

// Checks how a PNG is measured region by region, and how a shown window's picture is judged by
// whether its controls left any ink. The first test draws a picture of known colours with cairo,
// saves it and reads it back through Picture. The others start from a fixture that shows a frame
// with a label and a button, bring it into the state they need, let pending events run and ask
// check_Screenshot for a verdict. Where a control is to blame, the verdict's message must name its
// id.
TEST(ScreenshotPicture, RegionsCountTheirColoursAndTheirShareUnlikeOne) {
    tavtest::TempFolder folder;
    const std::string path = folder.path("halves.png");
    {
        // 20 × 10, the left half red, the right half half-transparent black (grey on white).
        std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 10), &cairo_surface_destroy);
        std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cairo(cairo_create(surface.get()), &cairo_destroy);
        cairo_set_source_rgb(cairo.get(), 1, 0, 0);
        cairo_rectangle(cairo.get(), 0, 0, 10, 10);
        cairo_fill(cairo.get());
        // Black at half strength over white is 255 × 0.5 = 127.5, so the grey may be read back as
        // 127 or 128; the check of at(15, 5) allows a step either way.
        cairo_set_source_rgba(cairo.get(), 0, 0, 0, 0.5);
        cairo_rectangle(cairo.get(), 10, 0, 10, 10);
        cairo_fill(cairo.get());
        ASSERT_EQ(cairo_surface_write_to_png(surface.get(), path.c_str()), CAIRO_STATUS_SUCCESS);
    }
    const Picture picture(path);
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(picture.width(), 20);
    EXPECT_EQ(picture.at(0, 0), 0xFF0000u);
    EXPECT_NEAR(int(picture.at(15, 5) & 255), 128, 1);
    struct Case {
        tavtest::Region region;
        int colours;
        double unlikeRed;
    };
    // The second region spans x 5 to 14, five red columns and five grey, so half of it is unlike
    // red. The third keeps only a 5 × 5 corner inside the picture. The fourth has no pixel left
    // and must give 0 for both, not a division by zero.
    const Case cases[] = {
        {{0, 0, 10, 10}, 1, 0.0},    // the red half
        {{5, 0, 10, 10}, 2, 0.5},    // across the edge
        {{-5, -5, 10, 10}, 1, 0.0},  // cut to the picture
        {{30, 0, 10, 10}, 0, 0.0},   // outside
        {{0, 0, 20, 10}, 2, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.region.x << "," << c.region.y);
        EXPECT_EQ(picture.colours_In(c.region, 5), c.colours);
        EXPECT_DOUBLE_EQ(picture.share_Unlike(c.region, 0xFF0000), c.unlikeRed);
    }
    EXPECT_DOUBLE_EQ(picture.share_Unlike({10, 0, 10, 10}, 0x808080, 1), 0.0);
    // A file that is not there gives an empty picture, which a caller has to ask for with empty().
    EXPECT_TRUE(Picture(folder.path("missing.png")).empty());
}

// Gives each test a fresh frame, shown before its body starts. The window members are plain
// pointers because wxWidgets owns the windows: the frame deletes its children when it goes.
class ScreenshotCheck : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "check", wxPoint(40, 40), wxSize(240, 120));
        panel_ = new wxPanel(frame_);
        panel_->SetBackgroundColour(*wxWHITE);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        label_ = new wxStaticText(panel_, 101, "Geburtsname");
        sizer->Add(label_, 0, wxALL, 4);
        sizer->Add(new wxButton(panel_, 102, "Abbrechen"), 0, wxALL, 4);
        panel_->SetSizer(sizer);
        frame_->Show();
        // Show only asks for the first paint; the events have to run before there is a picture to
        // judge.
        ui::testing::pump();
    }
    void TearDown() override {
        // Destroy puts off the deletion of a frame, so the events run once more to let it go while
        // the fixture is alive: a paint handler may still read paints_.
        frame_->Destroy();
        ui::testing::pump();
    }
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    wxStaticText* label_ = nullptr;
    bool paints_ = false;
};

TEST_F(ScreenshotCheck, ADrawnWindowPasses) {
    EXPECT_TRUE(tavtest::check_Screenshot(frame_, "screenshot_check_drawn"));
}

TEST_F(ScreenshotCheck, AControlDrawnInItsBackgroundIsNamed) {
    // White on the white panel: the label keeps its place and its text but leaves no ink.
    label_->SetForegroundColour(*wxWHITE);
    ui::testing::pump();
    const auto result = tavtest::check_Screenshot(frame_, "screenshot_check_blank_label");
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("id=101 \"Geburtsname\""), std::string::npos)
        << result.message();
    // The button beside it is drawn properly and must not be blamed along with the label.
    EXPECT_EQ(std::string(result.message()).find("id=102"), std::string::npos) << result.message();
    // Hidden, it is not in the picture and not judged.
    label_->Hide();
    ui::testing::pump();
    EXPECT_TRUE(tavtest::check_Screenshot(frame_, "screenshot_check_hidden_label"));
}

TEST_F(ScreenshotCheck, ASelfDrawnControlNamedMustShowInk) {
    auto* drawn = new wxPanel(panel_, 103, wxPoint(120, 10), wxSize(40, 40));
    // Painted until the frame goes in TearDown: the handler holds nothing of this body.
    drawn->Bind(wxEVT_PAINT, [this, drawn](wxPaintEvent&) {
        // Made even when nothing is to be painted: a paint handler has to create a wxPaintDC, or
        // on some platforms the area stays invalid and paint events keep coming.
        wxPaintDC dc(drawn);
        if (!paints_) return;
        dc.SetBrush(*wxRED_BRUSH);
        dc.SetPen(*wxRED_PEN);
        dc.DrawRectangle(0, 0, 20, 40);
    });
    ui::testing::pump();
    EXPECT_TRUE(tavtest::check_Screenshot(frame_, "screenshot_check_unpainted")) << "not named, not judged";
    const auto result = tavtest::check_Screenshot(frame_, "screenshot_check_unpainted", {drawn});
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("id=103"), std::string::npos) << result.message();
    paints_ = true;
    drawn->Refresh();
    EXPECT_TRUE(tavtest::check_Screenshot(frame_, "screenshot_check_painted", {drawn}));
}

TEST_F(ScreenshotCheck, AWindowNotShownHasNoPicture) {
    frame_->Hide();
    ui::testing::pump();
    EXPECT_FALSE(tavtest::check_Screenshot(frame_, "screenshot_check_hidden"));
}

}  // namespace
