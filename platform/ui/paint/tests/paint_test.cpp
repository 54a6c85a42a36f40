// Painting through gdi on wx's paint context, gdi objects as wx objects, and metrics and colours asked live.
#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/settings.h>

#include <cairo.h>
#include <dlfcn.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "platform/gdi/cairo_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/metrics.h"
#include "platform/gdi/scopes.h"
#include "platform/gdi/syscolor.h"
#include "platform/gdi/system_theme.h"
#include "platform/text/text.h"
#include "platform/ui/paint/Convert.h"
#include "platform/ui/paint/PaintDC.h"
#include "platform/ui/testing/testing.h"

namespace {

// Changes the desktop font as the desktop would: GTK's "gtk-font-name" setting (GTK is loaded by wx).
void set_DesktopFont(const char* font) {
    using Settings = void* (*)();
    using Set = void (*)(void*, const char*, ...);
    // Both functions are looked up among the libraries already loaded, so the test needs neither
    // GTK's headers nor a link to it.
    auto settings = reinterpret_cast<Settings>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    auto set = reinterpret_cast<Set>(dlsym(RTLD_DEFAULT, "g_object_set"));
    // In a helper this returns only from the helper; the calling test runs on, marked as failed.
    ASSERT_TRUE(settings && set);
    set(settings(), "gtk-font-name", font, nullptr);
}

using ui::testing::pump;
using ui::testing::pump_Until;

// The window's client area and the memory bitmap share this size, so their pixels can be compared
// index by index.
constexpr int kWidth = 220, kHeight = 120;
constexpr COLORREF kGround = RGB(240, 240, 200), kIconColour = RGB(200, 0, 200);
constexpr RECT kIconCell{110, 70, 210, 110};  // 100 x 40

// An opaque one-colour 32 x 32 icon.
HICON make_Icon(COLORREF colour) {
    CGdiObject<HBITMAP> pixels(gdi::CreateImageBitmap(32, 32, colour));
    CGdiObject<HBITMAP> mask(CreateBitmap(32, 32, 1, 1, nullptr));
    ICONINFO info{TRUE, 0, 0, mask.get(), pixels.get()};
    // CreateIconIndirect copies both bitmaps, so the scopes may delete theirs on return. The
    // caller owns the icon and ends it with DestroyIcon.
    return CreateIconIndirect(&info);
}

// The picture both contexts draw: shapes, a thick line, text and an icon fitted into a 100 x 40 cell.
void draw_Scene(HDC dc, HICON icon) {
    const RECT all{0, 0, kWidth, kHeight};
    // Brushes and pens are declared outside the blocks that select them: the block puts the old
    // object back first, and only then is the new one deleted.
    CGdiObject<HBRUSH> ground(CreateSolidBrush(kGround));
    FillRect(dc, &all, ground.get());
    CGdiObject<HBRUSH> red(CreateSolidBrush(RGB(220, 30, 30)));
    CGdiObject<HPEN> black(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    {
        CSelectObject brush(dc, red.get()), pen(dc, black.get());
        Rectangle(dc, 10, 10, 60, 50);
    }
    CGdiObject<HBRUSH> blue(CreateSolidBrush(RGB(30, 60, 220)));
    {
        // The null pen draws no outline, so the ellipse is its fill alone.
        CSelectObject brush(dc, blue.get()), pen(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, 70, 10, 130, 50);
    }
    CGdiObject<HPEN> green(CreatePen(PS_SOLID, 3, RGB(20, 160, 20)));
    {
        CSelectObject pen(dc, green.get());
        MoveToEx(dc, 140, 10, nullptr);
        // At 45 degrees: the X server and cairo's image backend may round the edge pixels of other slopes
        // differently.
        LineTo(dc, 185, 55);
    }
    // Keeps the ground between the letters instead of filling their cells with the background
    // colour.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutW(dc, 10, 75, u"Ostrelle", 8);
    gdi::draw_IconSquare(dc, kIconCell, icon);
}

using Pixels = std::vector<std::uint32_t>;  // 0xRRGGBB, rows top-down

// Goes row by row, so the pixel at x, y has index y * width + x, as in the overload for gdi
// bitmaps.
Pixels pixels_Of(const wxImage& image) {
    Pixels out;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            out.push_back((image.GetRed(x, y) << 16) | (image.GetGreen(x, y) << 8) | image.GetBlue(x, y));
    return out;
}

Pixels pixels_Of(HBITMAP bitmap) {
    cairo_surface_t* surface = gdi::get_BitmapSurface(bitmap);
    const int width = cairo_image_surface_get_width(surface),
              height = cairo_image_surface_get_height(surface);
    // Rows are stepped by the stride, which may be more than four bytes times the width. The mask
    // drops the top byte, which holds no colour.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    Pixels out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.push_back(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF);
    return out;
}

// What the screen shows of the window's client area.
wxImage client_Image(wxWindow* window) {
    // The screen context counts from the screen's corner, so the client origin is translated
    // first.
    const wxRect rect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize());
    wxBitmap picture(rect.GetSize(), 24);
    {
        wxScreenDC screen;
        // The block ends the memory context, which lets go of the bitmap before it is converted.
        wxMemoryDC memory(picture);
        memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    return picture.ConvertToImage();
}

// Turns COLORREF order, red lowest, into the order of Pixels, red highest: RGB(240, 240, 200) is
// 0xC8F0F0 as a COLORREF and gives 0xF0F0C8.
std::uint32_t rgb_Of(COLORREF c) {
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Draws one scene twice, through PaintDC into a real window and into a memory bitmap, then
// compares a screen copy of the window with the bitmap pixel by pixel.
TEST(PaintDC, AWindowPaintedWithGdiEqualsTheSameDrawingInMemory) {
    HICON icon = make_Icon(kIconColour);
    ASSERT_NE(icon, nullptr);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "PaintDC", wxPoint(30, 30), wxDefaultSize);
    auto* panel = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(kWidth, kHeight));
    frame->SetClientSize(kWidth, kHeight);
    int paints = 0;
    RECT update{};
    panel->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
        ui::PaintDC dc(panel);
        // A failure here leaves only the handler, before paints is counted, so the wait for the
        // first paint fails as well.
        ASSERT_TRUE(dc.IsOk());
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
        // Taken without asking the server where the window is: the same as the toolkit's own answer.
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), wxClientDC(panel).GetPPI().y);
        // Each paint overwrites this, so the check further down sees the rectangle of the last
        // one.
        update = dc.update_Rect();
        draw_Scene(dc, icon);
        ++paints;
    });
    frame->Show();
    pump();
    // The window system decides when the first paint comes, so one pump may not be enough.
    ASSERT_TRUE(pump_Until([&] { return paints > 0; }));
    // Paints at once whatever is still invalid, so the screen copy is not taken of a half-drawn
    // window.
    panel->Update();
    pump();
    EXPECT_EQ(update.right - update.left, kWidth);
    const wxImage shown = client_Image(panel);
    ui::testing::screenshot(frame, "paint_dc_window");

    CGdiObject<HBITMAP> bitmap(gdi::CreateImageBitmap(kWidth, kHeight));
    CMemoryDC memory(CreateCompatibleDC(nullptr));
    {
        // The bitmap is selected only for the drawing and is released before its pixels are read.
        CSelectObject selected(memory.get(), bitmap.get());
        draw_Scene(memory.get(), icon);
    }
    const Pixels expected = pixels_Of(bitmap.get());
    const Pixels actual = pixels_Of(shown);
    // The loop below indexes both vectors with the same i, so unequal sizes must stop the test
    // here.
    ASSERT_EQ(actual.size(), expected.size());
    int different = 0;
    // Every difference is counted, but only the first five are reported. Index 225 is reported as
    // 5,1, since a row has 220 pixels.
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (actual[i] != expected[i] && ++different <= 5)
            ADD_FAILURE() << "pixel " << i % kWidth << "," << i / kWidth << ": window " << std::hex
                          << actual[i] << ", memory " << expected[i];
    EXPECT_EQ(different, 0);

    // The icon fills the centred 40 x 40 square of its 100 x 40 cell, and nothing beside it.
    for (int y = kIconCell.top; y < kIconCell.bottom; ++y)
        for (int x = kIconCell.left; x < kIconCell.right; ++x) {
            // The cell runs from 110 to 210, so its centre is 160, and half of the 40-pixel side
            // on each way gives 140 to 180.
            const bool inside = x >= 140 && x < 180;
            ASSERT_EQ(expected[y * kWidth + x], rgb_Of(inside ? kIconColour : kGround)) << x << "," << y;
        }
    // The paint handler refers to locals of this test, the icon among them, so the frame is
    // destroyed and the deletion pumped before they go.
    frame->Destroy();
    pump();
    DestroyIcon(icon);
}

