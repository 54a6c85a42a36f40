// Dialog units on the pinned test font (DejaVu Sans, the only font the GUI tests see).
#include <gtest/gtest.h>

#include <wx/font.h>
#include <wx/settings.h>

#include "platform/ui/dialogs/DialogUnits.h"

namespace {

// The base units worked out by hand from DejaVu Sans's advance widths (2048 units an em): "A".."Z" and
// "a".."z" add up to 65813 units.
//   10 pt at 96 dpi = 13.33 px: 65813 * 13.33 / 2048 = 428.5 px; bx = (428 / 26 + 1) / 2 = (16 + 1) / 2 = 8.
//   15 pt = 20 px: 65813 * 20 / 2048 = 642.7 px; bx = (642 / 26 + 1) / 2 = (24 + 1) / 2 = 12.
//   by is the line height, ascent 1901 + descent 483 = 2384 units: 15.5 px at 10 pt, 23.3 px at 15 pt,
//   which the toolkit rounds up per side, ascent and descent each to whole pixels: 1901 * 13.33 / 2048 =
//   12.4 -> 13 and 483 * 13.33 / 2048 = 3.1 -> 4 give 17; at 20 px 18.6 -> 19 and 4.7 -> 5 give 24.
struct UnitsCase {
    int points;
    int bx, by;
    ui::RectDlu dlu;
    wxRect px;
};

const UnitsCase kCases[] = {
    // x * bx / 4, y * by / 8, rounded halves away from zero.
    {10, 8, 17, {7, 7, 50, 14}, {14, 15, 100, 30}},
    {10, 8, 17, {129, 3, 1, 9}, {258, 6, 2, 19}},
    {15, 12, 24, {7, 7, 50, 14}, {21, 21, 150, 42}},
    {15, 12, 24, {1, 1, 3, 5}, {3, 3, 9, 15}},
};

wxFont test_Font(int points) {
    return wxFont(wxFontInfo(points).FaceName("DejaVu Sans"));
}

TEST(DialogUnits, BaseUnitsAndRectanglesOfThePinnedFont) {
    for (const UnitsCase& c : kCases) {
        SCOPED_TRACE(c.points);
        const ui::BaseUnits units = ui::base_Units(test_Font(c.points));
        EXPECT_EQ(units.cx, c.bx);
        EXPECT_EQ(units.cy, c.by);
        EXPECT_EQ(ui::to_Pixels(units, c.dlu), c.px);
    }
}

TEST(DialogUnits, DialogBaseUnitsFollowTheGuiFontLive) {
    const LONG units = ui::GetDialogBaseUnits();
    const ui::BaseUnits expected = ui::base_Units(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    EXPECT_EQ(LOWORD(units), expected.cx);
    EXPECT_EQ(HIWORD(units), expected.cy);
    // A larger font measures larger at once: nothing is kept from the first measurement.
    EXPECT_GT(ui::base_Units(test_Font(20)).cx, ui::base_Units(test_Font(10)).cx);
}

}  // namespace
