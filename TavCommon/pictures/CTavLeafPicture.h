// The bottom of a picture chain: holds the real picture and passes every picture operation to it.
#pragma once

#include "TavCommon/pictures/IResettablePicture.h"
#include "platform/com/ComObject.h"
#include "platform/com/service.h"
#include "platform/win/export.h"

class TAV_EXPORT CTavLeafPicture : public com::ComObject<IResettablePicture, IServiceProvider> {
public:
    CTavLeafPicture() = default;
    ~CTavLeafPicture() override;

    // IPicture: passed to the held picture. Without one the leaf is an empty picture (no handle,
    // PICTYPE_NONE, size 0, Render draws nothing); the other operations give E_UNEXPECTED.
    HRESULT get_Handle(OLE_HANDLE* handle) override;
    HRESULT get_hPal(OLE_HANDLE* palette) override;
    HRESULT get_Type(SHORT* type) override;
    HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override;
    HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override;
    HRESULT Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                   OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, const RECT* bounds) override;
    HRESULT set_hPal(OLE_HANDLE palette) override;
    HRESULT get_CurDC(HDC* hdc) override;
    HRESULT SelectPicture(HDC hdcIn, HDC* hdcOut, OLE_HANDLE* bitmapOut) override;
    HRESULT get_KeepOriginalFormat(BOOL* keep) override;
    HRESULT put_KeepOriginalFormat(BOOL keep) override;
    HRESULT PictureChanged() override;
    HRESULT SaveAsFile(IStream* stream, BOOL saveMemCopy, LONG* size) override;
    HRESULT get_Attributes(DWORD* attributes) override;

    // IResettablePicture
    HRESULT reset_Picture(IPicture* content) override;
    HRESULT get_SingleTransform(XFORM* transform) override;
    HRESULT get_CompleteTransform(XFORM* transform) override;

    // IServiceProvider: this object's interfaces; the service id is not looked at.
    HRESULT QueryService(REFGUID service, REFIID iid, void** out) override;

    // The held picture, without a reference (null when there is none).
    IPicture* GetPicture() const { return picture_.Get(); }
    // Holds another picture (null allowed); the same picture again changes nothing.
    void SetPicture(IPicture* picture);

private:
    ComPtr<IPicture> picture_;
};
