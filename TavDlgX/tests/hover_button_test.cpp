// The hover button: its settings and their result codes, the images away from the mouse, hover tracking and
// clicks.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/tooltip.h>

#include <algorithm>
#include <cstdio>

#include "TavDlgX/controls/CHoverButton.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/testing/SoundCapture.h"
#include "platform/ui/images/Cursors.h"
#include "platform/ui/sound/PlaySound.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/module.h"

// Drives a hover button through direct calls such as on_Enter, on_Leave and on_Click, and checks
// its result codes and what it would show or paint. Settings report failure by code, and the tests
// read the state afterwards to see what a refused call left behind. Images come in pairs: one for
// the hovering state, one for the time the mouse is away. The drawing test paints into memory
// contexts and reads single pixels back.
TEST(HoverButton, ColourShadesStayInsideTheChannelRange) {
    struct Case {
        COLORREF colour;
        int shade;
        COLORREF expected;
    };
    // The channels move together, and the step shrinks until the outermost one fits. For (200,
    // 100, 50) and +100, red has room for 55, so each channel rises by 55. For -100, blue can fall
    // by 50, which gives (150, 50, 0).
    const Case cases[] = {
        {RGB(200, 100, 50), 100, RGB(255, 155, 105)},
        {RGB(200, 100, 50), -100, RGB(150, 50, 0)},
        {RGB(10, 20, 30), 0, RGB(10, 20, 30)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(offset_Colour(c.colour, c.shade), c.expected) << c.shade;

    auto* frame = new wxFrame(nullptr, wxID_ANY, "hover");
    auto* button = new CHoverButton(frame, 8355, "...");
    struct Result {
        DWORD got, expected;
    };
    COLORREF colour = 0;
    // The calls run in the order of the list, and later rows build on earlier ones: colour 0 is
    // set, shifted, and then offered a shift that is refused. The check state is refused because
    // this button was not made as a check box.
    const Result results[] = {
        {button->set_Color(0, RGB(200, 100, 50)), kHoverDone},
        {button->offset_Color(0, 100), kHoverDone},
        {button->offset_Color(0, -300), kHoverBadArgument},
        {button->offset_Color(6, 10), kHoverBadIndex},
        {button->set_Color(6, 0), kHoverBadIndex},
        {button->get_Color(9, &colour), kHoverBadIndex},
        {button->set_Align(4), kHoverBadAlign},
        {button->set_Align(3), kHoverDone},
        {button->set_PressedStyle(1), kHoverDone},
        {button->set_PressedStyle(2), kHoverBadPressedStyle},
        {button->set_Check(1), kHoverBadArgument},
        {button->set_Image(wxBitmap()), kHoverBadResource},
    };
    for (const Result& r : results)
        EXPECT_EQ(r.got, r.expected);
    ASSERT_EQ(button->get_Color(0, &colour), kHoverDone);
    // The accepted shift of 100 is in force, limited to 55, and the refused -300 has left no
    // trace.
    EXPECT_EQ(colour, RGB(255, 155, 105));
    // Style 1 still applies after the refused style 2.
    EXPECT_EQ(button->pressed_Offset(), wxPoint(0, 2));
    frame->Destroy();
    ui::testing::pump();
}

TEST(HoverButton, GreySecondImageAwayFromTheMouse) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "hover");
    auto* button = new CHoverButton(frame, 8355, "...");
    wxImage red(4, 4);
    red.SetRGB(wxRect(0, 0, 4, 4), 200, 0, 0);
    ASSERT_EQ(button->set_Image(wxBitmap(red), kImageGrey), kHoverDone);
    const wxImage away = button->shown_Image().ConvertToImage();
    // Agrees with the usual weight of red in a grey value: 200 * 0.299 = 59.8, cut to 59. Green
    // was 0 in the picture, so its 59 shows that the channels were made equal.
    EXPECT_EQ(away.GetRed(1, 1), 59);
    EXPECT_EQ(away.GetGreen(1, 1), 59);

    // Entered with the left button held: no light. Entered freely: the first image.
    button->on_Enter(true);
    EXPECT_FALSE(button->is_Hovering());
    button->on_Enter(false);
    EXPECT_TRUE(button->is_Hovering());
    EXPECT_EQ(button->shown_Image().ConvertToImage().GetRed(1, 1), 200);
    button->on_Leave();
    EXPECT_FALSE(button->is_Hovering());
    // A button that is not flat never lights.
    button->set_Flat(false);
    button->on_Enter(false);
    EXPECT_FALSE(button->is_Hovering());
    button->SetSize(0, 0, 24, 24);
    frame->Show();
    ui::testing::pump();
    EXPECT_TRUE(tavtest::check_Screenshot(frame, "hover_button", {button}));
    frame->Destroy();
    ui::testing::pump();
}

