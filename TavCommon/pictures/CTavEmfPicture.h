// An OLE picture over one enhanced metafile handle, which it can also load from a file.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/com/persist.h"
#include "platform/com/picture.h"
#include "platform/gdi/emf.h"

class CTavEmfPicture : public com::ComObject<IPicture, IPersistFile> {
public:
    CTavEmfPicture() = default;
    ~CTavEmfPicture() override;

    // The picture's size is the metafile's bounds in the reference device's units.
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

    // IPersistFile: Load reads a metafile file; the mode is ignored.
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT Load(LPCOLESTR fileName, DWORD mode) override;
    HRESULT Save(LPCOLESTR fileName, BOOL remember) override;
    HRESULT SaveCompleted(LPCOLESTR fileName) override;
    HRESULT GetCurFile(LPOLESTR* fileName) override;

    // Lets go of the held metafile, then holds this one (deleting it later when owned); false when the handle
    // is null or its header cannot be read, and the picture then holds nothing.
    bool SetMetaFile(HENHMETAFILE metafile, bool owned);
    // Lets go of the held metafile (deleting it when owned).
    void Delete();

private:
    HENHMETAFILE metafile_ = nullptr;
    bool owned_ = false;
    ENHMETAHEADER header_{};
};

// The class id CTavEmfPicture reports through IPersistFile.
inline constexpr CLSID CLSID_TavEmfPicture = com::make_guid("759D7EEF-8277-436E-8505-65D5C6A8FB29");
