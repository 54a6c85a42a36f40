// An OLE picture over a GDI+ metafile image.
#pragma once

#include "TavCommon/metafile/GdiPlusWrappers.h"
#include "platform/com/ComObject.h"
#include "platform/com/persist.h"
#include "platform/com/picture.h"

class CTavGdiPlusImagePicture : public com::ComObject<IPicture, IPersistFile> {
public:
    // Reads the image's metafile header; a failing status is kept in the image wrapper. An owned image is
    // deleted with the picture.
    CTavGdiPlusImagePicture(CGpImage* image, bool owned);
    ~CTavGdiPlusImagePicture() override;

    // The size is the metafile bounds'; everything else but Render is not implemented.
    HRESULT get_Handle(OLE_HANDLE* handle) override;
    HRESULT get_hPal(OLE_HANDLE* palette) override;
    HRESULT get_Type(SHORT* type) override;
    HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override;
    HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override;
    // The image fills the rectangle the IPicture arguments give, clipped to the destination.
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

    // IPersistFile: not implemented.
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT Load(LPCOLESTR fileName, DWORD mode) override;
    HRESULT Save(LPCOLESTR fileName, BOOL remember) override;
    HRESULT SaveCompleted(LPCOLESTR fileName) override;
    HRESULT GetCurFile(LPOLESTR* fileName) override;

private:
    CGpImage* image_;
    bool owned_;
    MetafileHeader header_{};
    INT x_ = 0, y_ = 0, width_ = 0, height_ = 0;
};