TEST(HoverButton, CheckBoxToggleAndClickNotice) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "hover");
    // The last argument makes it a check box, whose clicks toggle the state.
    auto* box = new CHoverButton(frame, 8401, "", true);
    int clicks = 0;
    // Bound at the frame: button events are command events and travel up to the parent.
    frame->Bind(
        wxEVT_BUTTON, [&](wxCommandEvent& e) { clicks += e.GetId() == 8401; }, 8401);
    box->on_Click();
    EXPECT_EQ(box->get_Check(), 1);
    box->on_Click();
    EXPECT_EQ(box->get_Check(), 0);
    // A value other than 0 is stored as 1. Setting the state is no click, which is why the counter
    // stays at 2.
    EXPECT_EQ(box->set_Check(2), kHoverDone);
    EXPECT_EQ(box->get_Check(), 1);
    EXPECT_EQ(clicks, 2);
    int width = -1, height = -1;
    get_IconSize(2, &width, &height);
    EXPECT_GT(width, 0);
    int small = -1, mean = -1;
    get_IconSize(0, &small, &height);
    get_IconSize(1, &mean, &height);
    // Size 1 lies halfway between sizes 0 and 2 in whole numbers; 16 and 32, for instance, would
    // give 24.
    EXPECT_EQ(mean, (small + width) / 2);
    int untouched = 7;
    // An unknown size leaves the output as it was, so a caller has to preset it.
    get_IconSize(5, &untouched, &height);
    EXPECT_EQ(untouched, 7);
    frame->Destroy();
    ui::testing::pump();
}

TEST(HoverButton, PlaysItsHoverAndClickSounds) {
    tavtest::SoundCapture capture;
    // The two sounds differ in their samples, so the captured bytes tell which one was played.
    const std::u16string hover =
        capture.folder().write("hover.wav", tavtest::make_Wave(1, 8000, 8, "\x81\x82"));
    const std::u16string click =
        capture.folder().write("click.wav", tavtest::make_Wave(1, 8000, 8, "\x91\x92\x93"));
    auto* frame = new wxFrame(nullptr, wxID_ANY, "hover");
    auto* button = new CHoverButton(frame, 8402, "");
    EXPECT_EQ(button->set_Sound(hover.c_str(), nullptr, false, false), kHoverDone);
    EXPECT_EQ(button->set_Sound(click.c_str(), nullptr, true, true), kHoverDone);

    // Entering with the left button held lights nothing and plays nothing.
    button->on_Enter(true);
    EXPECT_EQ(capture.played(), "");
    button->on_Enter(false);
    EXPECT_EQ(capture.played(), "\x81\x82");
    button->on_Click();
    // The click sound was set with a last argument of true and is waited for before the check; the
    // hover sound, set with false, is read directly after entering. The capture then holds the
    // latest sound alone.
    ui::finish_Sound();
    EXPECT_EQ(capture.played(), "\x91\x92\x93");

    // A removed sound plays no more; a sound that cannot be played leaves the button working.
    button->on_Leave();
    button->set_Sound(nullptr);
    button->set_Sound(MAKEINTRESOURCEW(77), nullptr, true, false);
    // Deletes the samples of the click above; otherwise the final check would find them.
    std::remove(capture.folder().path("played.raw").c_str());
    button->on_Enter(false);
    button->on_Click();
    EXPECT_TRUE(button->is_Hovering());
    EXPECT_EQ(capture.played(), "");
    frame->Destroy();
    ui::testing::pump();
}

