/*
 * Classifies, draws and measures enhanced metafiles through GDI and GDI+. The three functions
 * share no state. The kind query and the image drawing both wrap the handle in a temporary GDI+
 * metafile and dispose of it before returning; the handle itself stays with the caller. Measuring
 * works from the metafile's header alone: it derives the reference device's resolution, converts
 * the frame to pixels of the target device, then shrinks the result to that device's area.
 */
#include "TavCommon/metafile/MetafileHelpers.h"

#include <algorithm>

#include "platform/text/text.h"

int GetMetafileKind(HENHMETAFILE metafile) {
    GpMetafile* m = nullptr;
    // FALSE keeps GDI+ from taking over the handle, so disposing of the wrapper leaves the
    // caller's metafile alive. A failure here is reported as plain EMF, as is a failed header
    // query below.
    if (GdipCreateMetafileFromEmf(metafile, FALSE, &m) != Ok) return MetafileTypeEmf;
    MetafileHeader header{};
    const GpStatus s = GdipGetMetafileHeaderFromMetafile(m, &header);
    GdipDisposeImage(m);
    if (s == Ok && (header.Type == MetafileTypeEmfPlusOnly || header.Type == MetafileTypeEmfPlusDual))
        return header.Type;
    return MetafileTypeEmf;
}

BOOL DrawMetafileImage(HDC hdc, HENHMETAFILE metafile, const RECT* bounds) {
    if (!bounds) return FALSE;
    GpMetafile* m = nullptr;
    if (GdipCreateMetafileFromEmf(metafile, FALSE, &m) != Ok) return FALSE;
    GpGraphics* g = nullptr;
    BOOL ok = FALSE;
    if (GdipCreateFromHDC(hdc, &g) == Ok) {
        // GDI+ takes a width and a height, not a right and bottom edge: bounds of 10 to 110 become
        // a width of 100.
        ok = GdipDrawImageRectI(g, m, bounds->left, bounds->top, bounds->right - bounds->left,
                                bounds->bottom - bounds->top) == Ok;
        GdipDeleteGraphics(g);
    }
    GdipDisposeImage(m);
    return ok;
}

BOOL MeasureMetafile(HENHMETAFILE metafile, SIZE* size, HDC hdc, float* scale) {
    ENHMETAHEADER h{};
    if (!metafile || !size || GetEnhMetaFileHeader(metafile, sizeof(h), &h) == 0) return FALSE;
    // Resolution of the reference device; a header without a size in millimetres cannot be measured.
    if (h.szlMillimeters.cx <= 0 || h.szlMillimeters.cy <= 0) return FALSE;
    // An inch is 25.4 mm, hence 254 over ten times the millimetres: 1920 pixels on 508 mm give
    // 1920 * 254 / 5080 = 96 dpi.
    const int dpiX = MulDiv(h.szlDevice.cx, 254, h.szlMillimeters.cx * 10);
    const int dpiY = MulDiv(h.szlDevice.cy, 254, h.szlMillimeters.cy * 10);
    // MulDiv answers -1 on overflow, which this test catches too; both values are divisors below.
    if (dpiX <= 0 || dpiY <= 0) return FALSE;
    const bool screen = hdc == nullptr;
    if (screen) hdc = GetDC(nullptr);
    const int lx = GetDeviceCaps(hdc, LOGPIXELSX), ly = GetDeviceCaps(hdc, LOGPIXELSY);
    if (screen) ReleaseDC(nullptr, hdc);
    const int areaX = MulDiv(h.szlDevice.cx, lx, dpiX), areaY = MulDiv(h.szlDevice.cy, ly, dpiY);
    if (areaX <= 0 || areaY <= 0) return FALSE;
    // Frame sizes in 64 bits: the header's corners may lie anywhere in the 32-bit range.
    auto frame = [](LONG a, LONG b, int dpi) {
        // The frame is in hundredths of a millimetre, 2540 to the inch, with both edges included:
        // 0 to 2539 at 96 dpi is 96 pixels.
        const long long v = (static_cast<long long>(b) - a + 1) * dpi / 2540;
        return static_cast<int>(std::clamp<long long>(v, -0x7FFFFFFF, 0x7FFFFFFF));
    };
    int w = frame(h.rclFrame.left, h.rclFrame.right, dpiX);
    int hgt = frame(h.rclFrame.top, h.rclFrame.bottom, dpiY);
    // Rescales from the reference resolution to the target's: 96 pixels at 96 dpi become 192 at
    // 192 dpi. An empty or inverted frame ends up as 1 pixel, which also keeps the divisions below
    // away from zero.
    w = std::max(1, MulDiv(w, lx, dpiX));
    hgt = std::max(1, MulDiv(hgt, ly, dpiY));
    float s = 1.0f;
    if (areaX >= w && areaY >= hgt) {
        *size = {w, hgt};
    } else if (areaX >= areaY) {
        // In a wide area the height is limited first and the width follows in proportion. For an
        // area of 1920x1080 and a frame of 3840x1080 this gives 3840x1080, which the width check
        // further down turns into 1920x540.
        const int height = std::min(areaY, hgt);
        const int width = std::max(1, MulDiv(height, w, hgt));
        *size = {width, height};
    } else {
        const int width = std::min(areaX, w);
        const int height = std::max(1, MulDiv(width, hgt, w));
        *size = {width, height};
    }
    // A frame whose shape differs from the area's must still fit inside it.
    if (size->cx > areaX) *size = {areaX, std::max(1, MulDiv(areaX, hgt, w))};
    if (size->cy > areaY) *size = {std::max(1, MulDiv(areaY, w, hgt)), areaY};
    if (!(areaX >= w && areaY >= hgt))
        s = areaX >= areaY ? static_cast<float>(size->cx) / static_cast<float>(areaX)
                           : static_cast<float>(size->cy) / static_cast<float>(areaY);
    if (scale) *scale = s;
    return TRUE;
}
