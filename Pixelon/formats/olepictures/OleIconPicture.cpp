/*
 * Turns the bytes of an icon file into an IPicture. create_IconPicture decodes an image from the
 * bytes, make_Premultiplied copies it into a bitmap that AlphaBlend can draw, and the finished
 * picture owns both that bitmap and the file bytes. From there the two go separate ways: Render
 * draws from the bitmap alone, SaveAsFile writes the bytes alone. Sizes leave the object in
 * HIMETRIC and come back through Render's source rectangle, so both directions must use the same
 * conversion.
 */
#include "Pixelon/formats/olepictures/OleIconPicture.h"

#include <utility>

#include "Pixelon/base/PixelonGuard.h"
#include "Pixelon/formats/olepictures/IconFile.h"
#include "platform/com/ComObject.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"

namespace pixelon {

namespace {

constexpr int kScreenDpi = 96;

// An inch is 2540 HIMETRIC units, so 48 pixels at 96 dpi give 48 * 2540 / 96 = 1270.
LONG to_Himetric(int pixels) {
    return MulDiv(pixels, 2540, kScreenDpi);
}

// A screen-independent DIB section of premultiplied BGRA pixels, as alpha blending takes them.
HBITMAP make_Premultiplied(const IconImage& image) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = image.width;
    // A negative height makes the section top-down, matching the order in which the loop below
    // fills it. Rows of 32-bit pixels need no padding, so one pointer can run through the whole
    // block.
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) return bitmap;
    auto* target = static_cast<BYTE*>(bits);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x, target += 4) {
            const BYTE* source = image.rows.get()[y] + 4 * x;
            const unsigned alpha = source[3];
            // The source is in RGBA order and the section in BGRA, hence the swapped indices.
            // Adding 127 rounds the division to nearest: a channel of 200 at alpha 128 becomes
            // (25600 + 127) / 255 = 100.
            target[0] = BYTE((source[2] * alpha + 127) / 255);
            target[1] = BYTE((source[1] * alpha + 127) / 255);
            target[2] = BYTE((source[0] * alpha + 127) / 255);
            target[3] = BYTE(alpha);
        }
    return bitmap;
}

class COleIconPicture final : public com::ComObject<IPicture> {
public:
    COleIconPicture(std::vector<BYTE> file, HBITMAP bitmap, SIZE pixels)
        : file_(std::move(file)), bitmap_(bitmap), pixels_(pixels) {}
    ~COleIconPicture() override { DeleteObject(bitmap_); }

    // Icons are no drawing objects of this layer: there is no handle to give out.
    HRESULT get_Handle(OLE_HANDLE* handle) override { return put(handle, OLE_HANDLE(0)); }
    HRESULT get_hPal(OLE_HANDLE* palette) override { return put(palette, OLE_HANDLE(0)); }
    HRESULT get_Type(SHORT* type) override { return put(type, PICTYPE_ICON); }
    HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override { return put(width, to_Himetric(pixels_.cx)); }
    HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override { return put(height, to_Himetric(pixels_.cy)); }
    // The source rectangle is in HIMETRIC measured from the bottom; it becomes a pixel rectangle from the
    // top.
    HRESULT Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                   OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, const RECT*) override {
        if (!hdc) return E_INVALIDARG;
        const LONG w = to_Himetric(pixels_.cx), h = to_Himetric(pixels_.cy);
        // An empty picture would make w or h the zero divisor of the MulDiv calls below.
        if (w <= 0 || h <= 0 || cxSrc == 0 || cySrc == 0) return E_INVALIDARG;
        const int sx = MulDiv(xSrc, pixels_.cx, w), sw = MulDiv(cxSrc, pixels_.cx, w);
        // A caller asking for the whole picture passes ySrc = height and a negative cySrc. With 48
        // pixels, h is 1270; ySrc 1270 gives sy = 0 and cySrc -1270 gives sh = 48.
        const int sy = MulDiv(h - ySrc, pixels_.cy, h), sh = MulDiv(-cySrc, pixels_.cy, h);
        HDC memory = CreateCompatibleDC(hdc);
        if (!memory) return E_FAIL;
        HGDIOBJ old = SelectObject(memory, bitmap_);
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        const BOOL drawn = AlphaBlend(hdc, x, y, cx, cy, memory, sx, sy, sw, sh, blend);
        // The bitmap must leave the memory DC before the DC goes, because GDI will not select a
        // bitmap into a second DC or delete it while it is still selected.
        SelectObject(memory, old);
        DeleteDC(memory);
        return drawn ? S_OK : E_FAIL;
    }
    HRESULT set_hPal(OLE_HANDLE) override { return E_NOTIMPL; }
    HRESULT get_CurDC(HDC* hdc) override { return put(hdc, HDC(nullptr)); }
    HRESULT SelectPicture(HDC, HDC*, OLE_HANDLE*) override { return E_NOTIMPL; }
    // Saving writes the original bytes whatever the flag says, so the answer is fixed at TRUE and
    // the setter accepts a value without storing it.
    HRESULT get_KeepOriginalFormat(BOOL* keep) override { return put(keep, BOOL(TRUE)); }
    HRESULT put_KeepOriginalFormat(BOOL) override { return S_OK; }
    HRESULT PictureChanged() override { return S_OK; }
    HRESULT SaveAsFile(IStream* stream, BOOL, LONG* size) override {
        // The size stays 0 on each failure path and is set only once the whole file has been
        // written.
        if (size) *size = 0;
        if (!stream) return E_POINTER;
        ULONG written = 0;
        const HRESULT hr = stream->Write(file_.data(), ULONG(file_.size()), &written);
        if (FAILED(hr)) return hr;
        if (written != file_.size()) return STG_E_MEDIUMFULL;
        if (size) *size = LONG(written);
        return S_OK;
    }
    HRESULT get_Attributes(DWORD* attributes) override {
        return put(attributes, DWORD(PICTURE_SCALABLE | PICTURE_TRANSPARENT));
    }

private:
    template <class T, class V>
    static HRESULT put(T* out, V value) {
        if (!out) return E_POINTER;
        *out = T(value);
        return S_OK;
    }

    std::vector<BYTE> file_;
    HBITMAP bitmap_;
    SIZE pixels_;
};

}  // namespace

HRESULT create_IconPicture(std::vector<BYTE> file, IPicture** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    IconImage image;
    // Decoding has to come before the lambda below, which moves the byte vector into the picture.
    if (!decode_Icon(file.data(), file.size(), image)) return E_INVALIDARG;
    HBITMAP bitmap = make_Premultiplied(image);
    if (!bitmap) return E_OUTOFMEMORY;
    // The bitmap is the picture's once it is made.
    const HRESULT hr = pixelon::guard_Logged([&] {
        *out = com::make_object<COleIconPicture>(std::move(file), bitmap, SIZE{image.width, image.height})
                   .Detach();
        return S_OK;
    });
    // A failure here means that no picture took the bitmap over, so it has to be deleted in this
    // function.
    if (FAILED(hr)) DeleteObject(bitmap);
    return hr;
}

}  // namespace pixelon
