#include "Pixelon/codecs/documents/OleDocumentHandler.h"

#include <algorithm>

#include "Pixelon/codecs/documents/OfficeConversion.h"
#include "Pixelon/codecs/documents/ProgramOutput.h"
#include "platform/gdi/gdi.h"

namespace pixelon {

namespace {

// Frees the off-screen bitmap the item is drawn into.
struct OffScreen {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;

    OffScreen(HDC target, int width, int height) : dc(CreateCompatibleDC(target)) {
        bitmap = CreateCompatibleBitmap(target, width, height);
        if (dc && bitmap) previous = SelectObject(dc, bitmap);
    }
    ~OffScreen() {
        if (previous) SelectObject(dc, previous);
        if (bitmap) DeleteObject(bitmap);
        if (dc) DeleteDC(dc);
    }
    OffScreen(const OffScreen&) = delete;
    OffScreen& operator=(const OffScreen&) = delete;
};

void fill(HDC dc, const RECT& rect, HBRUSH brush) {
    if (rect.right > rect.left && rect.bottom > rect.top) FillRect(dc, &rect, brush);
}

}  // namespace

HRESULT COleDocumentHandler::open(const char16_t* path) {
    extentWidth_ = extentHeight_ = 0;
    std::u16string pdf;
    HRESULT hr = convert_ToPdf(path, &pdf);
    if (FAILED(hr)) return hr;
    if (!get_PdfPageSize(pdf, &extentWidth_, &extentHeight_)) {
        extentWidth_ = extentHeight_ = 0;
        return E_FAIL;
    }
    hr = page_.open(pdf.c_str());
    if (FAILED(hr)) extentWidth_ = extentHeight_ = 0;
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
    const double scale = std::min(width / extentWidth_, height / extentHeight_);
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
    OffScreen buffer(dc, printer ? 1 : width, printer ? 1 : height);
    if (!printer && !buffer.previous) return E_FAIL;
    HDC into = printer ? dc : buffer.dc;
    const RECT area = printer ? rect : RECT{0, 0, width, height};
    const RECT item = item_Rect(area);

    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, kDocumentHatchColour);
    fill(into, RECT{area.left, area.top, area.right, item.top}, hatch);
    fill(into, RECT{area.left, item.bottom, area.right, area.bottom}, hatch);
    fill(into, RECT{area.left, item.top, item.left, item.bottom}, hatch);
    fill(into, RECT{item.right, item.top, area.right, item.bottom}, hatch);
    DeleteObject(hatch);
    fill(into, item, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const HRESULT drawn = page_.draw(into, item);
    FrameRect(into, &item, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (!printer) BitBlt(dc, rect.left, rect.top, width, height, buffer.dc, 0, 0, SRCCOPY);
    return drawn;
}

}  // namespace pixelon