TEST(PaintDC, IconSquaresFitAnyCell) {
    HICON icon = make_Icon(kIconColour);
    struct Case {
        RECT cell;
        // The side is the cell's shorter one and the rest is split evenly: the 100 x 40 cell
        // starts its square at (0 + 100 - 40) / 2 = 30.
        RECT square;  // what the icon covers
    } cases[] = {
        {{0, 0, 100, 40}, {30, 0, 70, 40}},
        {{0, 0, 40, 100}, {0, 30, 40, 70}},
        {{5, 5, 26, 16}, {10, 5, 21, 16}},  // odd sums truncate: (31 - 11) / 2 = 10
        {{-20, 0, 0, 8}, {-14, 0, -6, 8}},  // (-20 + 0 - 8) / 2 = -14 toward zero
    };
    for (const auto& c : cases) {
        // A fresh bitmap for each case, so no icon of an earlier case is left on the ground.
        CGdiObject<HBITMAP> bitmap(gdi::CreateImageBitmap(120, 120, kGround));
        CMemoryDC dc(CreateCompatibleDC(nullptr));
        CSelectObject selected(dc.get(), bitmap.get());
        SetViewportOrgEx(dc.get(), 30, 0, nullptr);  // room for the negative cell
        ASSERT_TRUE(gdi::draw_IconSquare(dc.get(), c.cell, icon));
        SetViewportOrgEx(dc.get(), 0, 0, nullptr);
        const Pixels pixels = pixels_Of(bitmap.get());
        // With the origin moved by 30, x from -30 to 89 covers bitmap columns 0 to 119, hence the
        // x + 30 in the index.
        for (int y = 0; y < 110; ++y)
            for (int x = -30; x < 90; ++x) {
                const bool inside =
                    x >= c.square.left && x < c.square.right && y >= c.square.top && y < c.square.bottom;
                ASSERT_EQ(pixels[y * 120 + x + 30], rgb_Of(inside ? kIconColour : kGround))
                    << "cell " << c.cell.left << "," << c.cell.top << " at " << x << "," << y;
            }
    }
    // Left equals right, so there is no square to fit and the call must report that nothing was
    // drawn.
    const RECT empty{10, 10, 10, 50};
    CMemoryDC dc(CreateCompatibleDC(nullptr));
    EXPECT_FALSE(gdi::draw_IconSquare(dc.get(), empty, icon));
    DestroyIcon(icon);
}

