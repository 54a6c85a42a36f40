/*
 * Shows an office document as a picture of its first page. Opening turns the document into a
 * cached PDF, asks for the page's size in points and hands the PDF to the page handler. A positive
 * extent marks that all of this worked, and both sizing and drawing refuse to go on without it.
 * Drawing builds the picture in layers, back to front: hatch, white sheet, page, frame, icon. On a
 * screen the layers meet in an off-screen bitmap and arrive in one copy.
 */
#include "Pixelon/codecs/documents/OleDocumentHandler.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "Pixelon/codecs/documents/OfficeConversion.h"
#include "Pixelon/codecs/documents/PictureFile.h"
#include "Pixelon/codecs/documents/ProgramOutput.h"
#include "Pixelon/pixels/Rows.h"
#include "platform/gdi/gdi.h"
#include "platform/win/typeicon.h"

namespace pixelon {

namespace {

// Frees the off-screen bitmap the item is drawn into.
struct OffScreen {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;

    // The bitmap is made from the target, because a fresh memory context holds a monochrome bitmap
    // and would give a monochrome one. previous is set only when context, bitmap and selection all
    // succeeded, so callers need test nothing else.
    OffScreen(HDC target, int width, int height) : dc(CreateCompatibleDC(target)) {
        bitmap = CreateCompatibleBitmap(target, width, height);
        if (dc && bitmap) previous = SelectObject(dc, bitmap);
    }
    // The bitmap is selected out first, since GDI does not delete a bitmap that a context still
    // holds.
    ~OffScreen() {
        if (previous) SelectObject(dc, previous);
        if (bitmap) DeleteObject(bitmap);
        if (dc) DeleteDC(dc);
    }
    // A copy would free the same handles twice.
    OffScreen(const OffScreen&) = delete;
    OffScreen& operator=(const OffScreen&) = delete;
};

// Skips empty strips, which arise wherever the page touches an edge of the target.
void fill(HDC dc, const RECT& rect, HBRUSH brush) {
    if (rect.right > rect.left && rect.bottom > rect.top) FillRect(dc, &rect, brush);
}

// Draws the icon file (a PNG with transparency) at its own size with its top-left corner at (x, y), blended
// over what the context holds there (over white where that cannot be read).
void draw_IconFile(HDC dc, int x, int y, const std::u16string& file) {
    RowsHolder rows;
    int width = 0, height = 0;
    if (!read_IconFile(file, rows, &width, &height)) return;
    // DIB rows are padded to a multiple of 4 bytes: 33 pixels take 99 bytes and a stride of 100.
    const std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    std::vector<BYTE> dib(stride * std::size_t(height));
    for (int row = 0; row < height; ++row) {
        // A positive height in the header means bottom-up, so the icon's row 0 goes into the last
        // row of the DIB.
        BYTE* target = dib.data() + std::size_t(height - 1 - row) * stride;
        for (int column = 0; column < width; ++column) {
            const DWORD pixel = pixel_At(rows.get()[row], column);
            COLORREF under = GetPixel(dc, x + column, y + row);
            if (under == COLORREF(CLR_INVALID)) under = 0xFFFFFF;
            const unsigned alpha = pixel >> 24;
            // COLORREF and the picture's pixels both hold red in the low byte; the DIB holds blue first.
            for (int c = 0; c < 3; ++c) {
                // Adding 127 rounds the division by 255. With alpha 128, a channel of 200 over
                // white gives (25600 + 32385 + 127) / 255 = 227.
                const unsigned mixed = (((pixel >> (8 * c)) & 0xFF) * alpha +
                                        ((under >> (8 * c)) & 0xFF) * (255 - alpha) + 127) /
                                       255;
                target[3 * column + 2 - c] = BYTE(mixed);
            }
        }
    }
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    SetDIBitsToDevice(dc, x, y, DWORD(width), DWORD(height), 0, 0, 0, UINT(height), dib.data(), &info,
                      DIB_RGB_COLORS);
}

}  // namespace

HRESULT COleDocumentHandler::open(const char16_t* path) {
    // Cleared first, so that a failed open leaves no size or icon of an earlier document behind.
    extentWidth_ = extentHeight_ = 0;
    icon_.clear();
    std::u16string pdf;
    HRESULT hr = convert_ToPdf(path, &pdf);
    if (FAILED(hr)) return hr;
    if (!get_PdfPageSize(pdf, &extentWidth_, &extentHeight_)) {
        extentWidth_ = extentHeight_ = 0;
        return E_FAIL;
    }
    hr = page_.open(pdf.c_str());
    if (FAILED(hr)) {
        // The size was already stored, but without an open page it must not let get_Size or draw
        // proceed.
        extentWidth_ = extentHeight_ = 0;
        return hr;
    }
    // Looked up by the document's own path; the PDF's would give the icon of PDF files.
    icon_ = win::type_IconFile(path, kDocumentIconSize);
    return hr;
}

HRESULT COleDocumentHandler::get_Size(int* width, int* height) {
    if (!width || !height) return E_POINTER;
    if (extentWidth_ <= 0 || extentHeight_ <= 0) {
        *width = *height = 0;
        return E_FAIL;
    }
    int screenWidth = 0, screenHeight = 0;
    screen_Size(&screenWidth, &screenHeight);
    const double halfWidth = screenWidth / 2.0, halfHeight = screenHeight / 2.0;
    const double ratio = extentWidth_ / extentHeight_;
    // The narrower limit decides. On a 1920 × 1080 screen the box is 960 × 540; a page of 595 ×
    // 842 points has ratio 0.707, so the height rules and the result is 381 × 540, fractions cut
    // off.
    if (halfWidth < halfHeight * ratio) {
        *width = int(halfWidth);
        *height = int(halfWidth / ratio);
    } else {
        *width = int(halfHeight * ratio);
        *height = int(halfHeight);
    }
    return S_OK;
}

RECT COleDocumentHandler::item_Rect(const RECT& target) const {
    const int width = target.right - target.left, height = target.bottom - target.top;
    if (extentWidth_ <= 0 || extentHeight_ <= 0 || width <= 0 || height <= 0) return target;
    // The smaller scale makes both sides fit. A 595 × 842 page in a 400 × 400 target gets scale
    // 0.475, so 283 × 400 pixels with left edge 58.
    const double scale = std::min(width / extentWidth_, height / extentHeight_);
    // The clamp keeps a very thin page at least one pixel wide and stops rounding from passing the
    // target's edge.
    const int w = std::clamp(int(extentWidth_ * scale + 0.5), 1, width);
    const int h = std::clamp(int(extentHeight_ * scale + 0.5), 1, height);
    const int left = target.left + (width - w) / 2, top = target.top + (height - h) / 2;
    return RECT{left, top, left + w, top + h};
}

HRESULT COleDocumentHandler::draw(HDC dc, const RECT& rect) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (extentWidth_ <= 0 || extentHeight_ <= 0) return E_FAIL;
    if (width <= 0 || height <= 0) return E_FAIL;
    // A printer gets the drawing directly; a screen target from an off-screen bitmap in one copy.
    const bool printer = GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER;
    // For a printer the buffer is a 1 × 1 dummy that is never drawn into, so its failure does not
    // matter there.
    OffScreen buffer(dc, printer ? 1 : width, printer ? 1 : height);
    if (!printer && !buffer.previous) return E_FAIL;
    HDC into = printer ? dc : buffer.dc;
    // Buffer coordinates start at 0; the offset of rect comes back only in the final BitBlt.
    const RECT area = printer ? rect : RECT{0, 0, width, height};
    const RECT item = item_Rect(area);

    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, kDocumentHatchColour);
    fill(into, RECT{area.left, area.top, area.right, item.top}, hatch);
    fill(into, RECT{area.left, item.bottom, area.right, area.bottom}, hatch);
    fill(into, RECT{area.left, item.top, item.left, item.bottom}, hatch);
    fill(into, RECT{item.right, item.top, area.right, item.bottom}, hatch);
    DeleteObject(hatch);
    fill(into, item, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The result is kept while frame, icon and copy still follow, so a page that fails to draw
    // still leaves a framed sheet on the target and the caller learns of the failure.
    const HRESULT drawn = page_.draw(into, item);
    FrameRect(into, &item, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Comes last because the blending reads back the pixels already drawn beneath the icon.
    if (!icon_.empty()) draw_IconFile(into, area.left, area.top, icon_);
    if (!printer) BitBlt(dc, rect.left, rect.top, width, height, buffer.dc, 0, 0, SRCCOPY);
    return drawn;
}

}  // namespace pixelon
