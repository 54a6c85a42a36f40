// Fuzz target: any bytes as a Windows metafile, turned into an enhanced metafile (the import path) and played
// straight onto a bitmap; and the same bytes as an enhanced metafile, played and drawn as a GDI+ image, which
// plays its EMF+ records.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/cairo_dc.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdiplus.h"
#include "platform/gdi/wmf.h"

// fontconfig keeps a block of its configuration; cairo keeps a scaled font of a huge size it made for an
// outline.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libcairo.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = gdi::CreateImageBitmap(64, 48);
    HGDIOBJ old = SelectObject(dc, bm);
    const METAFILEPICT picture{MM_ANISOTROPIC, 2000, 1500, nullptr};
    if (HENHMETAFILE emf = SetWinMetaFileBits(static_cast<UINT>(size), data, nullptr, &picture)) {
        const RECT r{0, 0, 64, 48};
        PlayEnhMetaFile(dc, emf, &r);
        DeleteEnhMetaFile(emf);
    }
    if (HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(size), data)) {
        const RECT r{0, 0, 64, 48};
        PlayEnhMetaFile(dc, emf, &r);
        GpMetafile* image = nullptr;
        GpGraphics* graphics = nullptr;
        if (GdipCreateMetafileFromEmf(emf, FALSE, &image) == Ok && GdipCreateFromHDC(dc, &graphics) == Ok)
            (void)GdipDrawImageRectI(graphics, image, 0, 0, 64, 48);
        if (graphics) GdipDeleteGraphics(graphics);
        if (image) GdipDisposeImage(image);
        DeleteEnhMetaFile(emf);
    }
    if (HMETAFILE wmf = SetMetaFileBitsEx(static_cast<UINT>(size), data)) {
        PlayMetaFile(dc, wmf);
        DeleteMetaFile(wmf);
    }
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    return 0;
}