TEST(GdiToWx, BitmapsIconsAndFonts) {
    // An icon keeps its colours and its alpha channel.
    HICON icon = make_Icon(RGB(10, 20, 30));
    const wxBitmap fromIcon = ui::to_Bitmap(icon);
    ASSERT_TRUE(fromIcon.IsOk());
    const wxImage iconImage = fromIcon.ConvertToImage();
    EXPECT_EQ(iconImage.GetSize(), wxSize(32, 32));
    EXPECT_EQ(iconImage.GetRed(5, 5), 10);
    EXPECT_EQ(iconImage.GetBlue(5, 5), 30);
    ASSERT_TRUE(iconImage.HasAlpha());
    // The icon was made from one opaque colour, so its alpha must arrive as 255 and not be lost or
    // inverted.
    EXPECT_EQ(iconImage.GetAlpha(5, 5), 255);
    DestroyIcon(icon);

    // Width and height differ, so an exchange of the two would show in the size.
    CGdiObject<HBITMAP> bitmap(gdi::CreateImageBitmap(7, 3, RGB(1, 2, 3)));
    {
        CMemoryDC dc(CreateCompatibleDC(nullptr));
        CSelectObject selected(dc.get(), bitmap.get());
        // The last pixel of the bitmap: 2 * 7 + 6 = 20 is its index below. Together with index 0
        // it shows that rows are not upside down.
        SetPixel(dc.get(), 6, 2, RGB(250, 128, 4));
    }
    const wxImage image = ui::to_Bitmap(bitmap.get()).ConvertToImage();
    ASSERT_EQ(image.GetSize(), wxSize(7, 3));
    EXPECT_EQ(pixels_Of(image)[0], 0x010203u);
    EXPECT_EQ(pixels_Of(image)[20], 0xFA8004u);
    // The casts pick the overload, as a bare nullptr fits both.
    EXPECT_FALSE(ui::to_Bitmap(static_cast<HBITMAP>(nullptr)).IsOk());
    EXPECT_FALSE(ui::to_Bitmap(static_cast<HICON>(nullptr)).IsOk());

    struct Case {
        LONG height;
        LONG weight;
        BYTE italic;
        const char16_t* face;
        // The em times 72 / 96: 16 pixels give 12 points and 12 pixels give 9.
        double points;  // at 96 dpi
    } fonts[] = {
        {-16, FW_BOLD, 0, u"DejaVu Sans", 12.0},
        {-12, FW_NORMAL, 1, u"DejaVu Serif", 9.0},
    };
    for (const auto& c : fonts) {
        LOGFONTW logical{};
        logical.lfHeight = c.height;
        logical.lfWeight = c.weight;
        logical.lfItalic = c.italic;
        // Copies the letters without their terminator; the zeroed structure supplies it.
        std::char_traits<char16_t>::copy(logical.lfFaceName, c.face,
                                         std::char_traits<char16_t>::length(c.face));
        CGdiObject<HFONT> font(CreateFontIndirectW(&logical));
        const wxFont wx = ui::to_Font(font.get());
        ASSERT_TRUE(wx.IsOk());
        EXPECT_DOUBLE_EQ(wx.GetFractionalPointSize(), c.points);
        EXPECT_EQ(wx.GetFaceName().utf8_string(), text::to_Utf8(c.face));
        // Both sides are truth values, so this also fails when a normal font comes out bold.
        EXPECT_EQ(wx.GetWeight() == wxFONTWEIGHT_BOLD, c.weight == FW_BOLD);
        EXPECT_EQ(wx.GetStyle() == wxFONTSTYLE_ITALIC, c.italic != 0);
    }
    // A positive height is the cell: the em is smaller.
    LOGFONTW cell{};
    cell.lfHeight = 20;
    std::char_traits<char16_t>::copy(cell.lfFaceName, u"DejaVu Sans", 11);
    CGdiObject<HFONT> cellFont(CreateFontIndirectW(&cell));
    // Taken as an em, 20 pixels would be 20 * 72 / 96 = 15 points; less than that shows the
    // internal leading was subtracted.
    EXPECT_LT(ui::to_Font(cellFont.get()).GetFractionalPointSize(), 15.0);
}

