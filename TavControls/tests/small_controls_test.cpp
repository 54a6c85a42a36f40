// The small controls: the measurement field's units both ways, default sizes, the spin's direction and the
// beveled heading's rebuilds.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>

#include "TavControls/BeveledTextLine.h"
#include "TavControls/ControlMetrics.h"
#include "TavControls/MeasureUnits.h"
#include "TavControls/SmallControls.h"
#include "platform/resources/dialogs.h"
#include "platform/ui/testing/testing.h"

namespace {

using controls::format_Measure;
using controls::parse_Measure;

// Values count thousandths of a centimetre, so 2.5 with no unit word takes the centimetres passed
// in and gives 2500, while 2.5 mm gives 250. Unit words match in either case, and no space is
// needed before them.
TEST(MeasureUnits, ReadsANumberAndAnOptionalUnitWord) {
    struct Case {
        const char16_t* text;
        int expected;
    };
    // An unknown unit word, however long, falls back to the unit passed in, as "3 furlongs" does:
    // 7 becomes 7000.
    const std::u16string longWord = u"7 " + std::u16string(1000, u'x');
    // The edge rows fix the rounding and the limits. Fractions are cut, so 0.0015 cm is 1.5 units
    // and gives 1, and 2 PC is 846.67 and gives 846. A comma ends the number, which makes "2,5 cm"
    // a plain 2 in the default unit. Too large a value stops at the highest int. 2.05 mm and 0.29
    // m can land just under a whole number in binary floating point, where a bare cut would lose
    // one unit.
    const Case cases[] = {
        {u"2.5", 2500},           {u"2.5 mm", 250},   {u"1 IN", 2540},
        {u"3 furlongs", 3000},    {u"abc", 0},        {u"", 0},
        {u"0.0015 cm", 1},        {u"2,5 cm", 2000},  {u"2.5mm", 250},
        {u"  +1 m", 100000},      {u"-2 cm", -2000},  {u"72 pt", 2540},
        {u"2 PC", 846},           {u"300 mm", 30000}, {u"11.8 in", 29972},
        {longWord.c_str(), 7000}, {u"nan cm", 0},     {u"inf", 0},
        {u"1e30 m", 2147483647},  {u"2.05 mm", 205},  {u"0.29 m", 29000},
        {u"-2.05 mm", -205},
    };
    for (const Case& c : cases) {
        // The text is cut to 20 characters so that a failure of the long word does not flood the
        // output.
        EXPECT_EQ(parse_Measure(c.text, controls::kCentimetres), c.expected)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)).substr(0, 20);
    }
}

TEST(MeasureUnits, WritesTheValueWithItsDecimalsAndSign) {
    struct Case {
        int value, decimals, unit;
        const char16_t* expected;
    };
    // The minus sign has to survive a whole part of zero, as in -0.5 mm. The pica row starts from
    // 847 because 846 is 1.998 picas, just short of the 2.0 expected.
    const Case cases[] = {
        {2540, 1, controls::kCentimetres, u"2.5 cm"}, {10000, 1, controls::kCentimetres, u"10.0 cm"},
        {205, 2, controls::kMillimetres, u"2.05 mm"}, {2005, 3, controls::kCentimetres, u"2.005 cm"},
        {-50, 1, controls::kMillimetres, u"-0.5 mm"}, {-2540, 1, controls::kInches, u"-1.0 in"},
        {29972, 1, controls::kInches, u"11.8 in"},    {30000, 0, controls::kMillimetres, u"300 mm"},
        {100000, 1, controls::kMetres, u"1.0 m"},     {847, 1, controls::kPicas, u"2.0 pc"},
    };
    for (const Case& c : cases) {
        const std::u16string text = format_Measure(c.value, c.decimals, c.unit);
        EXPECT_EQ(text, std::u16string(c.expected)) << c.value;
        // What is written reads back within the truncated places.
        EXPECT_LE(std::abs(parse_Measure(text, c.unit) - c.value), 100000 / 10) << c.value;
    }
}

// The frame is the parent of the controls under test. Those are locals of the test bodies, so
// their objects are gone before TearDown destroys the frame.
class SmallControlsTest : public testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "controls");
        frame_->Show();
    }
    void TearDown() override { frame_->Destroy(); }
    wxFrame* frame_ = nullptr;
};

TEST_F(SmallControlsTest, TheMeasurementFieldShowsAndReadsItsValue) {
    CTavEditCtrl edit;
    ASSERT_TRUE(edit.Create(frame_, 301, ES_AUTOHSCROLL));
    edit.SetValue(205, 2, controls::kMillimetres);
    EXPECT_EQ(edit.control()->GetValue(), "2.05 mm");
    // The unit passed in counts only for text without a unit word. The field says mm, so asking in
    // centimetres still gives 205 and not 2050.
    EXPECT_EQ(edit.GetValue(controls::kCentimetres), 205);
    ASSERT_TRUE(ui::testing::type(frame_, 301, "1 in"));
    EXPECT_EQ(edit.GetValue(controls::kCentimetres), 2540);
    // Never below the metric width nor its own best size.
    const auto& metrics = controls::get_ControlMetrics();
    EXPECT_GE(edit.control()->GetSize().x, metrics.editRect.right);
    EXPECT_GE(edit.control()->GetSize().y, edit.control()->GetBestSize().y);
}

