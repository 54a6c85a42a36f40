/*
 * Builds the 640 x 480 splash bitmap and passes it to the splash window. The picture is taken from
 * a ZIP resource, centred on a background in the colour of its first pixel, then overlaid with the
 * slanted name and version and a level information box. The drawing goes into a memory DC, and the
 * caller receives the bitmap only once it is finished. Product texts that are absent count as
 * empty.
 */
#include "TavDlgX/services/SplashPicture.h"

#include <memory>
#include <string>

#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/services/splash/SplashWnd.h"
#include "TavCore/app/version/ProductVersion.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/services/ZipResources.h"
#include "TavDlgX/style/DialogStyle.h"
#include "model/IResourceZip.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/drawtext.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scopes.h"
#include "platform/gdi/syscolor.h"
#include "platform/text/text.h"

namespace {

constexpr UINT kTextInfoFormat = 4643;
constexpr int kNameHeight = 40;
constexpr int kEscapement = 100;  // tenths of a degree: the texts rise at 10 degrees
constexpr int kBoxMargin = 6;

struct RgbImgDeleter {
    // The image is ended through its own destroy() rather than delete, to match its creation by
    // NewRgbImg.
    void operator()(pixelon::CRgbImg* image) const { image->destroy(); }
};
using RgbImgPtr = std::unique_ptr<pixelon::CRgbImg, RgbImgDeleter>;

// The first "*.tif" of the library's picture archive, read into a new image.
HRESULT read_Picture(int resource, RgbImgPtr& image) {
    ComPtr<IResourceZipFactory> factory;
    HRESULT hr = open_ZipResources(&factory);
    if (FAILED(hr)) return hr;
    ComPtr<IResourceZip> archive;
    hr = factory->open_Archive(MAKEINTRESOURCEW(resource), nullptr, &archive);
    if (FAILED(hr)) return hr;
    const char16_t* path = nullptr;
    hr = archive->find_File(u"*.tif", &path);
    if (FAILED(hr)) return hr;
    // From here the caller's pointer owns the image, so a failed read below leaks nothing.
    image.reset(NewRgbImg());
    if (!image) return E_OUTOFMEMORY;
    // The archive's folder lives as long as the archive: the picture is read before it goes.
    if (!image->read_File(path) || !image->is_Valid()) return E_FAIL;
    return S_OK;
}

CGdiObject<HFONT> make_Font(const LOGFONTW& face, int height, LONG weight, int escapement) {
    LOGFONTW font = face;
    // A positive height means the cell height, and width 0 lets GDI keep the face's own
    // proportions.
    font.lfHeight = height;
    font.lfWidth = 0;
    font.lfWeight = weight;
    font.lfEscapement = escapement;
    // Both angles are equal because GDI's compatible graphics mode expects them to agree.
    font.lfOrientation = escapement;
    return CGdiObject<HFONT>(CreateFontIndirectW(&font));
}

// The text as an outline in the white pen with the text colour on top.
void draw_Outlined(HDC dc, int x, int y, const std::u16string& text) {
    const int count = static_cast<int>(text.size());
    BeginPath(dc);
    TextOutW(dc, x, y, text.c_str(), count);
    EndPath(dc);
    // StrokePath uses up the path. The second TextOutW then covers the inner half of the 8-pixel
    // stroke, which leaves about 4 pixels of white around the letters.
    StrokePath(dc);
    TextOutW(dc, x, y, text.c_str(), count);
}

void draw_Texts(HDC dc) {
    const LOGFONTW face = dialog_LogFont();
    // Null is replaced first, since a string cannot be built from a null pointer.
    const std::u16string name = version::get_ProductName() ? version::get_ProductName() : u"";
    const std::u16string versionText = version::get_VersionText() ? version::get_VersionText() : u"";

    // The name fills about nine tenths of the width, whatever its length.
    SIZE extent{};
    {
        CGdiObject<HFONT> probe = make_Font(face, kNameHeight, FW_BOLD, kEscapement);
        CSelectObject selected(dc, probe.get());
        GetTextExtentPoint32W(dc, name.c_str(), static_cast<int>(name.size()), &extent);
    }
    // The width measured at height 40 sets the final height: 10 characters measuring 200 give 40 *
    // (10 * 576) / (200 * 18) = 64. An empty name measures 0 and keeps 40, which avoids dividing
    // by zero.
    const int nameHeight =
        extent.cx > 0 ? MulDiv(kNameHeight, static_cast<int>(name.size()) * MulDiv(kSplashWidth, 90, 100),
                               extent.cx * 18)
                      : kNameHeight;
    // A name height of 64 gives 42 here and 10 for the box text, both rounded down.
    const int versionHeight = nameHeight * 2 / 3;
    const int infoHeight = versionHeight / 4;
    const int nameY = MulDiv(kSplashHeight, 3, 4);

    // The transparent mode keeps the picture visible between the letters and the character cells
    // out of the outline path.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    CGdiObject<HPEN> pen(CreatePen(PS_SOLID, 8, RGB(0xFF, 0xFF, 0xFF)));
    CSelectObject penSelected(dc, pen.get());
    {
        // The selector is declared after the font and so ends first, before the font is deleted.
        CGdiObject<HFONT> font = make_Font(face, nameHeight, FW_BOLD, kEscapement);
        CSelectObject selected(dc, font.get());
        draw_Outlined(dc, 0, nameY, name);
    }
    {
        CGdiObject<HFONT> font = make_Font(face, versionHeight, FW_NORMAL, kEscapement);
        CSelectObject selected(dc, font.get());
        draw_Outlined(dc, 0, nameY + MulDiv(extent.cy, 3, 2), versionText);
    }

    // The information box in the lower right corner.
    const LPCWSTR secondary = version::get_SecondaryText();
    const LPCWSTR formatted =
        format_String(kTextInfoFormat, versionText.c_str(), name.c_str(), secondary ? secondary : u"");
    const std::u16string info = formatted ? formatted : u"";
    CGdiObject<HFONT> font = make_Font(face, infoHeight, FW_NORMAL, 0);
    CSelectObject selected(dc, font.get());
    RECT box{0, 0, kSplashWidth, kSplashHeight};
    // DT_CALCRECT measures without drawing. A text of 200 x 30 makes a box of 212 x 42 with its
    // corner at (428, 438), and the inner rectangle is 200 x 30 again.
    DrawTextW(dc, info.c_str(), -1, &box, DT_CALCRECT | DT_VCENTER);
    const int boxWidth = box.right - box.left + 2 * kBoxMargin;
    const int boxHeight = box.bottom - box.top + 2 * kBoxMargin;
    box = RECT{kSplashWidth - boxWidth, kSplashHeight - boxHeight, kSplashWidth, kSplashHeight};
    FillRect(dc, &box, GetSysColorBrush(COLOR_INFOBK));
    DrawEdge(dc, &box, EDGE_RAISED, BF_RECT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    RECT inner{box.left + kBoxMargin, box.top + kBoxMargin, box.right - kBoxMargin, box.bottom - kBoxMargin};
    DrawTextW(dc, info.c_str(), -1, &inner, DT_VCENTER);
}

}  // namespace

HRESULT paint_Splash(HBITMAP* bitmap, COLORREF* background, int archive) {
    if (!bitmap || !background) return E_POINTER;
    *bitmap = nullptr;
    *background = 0;
    RgbImgPtr image;
    HRESULT hr = read_Picture(archive, image);
    if (FAILED(hr)) return hr;

    HDC screen = GetDC(nullptr);
    // The bitmap is made from the screen DC because a fresh memory DC is monochrome, and a bitmap
    // compatible with it would lose the colours.
    CGdiObject<HBITMAP> made(CreateCompatibleBitmap(screen, kSplashWidth, kSplashHeight));
    CMemoryDC dc(CreateCompatibleDC(screen));
    ReleaseDC(nullptr, screen);
    if (!made || !dc) return E_OUTOFMEMORY;
    {
        CSelectObject selected(dc.get(), made.get());
        SetMapMode(dc.get(), MM_TEXT);
        // Drawing takes the rows bottom-up in the device's blue-green-red order.
        image->flip();
        image->swap_RedBlue();
        const BYTE* first = image->get_Rows()[0];
        // After the swap a pixel's bytes run blue, green, red: 10, 20, 30 becomes RGB(30, 20, 10).
        const COLORREF back = RGB(first[2], first[1], first[0]);
        CGdiObject<HBRUSH> brush(CreateSolidBrush(back));
        const RECT all{0, 0, kSplashWidth, kSplashHeight};
        FillRect(dc.get(), &all, brush.get());
        // A picture 600 wide starts at x = 20; one 700 wide starts at -30 and is cut equally on
        // both sides.
        image->draw_At(dc.get(), (kSplashWidth - image->get_Width()) / 2,
                       (kSplashHeight - image->get_Height()) / 2);
        draw_Texts(dc.get());
        *background = back;
    }
    *bitmap = made.release();
    return S_OK;
}

HRESULT show_Splash(unsigned milliseconds) {
    HBITMAP bitmap = nullptr;
    COLORREF background = 0;
    HRESULT hr = paint_Splash(&bitmap, &background);
    // The splash window owns the bitmap from here.
    if (SUCCEEDED(hr)) hr = DisplaySplashScreen(bitmap, background, milliseconds) == 0 ? S_OK : E_FAIL;
    // A painting failure skips the window and lands in this same log entry.
    if (FAILED(hr))
        tavlog::log_Failure(dlgx_EditLogger(), CLogContext("DisplaySplashScreen", "Splash", 0), hr);
    return hr;
}
