/*
 * Lets code that expects an OLE picture show a live embedded object instead. Size requests go to
 * the object's IOleObject and rendering to its IViewObject, both asked for once at construction.
 * There is no bitmap behind the picture, so handle, palette and device context read as zero and
 * the setters accept their value without effect.
 */
#include "TavDlgX/services/OlePictureAdapter.h"

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/dataobject.h"
#include "platform/gdi/olepackage.h"

namespace {

class COlePictureAdapter final : public com::ComObject<IPicture> {
public:
    // Failed queries are not reported here; the null pointers show up later in extent and Render.
    explicit COlePictureAdapter(IUnknown* object) {
        if (!object) return;
        object->QueryInterface(IID_PPV_ARGS(&view_));
        object->QueryInterface(IID_PPV_ARGS(&ole_));
    }

    HRESULT get_Handle(OLE_HANDLE* handle) override { return zero(handle); }
    HRESULT get_hPal(OLE_HANDLE* palette) override { return zero(palette); }
    HRESULT get_Type(SHORT* type) override {
        if (!type) return E_POINTER;
        *type = PICTYPE_BITMAP;
        return S_OK;
    }
    // GetExtent already answers in HIMETRIC, hundredths of a millimetre, so no conversion is
    // needed: 2540 is one inch.
    HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override { return extent(width, &SIZEL::cx); }
    HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override { return extent(height, &SIZEL::cy); }
    // The source rectangle and the bounds are not used: the object draws its whole content.
    HRESULT Render(HDC dc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC, OLE_YPOS_HIMETRIC,
                   OLE_XSIZE_HIMETRIC, OLE_YSIZE_HIMETRIC, const RECT*) override {
        // Both interfaces are required although only the view draws, so size and rendering are
        // refused together.
        if (!view_ || !ole_) return E_POINTER;
        // Position and size become edges: x 10 and cx 100 give a right edge of 110.
        const RECTL bounds{x, y, x + cx, y + cy};
        return view_->Draw(DVASPECT_CONTENT, dc, &bounds);
    }
    HRESULT set_hPal(OLE_HANDLE) override { return S_OK; }
    HRESULT get_CurDC(HDC* dc) override { return zero(dc); }
    // Nothing is selected; the caller gets its own context back and no bitmap.
    HRESULT SelectPicture(HDC in, HDC* out, OLE_HANDLE* bitmap) override {
        if (out) *out = in;
        if (bitmap) *bitmap = 0;
        return S_OK;
    }
    HRESULT get_KeepOriginalFormat(BOOL* keep) override {
        if (!keep) return E_POINTER;
        *keep = TRUE;
        return S_OK;
    }
    HRESULT put_KeepOriginalFormat(BOOL) override { return S_OK; }
    HRESULT PictureChanged() override { return S_OK; }
    HRESULT SaveAsFile(IStream*, BOOL, LONG*) override { return E_NOTIMPL; }
    HRESULT get_Attributes(DWORD* attributes) override {
        if (!attributes) return E_POINTER;
        *attributes = PICTURE_SCALABLE;
        return S_OK;
    }

private:
    template <class T>
    static HRESULT zero(T* out) {
        if (!out) return E_POINTER;
        *out = T{};
        return S_OK;
    }
    HRESULT extent(LONG* out, LONG SIZEL::*side) {
        // Tested before the out pointer, so an adapter without its interfaces answers E_POINTER
        // even for a null out. When GetExtent fails, out stays unwritten.
        if (!view_ || !ole_) return E_POINTER;
        if (!out) return E_INVALIDARG;
        SIZEL size{};
        const HRESULT hr = ole_->GetExtent(DVASPECT_CONTENT, &size);
        if (FAILED(hr)) return hr;
        *out = size.*side;
        return S_OK;
    }

    ComPtr<IViewObject> view_;
    ComPtr<IOleObject> ole_;
};

}  // namespace

HRESULT create_PictureAdapter(IUnknown* object, IPicture** out) {
    if (!out) return E_INVALIDARG;
    *out = com::make_object<COlePictureAdapter>(object).Detach();
    return S_OK;
}
