/*
 * Copies the pixels of gdi icons and bitmaps into wx bitmaps, and translates a gdi font into a wx
 * font. Both bitmap conversions end in one helper that takes 32-bit top-down pixels; they differ
 * in where the pixels come from and in whether alpha is kept. Each conversion answers a null or
 * unreadable handle with an invalid wx object, so callers test the result with IsOk().
 */
#include "platform/ui/paint/Convert.h"

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <cmath>
#include <vector>

#include "platform/gdi/scopes.h"
#include "platform/text/text.h"

namespace ui {

namespace {

// A wxImage of 0xAARRGGBB pixels, top-down; with straight alpha when `alpha`, else opaque.
wxImage image_Of(const std::uint32_t* pixels, int width, int height, bool alpha) {
    // The false skips clearing the image, as the loop below writes every pixel.
    wxImage image(width, height, false);
    if (alpha) image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* a = alpha ? image.GetAlpha() : nullptr;
    for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i) {
        const std::uint32_t p = pixels[i];
        rgb[i * 3] = static_cast<unsigned char>(p >> 16);
        rgb[i * 3 + 1] = static_cast<unsigned char>(p >> 8);
        rgb[i * 3 + 2] = static_cast<unsigned char>(p);
        if (a) a[i] = static_cast<unsigned char>(p >> 24);
    }
    return image;
}

}  // namespace

wxBitmap to_Bitmap(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return {};
    // GetIconInfo hands out new bitmaps that the caller must delete; these scopes do so on each
    // return path.
    CGdiObject<HBITMAP> color(info.hbmColor), mask(info.hbmMask);
    // The colour bitmap is a top-down 32-bit DIB section with straight alpha.
    DIBSECTION section{};
    // Only a DIB section fills the whole DIBSECTION; a plain bitmap gives a smaller size and has
    // no bits to read here.
    if (GetObjectW(color.get(), sizeof section, &section) != static_cast<int>(sizeof section) ||
        !section.dsBm.bmBits || section.dsBm.bmBitsPixel != 32)
        return {};
    return wxBitmap(image_Of(static_cast<const std::uint32_t*>(section.dsBm.bmBits), section.dsBm.bmWidth,
                             section.dsBm.bmHeight, true));
}

wxBitmap to_Bitmap(HBITMAP bitmap) {
    BITMAP header{};
    if (!bitmap || !GetObjectW(bitmap, sizeof header, &header) || header.bmWidth <= 0 || header.bmHeight <= 0)
        return {};
    const int width = header.bmWidth, height = std::abs(header.bmHeight);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height asks GetDIBits for the top row first, the order image_Of expects.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    CMemoryDC dc(CreateCompatibleDC(nullptr));
    // The result is the number of rows copied, so a partial copy is refused as well.
    if (GetDIBits(dc.get(), bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) !=
        height)
        return {};
    return wxBitmap(image_Of(pixels.data(), width, height, false));
}

wxFont to_Font(HFONT font) {
    LOGFONTW logical{};
    if (!font || GetObjectW(font, sizeof logical, &logical) != static_cast<int>(sizeof logical)) return {};
    // A negative height is the em in pixels; a positive one is the cell, whose internal leading gdi knows.
    int em = std::abs(logical.lfHeight);
    if (logical.lfHeight > 0) {
        CMemoryDC dc(CreateCompatibleDC(nullptr));
        CSelectObject selected(dc.get(), font);
        TEXTMETRICW metrics{};
        if (GetTextMetricsW(dc.get(), &metrics)) em = metrics.tmHeight - metrics.tmInternalLeading;
    }
    if (em == 0) em = 11;  // 0 asks for the default size
    const int dpi = wxGetDisplayPPI().y > 0 ? wxGetDisplayPPI().y : 96;
    // Pixels to points: an em of 16 at 96 dpi is 16 * 72 / 96 = 12 points.
    wxFontInfo info(em * 72.0 / dpi);
    info.FaceName(wxString::FromUTF8(text::to_Utf8(logical.lfFaceName)))
        .Italic(logical.lfItalic != 0)
        .Underlined(logical.lfUnderline != 0)
        .Strikethrough(logical.lfStrikeOut != 0);
    // Weight 0 means "don't care" and leaves wx its own default.
    if (logical.lfWeight > 0) info.Weight(static_cast<int>(logical.lfWeight));
    return wxFont(info);
}

}  // namespace ui