TEST(SystemTheme, MetricsColoursAndTheFontComeLiveFromWx) {
    // Adwaita's face colour is not the fixed theme's.
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // Compared with what wx says at this moment and not with a constant, so the check holds under
    // other desktop themes.
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(face.Red(), face.Green(), face.Blue()));
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), wxSystemSettings::GetMetric(wxSYS_VSCROLL_X));
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    // An index the theme has no row for falls through to gdi, which answers 0.
    EXPECT_EQ(GetSystemMetrics(9999), 0);
    LOGBRUSH brush{};
    // The system brush must follow the live colour as well, not only GetSysColor.
    ASSERT_EQ(GetObjectW(GetSysColorBrush(COLOR_BTNFACE), sizeof brush, &brush),
              static_cast<int>(sizeof brush));
    EXPECT_EQ(brush.lbColor, GetSysColor(COLOR_BTNFACE));

    // Off the UI thread wx is not asked: the fixed values answer.
    DWORD workerFace = 0;
    // The join comes before the check, so the worker has finished writing the captured variable
    // when it is read.
    std::thread([&] { workerFace = GetSysColor(COLOR_BTNFACE); }).join();
    EXPECT_EQ(workerFace, 0xF0F0F0u);

    // The desktop changes its font: the next answer follows, nothing is kept from before.
    const LOGFONTW before = gdi::get_GuiFont();
    set_DesktopFont("DejaVu Serif 20");
    // Lets the toolkit handle the changed setting before the font is asked again.
    pump();
    const LOGFONTW after = gdi::get_GuiFont();
    EXPECT_EQ(after.lfHeight, -27);  // 20 points at 96 dpi
    // Rules out that the font already had this height before the change.
    EXPECT_NE(after.lfHeight, before.lfHeight);
    EXPECT_EQ(text::to_Utf8(after.lfFaceName), "DejaVu Serif");
    set_DesktopFont("DejaVu Sans 10");
    pump();
    // 10 points at 96 dpi are 13.33 pixels, rounded to 13: a second change is followed too.
    EXPECT_EQ(gdi::get_GuiFont().lfHeight, -13);
}

}  // namespace