TEST(HoverButton, IconResourcesTooltipAndMenuReportWhatTheyCouldNotLoad) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "hover");
    auto* button = new CHoverButton(frame, 8355, "...");
    const HMODULE module = win::this_Module();
    // The statistics view's pair: the second icon shows while the mouse is away.
    ASSERT_EQ(button->set_IconResource(module, 9004, 9005), kHoverDone);
    const wxImage away = button->shown_Image().ConvertToImage();
    button->on_Enter(false);
    const wxImage over = button->shown_Image().ConvertToImage();
    ASSERT_TRUE(over.IsOk());
    EXPECT_EQ(over.GetSize(), wxSize(16, 16));
    // Compares the colour bytes of 16 x 16 pixels, three for each pixel; the two icons must differ
    // somewhere.
    EXPECT_FALSE(std::equal(over.GetData(), over.GetData() + 16 * 16 * 3, away.GetData()));
    // In place of a second icon number, kImageGrey asks for a grey version of the first.
    EXPECT_EQ(button->set_IconResource(module, 8955, kImageGrey), kHoverDone);
    EXPECT_EQ(button->set_IconResource(module, 8956), kHoverDone);
    // A missing icon, first or second, leaves no image.
    EXPECT_EQ(button->set_IconResource(module, 8955, 7), kHoverBadResource);
    // Icon 8955 exists and 7 does not. The pair is taken or dropped as a whole, so not even the
    // good first icon remains.
    EXPECT_FALSE(button->shown_Image().IsOk());
    EXPECT_EQ(button->set_IconResource(module, 7), kHoverBadResource);

    EXPECT_EQ(button->set_Tooltip(u"Men\u00fc", 0, nullptr, true), kHoverDone);
    ASSERT_NE(button->GetToolTip(), nullptr);
    EXPECT_EQ(button->GetToolTipText(), wxString::FromUTF8("Men\xc3\xbc"));
    button->activate_Tooltip(false);
    // Switching the tooltip off takes it away from the window itself.
    EXPECT_EQ(button->GetToolTip(), nullptr);
    // Without a text, the string is looked up by its number in the module, and a missing one is an
    // error.
    EXPECT_EQ(button->set_Tooltip(nullptr, 65000, module, true), kHoverBadResource);

    EXPECT_EQ(button->set_Menu(module, 7, nullptr), kHoverBadResource);

    // The cursor over the button: a stock one stays until it is removed; a missing one keeps the cursor.
    ASSERT_EQ(button->set_Cursor(nullptr, IDC_HAND), kHoverDone);
    EXPECT_TRUE(button->GetCursor().IsOk());
    EXPECT_EQ(button->set_Cursor(module, 7), kHoverBadResource);
    EXPECT_TRUE(button->GetCursor().IsOk());
    // Number 0 is the request to remove the cursor, unlike the missing number 7 above.
    EXPECT_EQ(button->set_Cursor(module, 0), kHoverDone);
    EXPECT_FALSE(button->GetCursor().IsOk());
    frame->Destroy();
}

TEST(HoverButton, BitmapsAreDrawnThroughTheirTransparentColour) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "hover");
    auto* button = new CHoverButton(frame, 8355, "...");
    const HMODULE module = win::this_Module();
    // The statistics view's chart-type strip: white ground, a red bar at (8, 10).
    ASSERT_EQ(button->set_BitmapResources(module, 9093, RGB(255, 255, 255)), kHoverDone);
    wxImage shown = button->shown_Image().ConvertToImage();
    EXPECT_EQ(shown.GetSize(), wxSize(48, 16));
    EXPECT_TRUE(shown.IsTransparent(0, 0));
    EXPECT_FALSE(shown.IsTransparent(8, 10));
    // A second bitmap with its own colour: red is see-through while the mouse is away.
    ASSERT_EQ(button->set_BitmapResources(module, 9093, RGB(255, 255, 255), 9093, RGB(200, 0, 0)),
              kHoverDone);
    shown = button->shown_Image().ConvertToImage();
    EXPECT_FALSE(shown.IsTransparent(0, 0));
    EXPECT_TRUE(shown.IsTransparent(8, 10));
    EXPECT_EQ(button->set_BitmapResources(module, 9093, RGB(255, 255, 255), kImageGrey), kHoverDone);
    EXPECT_TRUE(button->shown_Image().IsOk());
    // A bitmap without a mask gets one of its transparent colour.
    wxImage plain(4, 4);
    plain.SetRGB(wxRect(0, 0, 4, 4), 255, 255, 255);
    // The single blue pixel must stay solid while the white around it turns transparent.
    plain.SetRGB(2, 2, 0, 0, 255);
    ASSERT_EQ(button->set_Bitmaps(wxBitmap(plain), RGB(255, 255, 255)), kHoverDone);
    shown = button->shown_Image().ConvertToImage();
    EXPECT_TRUE(shown.IsTransparent(0, 0));
    EXPECT_FALSE(shown.IsTransparent(2, 2));
    // Missing bitmaps leave no image.
    EXPECT_EQ(button->set_BitmapResources(module, 9093, RGB(255, 255, 255), 7), kHoverBadResource);
    // The first bitmap would load, but a missing second one drops both.
    EXPECT_FALSE(button->shown_Image().IsOk());
    EXPECT_EQ(button->set_BitmapResources(module, 7, RGB(255, 255, 255)), kHoverBadResource);
    EXPECT_EQ(button->set_Bitmaps(wxBitmap(), 0), kHoverBadResource);
    frame->Destroy();
}

