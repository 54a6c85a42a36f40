// Fuzz target: any bytes as an enhanced metafile, played through the GDI+ player and through GDI playback,
// and written as a Windows metafile that is played again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "TavCommon/metafile/CGdiPlusEmfPlayer.h"
#include "platform/gdi/cairo_dc.h"
#include "platform/gdi/wmf.h"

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
    // The same records written as a Windows metafile and played from it.
    if (const UINT length = GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, nullptr)) {
        std::vector<BYTE> wmf(length);
        if (GetWinMetaFileBits(emf, length, wmf.data(), MM_ANISOTROPIC, nullptr) == length)
            if (HENHMETAFILE back = SetWinMetaFileBits(length, wmf.data(), nullptr, nullptr)) {
                PlayEnhMetaFile(dc, back, &r);
                DeleteEnhMetaFile(back);
            }
    }
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    DeleteEnhMetaFile(emf);
    return 0;
}
