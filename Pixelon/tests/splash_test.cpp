// The splash windows under Xvfb: a picture file at its size with the caller's painting, and a shaped bitmap
// that closes by itself and frees the bitmap.
#include <gtest/gtest.h>

#include <wx/display.h>

#include <atomic>
#include <memory>

#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/services/splash/SplashWnd.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/App.h"
#include "platform/ui/SplashFrame.h"
#include "platform/ui/testing/testing.h"

namespace {

using ui::testing::find_TopLevel;
using ui::testing::pump;
using ui::testing::pump_Until;
using ui::testing::screen_Colour;

// Lets unique_ptr give the object back through release() instead of delete.
struct SplashDeleter {
    void operator()(pixelon::CSplashWnd* splash) const { splash->release(); }
};

struct Painted {
    // Zero also means not painted yet; the test waits for this to change.
    int width = 0;
    int height = 0;
    bool onUiThread = false;
};

// Runs while the window paints and reports back through data, so that object must still exist
// then. The green band covers the top ten rows and leaves the picture visible below.
void record_Paint(HMODULE, HDC dc, int width, int height, void* data) {
    auto* painted = static_cast<Painted*>(data);
    painted->width = width;
    painted->height = height;
    painted->onUiThread = ui::is_UiThread();
    RECT band{0, 0, width, 10};
    HBRUSH brush = CreateSolidBrush(RGB(0, 0xFF, 0));
    FillRect(dc, &band, brush);
    DeleteObject(brush);
}

TEST(SplashWnd, RefusesAMissingFileOrPicture) {
    std::unique_ptr<pixelon::CSplashWnd, SplashDeleter> splash(NewSplashWnd());
    ASSERT_NE(splash, nullptr);
    // A null path, a missing file and an absent resource must each be reported by the return
    // value.
    EXPECT_FALSE(splash->show_File(nullptr, nullptr, 1000, u"none", nullptr, nullptr));
    EXPECT_FALSE(splash->show_File(nullptr, u"/nonexistent/picture.png", 1000, u"none", nullptr, nullptr));
    EXPECT_FALSE(splash->show_Resource(nullptr, 4711, MAKEINTRESOURCEW(10), 1000, u"none", nullptr, nullptr));
}

TEST(SplashWnd, ShowsAFileAtItsSizeCentredAndClosesAfterItsTime) {
    tavtest::TempFolder folder("tav-splash");
    const std::u16string file = folder.wide("picture.png");
    {
        pixelon::CRgbImg* image = NewRgbImg();
        // The rows exist only after create has succeeded, so a failure here has to end the test.
        ASSERT_TRUE(image->create(400, 300));
        // Red, green, blue, fourth byte: the image's pixel order.
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) {
                BYTE* pixel = image->get_Rows()[y] + 4 * x;
                pixel[0] = 0x20;
                pixel[1] = 0x40;
                pixel[2] = 0xC0;
                pixel[3] = 0xFF;
            }
        ASSERT_TRUE(image->write_File(file.c_str()));
        image->destroy();
    }
    // Declared outside the block below, because the window goes on painting into it after the
    // splash object is released.
    Painted painted;
    {
        std::unique_ptr<pixelon::CSplashWnd, SplashDeleter> splash(NewSplashWnd());
        ASSERT_TRUE(splash->show_File(nullptr, file.c_str(), 3000, u"Splash file", &record_Paint, &painted));
    }  // the object can go at once
    wxTopLevelWindow* window = nullptr;
    // The window is looked up by its title while messages are pumped, and the lambda keeps the
    // pointer for the checks that follow.
    ASSERT_TRUE(pump_Until([&] { return (window = find_TopLevel("Splash file")) != nullptr; }));
    EXPECT_EQ(window->GetClientSize(), wxSize(400, 300));
    const wxRect screen = wxDisplay(window).GetGeometry();
    // Half of an odd difference gets rounded, hence the tolerance of one pixel.
    EXPECT_NEAR(window->GetScreenRect().x, screen.x + (screen.width - window->GetSize().x) / 2, 1);
    // A window can be found before its first paint, so the callback is awaited separately.
    ASSERT_TRUE(pump_Until([&] { return painted.width != 0; }));
    EXPECT_EQ(painted.width, 400);
    EXPECT_EQ(painted.height, 300);
    EXPECT_TRUE(painted.onUiThread);
    // The picture's colour below the caller's green band.
    pump(std::chrono::milliseconds(100));
    const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
    // The bytes 0x20, 0x40 and 0xC0 written to the file read back as 0xRRGGBB. Row 150 lies below
    // the band, and row 5 inside it.
    EXPECT_EQ(screen_Colour(origin + wxPoint(200, 150)), 0x2040C0u);
    EXPECT_EQ(screen_Colour(origin + wxPoint(200, 5)), 0x00FF00u);
    EXPECT_TRUE(pump_Until([] { return find_TopLevel("Splash file") == nullptr; }, std::chrono::seconds(30)));
}

TEST(SplashScreen, ShowsTheShapeAndFreesTheBitmapWhenItCloses) {
    // A 120 x 80 picture on the transparent colour with a red square at (40, 20)-(80, 60).
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    // The negative height makes the rows run from the top down.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 120, -80, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF background = RGB(0x30, 0x60, 0x90);
    // Each channel is 5 above the background, so cutting it away needs the tolerance and not just
    // an exact match.
    HBRUSH back = CreateSolidBrush(RGB(0x35, 0x65, 0x95));  // within the tolerance
    HBRUSH red = CreateSolidBrush(RGB(0xC0, 0x10, 0x10));
    RECT all{0, 0, 120, 80}, square{40, 20, 80, 60};
    FillRect(dc, &all, back);
    FillRect(dc, &square, red);
    // The bitmap has to leave this DC before it is handed on, since GDI lets a bitmap be selected
    // into only one DC at a time.
    SelectObject(dc, old);
    DeleteObject(back);
    DeleteObject(red);
    DeleteDC(dc);

    // From here the window owns the bitmap, so the test does not delete it.
    EXPECT_EQ(DisplaySplashScreen(bitmap, background, 3000), 0);
    wxTopLevelWindow* top = nullptr;
    ASSERT_TRUE(pump_Until([&] { return (top = find_TopLevel("Dialog")) != nullptr; }));
    // The cast relies on the window titled "Dialog" being the splash frame.
    auto* window = static_cast<ui::SplashFrame*>(top);
    EXPECT_EQ(window->GetClientSize(), wxSize(120, 80));
    EXPECT_TRUE(window->is_TimerRunning());
    EXPECT_EQ(window->get_Shape().Contains(60, 40), wxInRegion);
    EXPECT_EQ(window->get_Shape().Contains(10, 10), wxOutRegion);
    // Column 39 is the last one left of the square, whose left edge at 40 belongs to it, so this
    // pins the border to the pixel.
    EXPECT_EQ(window->get_Shape().Contains(39, 40), wxOutRegion);
    // GetObjectType gives 0 for a handle that is no longer valid, so this shows the bitmap alive
    // while the window is up.
    EXPECT_NE(GetObjectType(bitmap), 0u);
    EXPECT_TRUE(pump_Until([] { return find_TopLevel("Dialog") == nullptr; }, std::chrono::seconds(30)));
    // One more round of messages lets pending clean-up finish before the handle is tested.
    pump();
    EXPECT_EQ(GetObjectType(bitmap), 0u);  // the window freed it
}

}  // namespace
