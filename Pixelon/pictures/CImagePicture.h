// The picture object that import filters hand back and export filters accept: one counted object that shows
// itself, yields its pixels, acts as an OLE picture, saves itself and describes itself. Subclasses supply the
// size, the drawing and the validity; everything else is built on those three.
#pragma once

#include "Pixelon/pixels/IImage.h"
#include "Pixelon/pixels/Rows.h"
#include "model/IIconSource.h"
#include "model/IObjectInfo.h"
#include "platform/com/ComObject.h"
#include "platform/com/bstr.h"
#include "platform/com/persist.h"
#include "platform/com/picture.h"
#include "platform/gdi/IDisplayImage.h"
#include "streams/stringable.h"

namespace pixelon {

class CImagePicture : public com::ComObject<IImage, IDisplayImage, IStringable, IPicture, IPersistStream,
                                            IImageBits, IObjectInfo, IIconSource> {
public:
    // IImage
    HRESULT get_Size(int* width, int* height) override = 0;
    // Rendered once through draw and kept until the content is cleared; S_OK with null when nothing shows.
    HRESULT get_Bits(void** rows) override;
    HRESULT load_File(const char16_t* path) override;
    HRESULT save_File(const char16_t* path) override;

    // IDisplayImage
    HRESULT is_Empty() override;
    HRESULT get_Path(BSTR* path) override;
    HRESULT get_FileName(BSTR* name) override;
    HRESULT get_Rows(void** rows) override;
    HRESULT draw(HDC dc, const RECT* bounds) override = 0;
    HRESULT get_Dimensions(int* width, int* height) override;
    HRESULT get_Data(void** rows) override;
    HRESULT draw_Scaled(HDC dc, const RECT* bounds) override;
    HRESULT release_Image() override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;

    // IPicture; sizes are in pixels.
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
    // JPEG or PNG by the format; any other format writes nothing and reports 0 bytes.
    HRESULT SaveAsFile(IStream* stream, BOOL saveMemCopy, LONG* size) override;
    HRESULT get_Attributes(DWORD* attributes) override;

    // IPersistStream
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override;

    // IImageBits
    HRESULT set_Rows(void* rows, int width, int height, DWORD flags) override;
    HRESULT create_Bits(int width, int height, DWORD flags) override;
    HRESULT get_Rows(void** rows, bool deviceOrder) override;
    HRESULT set_Format(const GUID* format) override;
    HRESULT get_Format(GUID* format) override;

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** text, const char16_t** second) override;
    HRESULT get_Properties(IUnknown** collection) override;

    // IIconSource
    HRESULT get_Icon(HICON* icon) override;
    // A 31-bit hash of the path, so image lists cache the picture under its file name.
    HRESULT get_IconId(LONG* id) override;

    virtual bool is_Valid() = 0;
    // Gives an unnamed picture a file; the base has none to offer.
    virtual HRESULT save_As();

protected:
    // path may be null: a picture without a file yet.
    explicit CImagePicture(const char16_t* path);
    ~CImagePicture() override;

    void set_Name(const char16_t* path);
    // For a subclass that drops its content: frees the rendered pixels, forgets the current DC and lets
    // get_Path offer save_As again.
    void clear_Derived();

private:
    com::Bstr name_;
    bool saveAsTried_ = false;
    RowsHolder cache_;
    HDC currentDc_ = nullptr;
    GUID format_ = ImageFormatJPEG;
};

}  // namespace pixelon