TEST(HoverButton, TransparentDrawingShowsTheBackgroundUnderTheButton) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "hover transparent", wxDefaultPosition, wxSize(200, 120));
    auto* panel = new wxPanel(frame);
    panel->SetBackgroundColour(wxColour(0xC0, 0x10, 0x10));
    auto* button = new CHoverButton(panel, 8355, "", false, wxPoint(20, 20), wxSize(40, 30));
    // Green for the button itself, red for its parent and blue in the context: the colour of a
    // painted pixel thus tells where the background came from.
    button->set_Color(CHoverButton::kBackOut, RGB(0x10, 0xC0, 0x10));
    // A context with white pixels and blue ones from (20, 20) on, where the button sits.
    HDC screen = CreateCompatibleDC(nullptr);
    HBITMAP pixels = CreateCompatibleBitmap(screen, 100, 100);
    HGDIOBJ old = SelectObject(screen, pixels);
    const RECT all{0, 0, 100, 100}, place{20, 20, 100, 100};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255)), blue = CreateSolidBrush(RGB(0x10, 0x10, 0xC0));
    FillRect(screen, &all, white);
    FillRect(screen, &place, blue);
    // What the button paints at a point of a fresh canvas.
    HDC canvas = CreateCompatibleDC(nullptr);
    HBITMAP canvasPixels = CreateCompatibleBitmap(canvas, 40, 30);
    HGDIOBJ oldCanvas = SelectObject(canvas, canvasPixels);
    // Whitens the canvas before each drawing, so pixels of an earlier one cannot pass for new.
    // Coordinates count from the button's own corner.
    const auto painted = [&](int x, int y) {
        const RECT whole{0, 0, 40, 30};
        FillRect(canvas, &whole, white);
        button->draw_Button(canvas);
        return GetPixel(canvas, x, y);
    };

    EXPECT_EQ(painted(20, 15), RGB(0x10, 0xC0, 0x10));
    // Without a context there is nothing to capture: set_Background refuses, the parent's colour shows.
    EXPECT_EQ(button->set_Background(screen), kHoverBadArgument);
    ASSERT_EQ(button->draw_Transparent(true), kHoverDone);
    EXPECT_EQ(button->set_Background(nullptr), kHoverBadArgument);
    EXPECT_EQ(painted(20, 15), RGB(0xC0, 0x10, 0x10));
    // The context's pixels at the button's place, captured once.
    ASSERT_EQ(button->set_Background(screen), kHoverDone);
    // Overwrites the source after the capture. The blue that is still painted must come from the
    // button's own copy.
    FillRect(screen, &all, white);
    EXPECT_EQ(painted(20, 15), RGB(0x10, 0x10, 0xC0));
    EXPECT_EQ(painted(0, 0), RGB(0x10, 0x10, 0xC0));
    // Turning it on again drops the capture.
    ASSERT_EQ(button->draw_Transparent(false), kHoverDone);
    // The argument false does not bring back the button's own green. The parent's red shows, so
    // the background is still let through and just the captured blue is gone.
    EXPECT_EQ(painted(20, 15), RGB(0xC0, 0x10, 0x10));

    // The original bitmaps are selected back before deletion, because GDI does not delete a bitmap
    // that is selected into a context.
    SelectObject(canvas, oldCanvas);
    DeleteObject(canvasPixels);
    DeleteDC(canvas);
    SelectObject(screen, old);
    DeleteObject(pixels);
    DeleteDC(screen);
    DeleteObject(white);
    DeleteObject(blue);
    frame->Destroy();
}