TEST_F(SmallControlsTest, TheImageButtonIsItsIconAndOneBaseUnit) {
    const auto& unit = controls::get_ControlMetrics().smallControl;
    const RECT rect = CTavImageButton::rect_For(SIZE{16, 16});
    // The expected size comes from the current metrics, so the test holds no pixel count of its
    // own beyond the icon's 16.
    EXPECT_EQ(rect.right, 16 + unit.cx);
    EXPECT_EQ(rect.bottom, 16 + unit.cy);
}

TEST_F(SmallControlsTest, TheUpArrowStepsBackwards) {
    CTavEditCtrl buddy;
    ASSERT_TRUE(buddy.Create(frame_, 302, ES_READONLY));
    CTavSpinCtrl spin;
    // The buddy is created first because the spin takes its window as an argument.
    ASSERT_TRUE(spin.Create(frame_, buddy.wx(), 303, 0));
    EXPECT_EQ(spin.get_Buddy(), buddy.wx());
    std::string steps;
    spin.on_Delta([&](int delta) { steps += std::to_string(delta) + " "; });
    // The events are built by hand and handled inside ProcessWindowEvent, so the steps are
    // complete after the loop without pumping. Two ups and one down must give -1, -1 and 1.
    for (const auto type : {wxEVT_SPIN_UP, wxEVT_SPIN_UP, wxEVT_SPIN_DOWN}) {
        wxSpinEvent event(type, spin.control()->GetId());
        event.SetEventObject(spin.control());
        spin.control()->ProcessWindowEvent(event);
    }
    EXPECT_EQ(steps, "-1 -1 1 ");
}

TEST_F(SmallControlsTest, TheHeadingIsRebuiltOnlyWhenItsLookChanges) {
    CTavBeveledTextLine line;
    ASSERT_TRUE(line.Create(u"Seiten", false, 0, frame_));
    line.wx()->SetSize(200, 20);
    line.wx()->Update();
    ui::testing::pump();
    // Painting may take several rounds of the event loop, so the test waits for the first rebuild
    // instead of expecting it after one pump.
    ASSERT_TRUE(ui::testing::pump_Until([&] { return line.get_RebuildCount() > 0; }));
    // Later checks count from this value, as the first showing may take more than one rebuild.
    const int built = line.get_RebuildCount();
    // Setting the same text and repainting at the same size must reuse the bitmap, so the count
    // stays where it was.
    line.SetText(u"Seiten");
    line.wx()->Refresh();
    line.wx()->Update();
    ui::testing::pump();
    EXPECT_EQ(line.get_RebuildCount(), built);
    line.wx()->SetSize(220, 20);
    line.wx()->Refresh();
    // The comparison is exact: a change that led to two rebuilds at once would step over built + 1
    // and the wait would fail.
    ASSERT_TRUE(ui::testing::pump_Until([&] { return line.get_RebuildCount() == built + 1; }));

    // Disabled, the text is drawn in the gray text colour.
    line.wx()->Disable();
    line.wx()->Refresh();
    ASSERT_TRUE(ui::testing::pump_Until([&] { return line.get_RebuildCount() == built + 2; }));
    const wxColour gray = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    const wxImage image = line.get_TextBitmap().ConvertToImage();
    bool grayFound = false;
    for (int y = 0; y < image.GetHeight() && !grayFound; ++y) {
        for (int x = 0; x < image.GetWidth() && !grayFound; ++x) {
            // One exact match is enough, since smoothed letter edges mix the text colour with the
            // background.
            grayFound = image.GetRed(x, y) == gray.Red() && image.GetGreen(x, y) == gray.Green() &&
                        image.GetBlue(x, y) == gray.Blue();
        }
    }
    EXPECT_TRUE(grayFound);

    // Turned, the text bitmap is as high as the flat one is wide.
    const wxSize flat = line.get_TextBitmap().GetSize();
    // The flat size is read before the turn because the rebuild replaces the bitmap. A text of 40
    // by 12 would come back as 12 by 40.
    line.SetVertical(true);
    line.wx()->Refresh();
    ASSERT_TRUE(ui::testing::pump_Until([&] { return line.get_RebuildCount() == built + 3; }));
    EXPECT_EQ(line.get_TextBitmap().GetSize(), wxSize(flat.y, flat.x));
}

TEST_F(SmallControlsTest, EachControlKeepsItsRuntimeClass) {
    CTavCheckBox check;
    ASSERT_TRUE(check.Create(1, frame_, 304));
    EXPECT_TRUE(check.IsKindOf(TAV_RUNTIME_CLASS(CTavWnd)));
    EXPECT_STREQ(check.GetRuntimeClass()->m_lpszClassName, "CTavCheckBox");
    // The runtime class carries a name and a base for IsKindOf but cannot create an object, so
    // callers must construct the control themselves.
    EXPECT_EQ(check.GetRuntimeClass()->CreateObject(), nullptr);
    EXPECT_EQ(check.GetDlgItem(0), nullptr);
    // Finding the same window by 304 shows that the id given to Create has reached the native
    // control.
    EXPECT_EQ(ui::testing::find_Control(frame_, 304), check.wx());
}

}  // namespace
