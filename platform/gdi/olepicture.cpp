// OLE bitmap pictures loaded from bitmap files.
#include "platform/gdi/olepicture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/guard.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scopes.h"
#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/wholefile.h"

namespace {

constexpr int kScreenDpi = 96;

// Uses a fixed density instead of asking the screen, so a picture reports the same size on every
// display: 96 pixels are always 2540 units.
LONG to_Himetric(int pixels) {
    return MulDiv(pixels, 2540, kScreenDpi);
}

// A picture over a bitmap it owns.
class CBitmapPicture final : public com::ComObject<IPicture> {
public:
    // Takes over the bitmap, which the destructor deletes. If GetObjectW fails, info stays zeroed,
    // the size is 0 by 0 and Render refuses to draw.
    explicit CBitmapPicture(HBITMAP bitmap) : bitmap_(bitmap) {
        BITMAP info{};
        GetObjectW(bitmap, sizeof info, &info);
        pixels_ = {info.bmWidth, info.bmHeight};
    }
    ~CBitmapPicture() override { DeleteObject(bitmap_); }

    HRESULT get_Handle(OLE_HANDLE* handle) override {
        // The handle is lent, not given: it dies with the picture, so the caller must neither
        // delete it nor use it after releasing the picture.
        if (!handle) return E_POINTER;
        *handle = reinterpret_cast<OLE_HANDLE>(bitmap_);
        return S_OK;
    }
    HRESULT get_hPal(OLE_HANDLE* palette) override {
        if (!palette) return E_POINTER;
        *palette = 0;
        return S_OK;
    }
    HRESULT get_Type(SHORT* type) override {
        if (!type) return E_POINTER;
        *type = PICTYPE_BITMAP;
        return S_OK;
    }
    HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override {
        if (!width) return E_POINTER;
        *width = to_Himetric(pixels_.cx);
        return S_OK;
    }
    HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override {
        if (!height) return E_POINTER;
        *height = to_Himetric(pixels_.cy);
        return S_OK;
    }
    // The source rectangle is in HIMETRIC measured from the bottom; it becomes a pixel rectangle from the
    // top.
    HRESULT Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                   OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, const RECT*) override {
        if (!hdc) return E_INVALIDARG;
        const LONG w = to_Himetric(pixels_.cx), h = to_Himetric(pixels_.cy);
        // The bitmap's own size is the divisor in the conversions below, so an empty bitmap has to
        // be refused before them.
        if (w <= 0 || h <= 0 || cxSrc == 0 || cySrc == 0) return E_INVALIDARG;
        const int sx = MulDiv(xSrc, pixels_.cx, w), sw = MulDiv(cxSrc, pixels_.cx, w);
        // A positive cySrc would run upwards, so callers pass it negative to draw upright. For a
        // bitmap of 96 by 48 pixels h is 1270; ySrc = 1270 with cySrc = -1270 gives sy = 0 and sh
        // = 48, the whole height from the top row.
        const int sy = MulDiv(h - ySrc, pixels_.cy, h), sh = MulDiv(-cySrc, pixels_.cy, h);
        HDC memory = CreateCompatibleDC(hdc);
        if (!memory) return E_FAIL;
        HGDIOBJ old = SelectObject(memory, bitmap_);
        // HALFTONE averages source pixels when the picture shrinks. The mode belongs to the
        // caller's DC, so the earlier one is put back after the copy.
        const int oldMode = SetStretchBltMode(hdc, HALFTONE);
        const BOOL drawn = StretchBlt(hdc, x, y, cx, cy, memory, sx, sy, sw, sh, SRCCOPY);
        SetStretchBltMode(hdc, oldMode);
        // The bitmap must leave the memory DC before that DC is deleted, since it lives on and is
        // selected again at the next Render.
        SelectObject(memory, old);
        DeleteDC(memory);
        return drawn ? S_OK : E_FAIL;
    }
    HRESULT set_hPal(OLE_HANDLE) override { return E_NOTIMPL; }
    HRESULT get_CurDC(HDC* hdc) override {
        if (!hdc) return E_POINTER;
        *hdc = nullptr;
        return S_OK;
    }
    HRESULT SelectPicture(HDC, HDC*, OLE_HANDLE*) override { return E_NOTIMPL; }
    HRESULT get_KeepOriginalFormat(BOOL* keep) override {
        if (!keep) return E_POINTER;
        *keep = FALSE;
        return S_OK;
    }
    HRESULT put_KeepOriginalFormat(BOOL) override { return S_OK; }
    HRESULT PictureChanged() override { return S_OK; }
    HRESULT SaveAsFile(IStream*, BOOL, LONG*) override { return E_NOTIMPL; }
    HRESULT get_Attributes(DWORD* attributes) override {
        if (!attributes) return E_POINTER;
        *attributes = 0;
        return S_OK;
    }

private:
    HBITMAP bitmap_;
    SIZE pixels_{};
};

