#include "platform/gdi/drawdib.h"

#include <memory>

namespace {
// A handle stands for nothing more than its own existence; drawing needs no state.
struct DrawDibState {};
}  // namespace

HDRAWDIB DrawDibOpen() {
    return reinterpret_cast<HDRAWDIB>(new DrawDibState);
}

BOOL DrawDibClose(HDRAWDIB hdd) {
    if (!hdd) return FALSE;
    delete reinterpret_cast<DrawDibState*>(hdd);
    return TRUE;
}

BOOL DrawDibDraw(HDRAWDIB hdd, HDC hdc, int xd, int yd, int cxd, int cyd, const BITMAPINFOHEADER* header,
                 const void* bits, int xs, int ys, int cxs, int cys, UINT flags) {
    if (!hdd || !hdc || !header || !bits) return FALSE;
    if (cxd == -1) cxd = cxs;
    if (cyd == -1) cyd = cys;
    // BI_RGB 32-bit DIBs carry no alpha: the layer's DIB transfer treats them as opaque.
    return StretchDIBits(hdc, xd, yd, cxd, cyd, xs, ys, cxs, cys, bits,
                         reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, SRCCOPY) != 0;
}
