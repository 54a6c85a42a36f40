// Bevel headings: where the text and its lines go, the text without "&", and the font cache.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <string>

#include "TavDlgX/controls/CBvlStaticText.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/text/text.h"
#include "platform/ui/testing/testing.h"

namespace {

// Left, top, right, bottom in one string, so that a failed comparison prints the whole rectangle.
std::string rect_Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

}  // namespace

TEST(BevelStatic, TextAndLinesByAlignment) {
    constexpr RECT item{0, 0, 200, 20};
    constexpr SIZE size{60, 12};
    struct Case {
        DWORD align;
        bool vertical;
        POINT at;
        int parts;
        const char* first;
        const char* second;
    };
    // Worked through for a text of 60 by 12 in 200 by 20: centred it starts at (200 - 60) / 2 = 70
    // and leaves 0 to 70 and 130 to 200 for lines; on the right it starts at 200 - 60 = 140. The
    // height gives (20 - 12) / 2 = 4 each time.
    const Case cases[] = {
        {kBevelCenter, false, {70, 4}, 2, "0,0,70,20", "130,0,200,20"},
        {kBevelRight, false, {140, 4}, 1, "0,0,140,20", ""},
        {kBevelLeft, false, {0, 4}, 1, "60,0,200,20", ""},
    };
    for (const Case& c : cases) {
        const BevelLayout layout = bevel_Layout(item, size, c.align, c.vertical);
        EXPECT_EQ(layout.text.x, c.at.x) << c.align;
        EXPECT_EQ(layout.text.y, c.at.y) << c.align;
        ASSERT_EQ(layout.partCount, c.parts) << c.align;
        EXPECT_EQ(rect_Text(layout.parts[0]), c.first) << c.align;
        // With a single part there is no second rectangle to compare; the empty string in the
        // table only fills the column.
        if (c.parts == 2) {
            EXPECT_EQ(rect_Text(layout.parts[1]), c.second);
        }
    }
    // Vertical, right-aligned: the text at the top (rows 0 to 60), a line below it.
    constexpr RECT column{0, 0, 20, 200};
    // The text's width of 60 now runs down the column, so the part left for the line starts at 60.
    const BevelLayout up = bevel_Layout(column, size, kBevelRight, true);
    EXPECT_EQ(up.partCount, 1);
    EXPECT_EQ(rect_Text(up.parts[0]), "0,60,20,200");
    EXPECT_EQ(up.text.y, 59);
    EXPECT_EQ(up.text.x, 3);
    // Must stop the test when there is no line, because the next statement dereferences the
    // result.
    ASSERT_TRUE(vertical_Line(up.parts[0]));
    // The line lies in the middle, 20 / 2 = 10, and keeps 6 pixels clear at both ends: 60 + 6 = 66
    // and 200 - 6 = 194.
    EXPECT_EQ(rect_Text(*vertical_Line(up.parts[0])), "10,66,10,194");

    // A control only slightly wider than its text: no lines.
    const BevelLayout tight = bevel_Layout(RECT{0, 0, 80, 20}, size, kBevelCenter, false);
    // Each side has (80 - 60) / 2 = 10 pixels, less than the two gaps of 6, so nothing is left to
    // draw. A part 13 wide leaves exactly one pixel, from 6 to 7.
    EXPECT_FALSE(horizontal_Line(tight.parts[0]));
    EXPECT_FALSE(horizontal_Line(tight.parts[1]));
    EXPECT_EQ(rect_Text(*horizontal_Line(RECT{0, 0, 13, 20})), "6,10,7,10");
    // Every "&" goes, a doubled one too, which leaves the two blanks around it side by side.
    EXPECT_EQ(bevel_Text(u"&Personen && Orte"), u"Personen  Orte");
}

// Ten pixels a character: the cut keeps as much of the start as fits beside "...".
TEST(BevelStatic, CutTextFitsTheRoom) {
    // The measuring is passed in, so the cut can be checked without a window or a font. The "..."
    // takes 30: in a room of 70, 40 remain for "Anna"; in 45, 15 remain for one letter. In 39
    // nothing but the dots is left, and these stay even where the room is negative.
    const auto measure = [](std::u16string_view text) { return static_cast<LONG>(10 * text.size()); };
    const struct {
        const char16_t* text;
        LONG room;
        const char16_t* shown;
    } cases[] = {
        {u"Anna", 40, u"Anna"},       {u"Anna", 39, u"..."},
        {u"Anna", 50, u"Anna"},       {u"Anna Maria", 70, u"Anna..."},
        {u"Anna Maria", 45, u"A..."}, {u"", -2, u""},
        {u"A", -2, u"..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bevel_CutText(c.text, c.room, measure), c.shown)
            << text::to_Utf8(c.text) << " in " << c.room;
}

TEST(BevelStatic, VerticalAndBackUseTwoCachedFonts) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bevel");
    // The frame owns its child windows and deletes them with itself, so the heading needs no
    // deletion of its own.
    auto* heading = new CTavStatic(frame, 8001, "&Daten", kBevelCenter);
    const HFONT flat = cached_Font(heading->get_LogFont());
    heading->set_Vertical(true);
    const HFONT turned = heading->get_FontHandle();
    EXPECT_NE(turned, flat);
    // Counted in tenths of a degree: 900 is a quarter turn, with the text running upwards.
    EXPECT_EQ(heading->get_LogFont().lfEscapement, 900);
    heading->set_Vertical(false);
    // Equal handles mean that the font came from the cache; turning back and forth must not create
    // a new one each time.
    EXPECT_EQ(heading->get_FontHandle(), flat);
    heading->set_Vertical(true);
    EXPECT_EQ(heading->get_FontHandle(), turned);
    heading->set_Vertical(false);
    heading->SetSize(0, 0, 240, 24);
    frame->Show();
    ui::testing::pump();
    EXPECT_TRUE(tavtest::check_Screenshot(frame, "bevel_heading", {heading}));
    frame->Destroy();
    ui::testing::pump();
}

// Down a side a long text asks only for the length of its start and is cut to the room it gets; across, and
// a short text, keep their whole length.
TEST(BevelStatic, VerticalTextAsksForItsStartOnly) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bevel");
    const wxString longText = "82; erstes; zweites; ein drittes Feld";
    auto* side = new CTavStatic(frame, 8002, longText, kBevelCenter);
    auto* shortSide = new CTavStatic(frame, 8003, "Ab", kBevelCenter);
    // Measured while the heading still runs across, as the yardstick for both directions.
    const int whole = side->GetTextExtent(longText).x;
    EXPECT_EQ(side->GetBestSize().x, whole + 2) << "across, the whole text";
    side->set_Vertical(true);
    shortSide->set_Vertical(true);
    // Turned, the length of the text is the height of the control, so the checks move from x to y.
    const wxSize best = side->GetBestSize();
    // The start reaches to the first ";" and the dots are added to it; the 2 pixels are the same
    // allowance as across.
    EXPECT_EQ(best.y, side->GetTextExtent("82;...").x + 2);
    EXPECT_LT(best.y, whole);
    EXPECT_EQ(shortSide->GetBestSize().y, shortSide->GetTextExtent("Ab").x + 2);
    // Gives the heading exactly the room it asked for, so the picture shows the text cut.
    side->SetSize(0, 0, best.x, best.y);
    frame->Show();
    ui::testing::pump();
    EXPECT_TRUE(tavtest::check_Screenshot(frame, "bevel_vertical_cut", {side}));
    frame->Destroy();
    ui::testing::pump();
}
