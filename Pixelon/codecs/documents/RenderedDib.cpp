/*
 * Has a view handler draw into a screen-compatible bitmap in memory, then reads that bitmap back
 * as padded 24-bit rows. The bitmap must leave its context between the two steps.
 */
#include "Pixelon/codecs/documents/RenderedDib.h"

#include <cstddef>

#include "platform/gdi/gdi.h"

namespace pixelon {

namespace {

// Frees the context and bitmap of one rendering.
struct RenderTarget {
    HDC screen = GetDC(nullptr);
    // Relies on declaration order: screen is initialised before dc.
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;

    RenderTarget(int width, int height) {
        bitmap = CreateCompatibleBitmap(screen, width, height);
        if (dc && bitmap) previous = SelectObject(dc, bitmap);
    }
    ~RenderTarget() {
        if (previous) SelectObject(dc, previous);
        if (bitmap) DeleteObject(bitmap);
        if (dc) DeleteDC(dc);
        if (screen) ReleaseDC(nullptr, screen);
    }
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    bool ready() const { return previous != nullptr; }
};

}  // namespace

bool render_Dib(IViewHandler& handler, int width, int height, std::vector<BYTE>* bits) {
    if (!bits || width <= 0 || height <= 0) return false;
    RenderTarget target(width, height);
    if (!target.ready()) return false;
    if (FAILED(handler.draw(target.dc, RECT{0, 0, width, height}))) return false;
    // Rounds up to whole 4-byte units: a width of 5 needs 15 bytes and gets 16.
    const std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    bits->assign(stride * std::size_t(height), 0);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // GetDIBits requires that the bitmap is not selected into a context. Clearing previous tells
    // the destructor that this has been done.
    SelectObject(target.dc, target.previous);
    target.previous = nullptr;
    return GetDIBits(target.dc, target.bitmap, 0, UINT(height), bits->data(), &info, DIB_RGB_COLORS) ==
           height;
}

}  // namespace pixelon