// The bitmap of a bitmap file's bytes, or null when they are no bitmap this layer reads.
HBITMAP decode_Bitmap(const std::vector<BYTE>& data) {
    constexpr std::size_t kFileHeader = 14;
    // The file header and the smallest accepted info header take 14 + 40 = 54 bytes, so the fixed
    // fields read below lie inside the data.
    if (data.size() < kFileHeader + sizeof(BITMAPINFOHEADER) || data[0] != 'B' || data[1] != 'M')
        return nullptr;
    DWORD bitsOffset = 0;
    // The offset of the pixels sits at byte 10 of the file header. Copying it out avoids reading a
    // DWORD through a pointer that may not be aligned.
    std::memcpy(&bitsOffset, data.data() + 10, sizeof bitsOffset);
    // The packed header with its masks and colours, copied to aligned memory.
    const std::size_t available = data.size() - kFileHeader;
    // Rounds up to whole DWORDs: 1001 bytes need 251 of them. The vector starts zeroed, so the
    // spare bytes at the end read as zero.
    std::vector<DWORD> info((std::min<std::size_t>(available, 2048) + 3) / 4);
    // The source may be shorter than the rounded buffer, so the copy stops at the end of the data.
    std::memcpy(info.data(), data.data() + kFileHeader, std::min<std::size_t>(available, info.size() * 4));
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
    const BITMAPINFOHEADER& header = bmi->bmiHeader;
    const DWORD head = emf::get_DibHeaderSize(bmi, DIB_RGB_COLORS);
    const DWORD bits = emf::get_DibBitsSize(header);
    // A header can announce more masks and colours than the file holds, hence the comparison with
    // available.
    if (!head || head > available || !bits || header.biPlanes != 1) return nullptr;
    if (header.biCompression != BI_RGB && header.biCompression != BI_BITFIELDS) return nullptr;
    switch (header.biBitCount) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            return nullptr;
    }
    // The first test keeps the unsigned subtraction in the second from wrapping around.
    if (bitsOffset > data.size() || data.size() - bitsOffset < bits) return nullptr;
    // Filled apart from its creation, so that pixels the layer cannot decode refuse the file.
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBitmap(screen, &header, 0, nullptr, nullptr, DIB_RGB_COLORS);
    // A negative height marks a top-down bitmap, so the number of rows is its absolute value.
    // SetDIBits answers the rows it set, and 0 means failure.
    const bool filled = bitmap && SetDIBits(screen, bitmap, 0, static_cast<UINT>(std::abs(header.biHeight)),
                                            data.data() + bitsOffset, bmi, DIB_RGB_COLORS) > 0;
    ReleaseDC(nullptr, screen);
    if (!filled && bitmap) DeleteObject(bitmap);
    return filled ? bitmap : nullptr;
}

}  // namespace

HRESULT OleLoadPicturePath(LPCOLESTR path, IUnknown*, DWORD, OLE_COLOR, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!path || !*path) return E_INVALIDARG;
    std::vector<BYTE> data;
    if (!win::read_WholeFile(text::view(path), data)) return HRESULT_FROM_WIN32(GetLastError());
    // Holds the bitmap until a picture takes it over, so that leaving early deletes it.
    CGdiObject<HBITMAP> bitmap(decode_Bitmap(data));
    if (!bitmap) return CTL_E_INVALIDPICTURE;
    return com::guard([&] {
        // If this throws, the wrapper still owns the bitmap and deletes it. Releasing the wrapper
        // any earlier would leak it then.
        auto picture = com::make_object<CBitmapPicture>(bitmap.get());
        bitmap.release();  // the picture owns it now
        return picture->QueryInterface(iid, out);
    });
}
