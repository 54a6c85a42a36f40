// Fuzz target: any bytes as an enhanced metafile, played through the GDI+ player and through GDI playback.
#include <cstddef>
#include <cstdint>

#include "TavCommon/metafile/CGdiPlusEmfPlayer.h"
#include "platform/gdi/cairo_dc.h"

// fontconfig keeps a block of its configuration; cairo keeps a scaled font of a huge size it made for an
// outline.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libcairo.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(size), data);
    if (!emf) return 0;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = gdi::CreateImageBitmap(64, 48);
    HGDIOBJ old = SelectObject(dc, bm);
    RECT r{0, 0, 64, 48};
    {
        CGdiPlusEmfPlayer player;
        player.Play(dc, emf, 0, &r);
    }
    PlayEnhMetaFile(dc, emf, &r);
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    DeleteEnhMetaFile(emf);
    return 0;
}
