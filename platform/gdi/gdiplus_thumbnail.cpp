// Thumbnails of GDI+ images: the image drawn smaller into a new bitmap with high-quality filtering.
#include "platform/gdi/gdiplus.h"

// The source is drawn over the whole of a new 32-bit ARGB bitmap, so a size of another aspect
// stretches it. The caller owns the result, and once the arguments pass, a failure leaves null in
// its place.
GpStatus GdipGetImageThumbnail(GpImage* image, UINT width, UINT height, GpImage** thumbnail, void*, void*) {
    if (!image || !thumbnail) return InvalidParameter;
    *thumbnail = nullptr;
    if (width == 0 && height == 0) width = height = 120;  // GDI+'s default thumbnail size
    // A single zero is refused: 0 × 0 has become 120 × 120 by now, but 0 × 50 fails.
    if (width == 0 || height == 0 || width > 0x7FFF || height > 0x7FFF) return InvalidParameter;
    const INT w = static_cast<INT>(width), h = static_cast<INT>(height);
    GpBitmap* bitmap = nullptr;
    GpStatus status = GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppARGB, nullptr, &bitmap);
    if (status != Ok) return status;
    GpGraphics* graphics = nullptr;
    status = GdipGetImageGraphicsContext(bitmap, &graphics);
    if (status == Ok) {
        GdipSetInterpolationMode(graphics, InterpolationModeHighQualityBicubic);
        GdipSetPixelOffsetMode(graphics, PixelOffsetModeHighQuality);
        status = GdipDrawImageRectI(graphics, image, 0, 0, w, h);
        GdipDeleteGraphics(graphics);
    }
    // The bitmap is not handed out yet, so a failure must free it here.
    if (status != Ok) {
        GdipDisposeImage(bitmap);
        return status;
    }
    *thumbnail = bitmap;
    return Ok;
}
