/*
 * Packs a bitmap into one block of global memory and scales rectangles. make_Dib calls GetDIBits
 * twice on the same screen DC: the first call completes the header, which settles the size of the
 * block, and the second reads the colour table and bits straight into that block.
 */
#include "TavDlgX/dragdrop/PackedDib.h"

#include <cstring>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/text/text.h"
#include "platform/win/globalmem.h"

namespace {

// The screen DC with the palette selected and realised, given back and released on every path.
class CScreenPalette {
public:
    explicit CScreenPalette(HPALETTE palette) : dc_(GetDC(nullptr)) {
        if (dc_) {
            previous_ = SelectPalette(dc_, palette, FALSE);
            RealizePalette(dc_);
        }
    }
    // The old palette must go back before ReleaseDC, after which the DC may no longer be used.
    ~CScreenPalette() {
        if (!dc_) return;
        if (previous_) SelectPalette(dc_, previous_, FALSE);
        ReleaseDC(nullptr, dc_);
    }
    CScreenPalette(const CScreenPalette&) = delete;
    CScreenPalette& operator=(const CScreenPalette&) = delete;
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    HPALETTE previous_ = nullptr;
};

}  // namespace

HGLOBAL make_Dib(HBITMAP bitmap, DWORD compression, HPALETTE palette) {
    // BI_BITFIELDS puts three colour masks behind the header, and head reserves no room for them
    // above 8 bits.
    if (compression == BI_BITFIELDS || !bitmap) return nullptr;
    if (!palette) palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    BITMAP format{};
    if (!GetObjectW(bitmap, sizeof format, &format)) return nullptr;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = format.bmWidth;
    header.biHeight = format.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(format.bmPlanes * format.bmBitsPixel);
    header.biCompression = compression;
    // Up to 8 bits a pixel is an index into a colour table: 8 bits give 256 entries and a head of
    // 40 + 256 * 4 = 1064 bytes, 24 bits just the 40.
    const std::size_t colours = header.biBitCount <= 8 ? std::size_t{1} << header.biBitCount : 0;
    const std::size_t head = sizeof header + colours * sizeof(RGBQUAD);

    CScreenPalette screen(palette);
    if (!screen.dc()) return nullptr;
    // The header and colour table first: GetDIBits without bits fills in the header.
    std::string info(head, '\0');
    std::memcpy(info.data(), &header, sizeof header);
    auto* described = reinterpret_cast<BITMAPINFO*>(info.data());
    if (!GetDIBits(screen.dc(), bitmap, 0, static_cast<UINT>(header.biHeight), nullptr, described,
                   DIB_RGB_COLORS))
        return nullptr;
    std::memcpy(&header, info.data(), sizeof header);
    if (header.biSizeImage == 0) {
        // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, rounded up to 256, so 32
        // bytes. Compressed data gets half as much again as reserve.
        const DWORD row = ((static_cast<DWORD>(header.biWidth) * header.biBitCount + 31) & ~31u) / 8;
        header.biSizeImage = row * static_cast<DWORD>(header.biHeight);
        if (compression != BI_RGB) header.biSizeImage += header.biSizeImage / 2;
        std::memcpy(info.data(), &header, sizeof header);
    }

    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, head + header.biSizeImage);
    if (!block) return nullptr;
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    bool read = false;
    if (bytes) {
        std::memcpy(bytes, info.data(), head);
        read = GetDIBits(screen.dc(), bitmap, 0, static_cast<UINT>(header.biHeight), bytes + head,
                         reinterpret_cast<BITMAPINFO*>(bytes), DIB_RGB_COLORS) != 0;
        GlobalUnlock(block);
    }
    if (!read) {
        GlobalFree(block);
        return nullptr;
    }
    return block;
}

// Each edge is rounded by itself, so equal widths can come out different: at 1/2, 0..1 becomes
// 0..1 but 1..2 becomes 1..1.
RECT scale_Rect(const RECT& rect, int numerator, int denominator) {
    return RECT{MulDiv(rect.left, numerator, denominator), MulDiv(rect.top, numerator, denominator),
                MulDiv(rect.right, numerator, denominator), MulDiv(rect.bottom, numerator, denominator)};
}
