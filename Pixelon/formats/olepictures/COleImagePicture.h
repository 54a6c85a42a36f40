// The picture object over an OLE picture: it shows and saves whatever the OLE picture loader reads (icons,
// bitmaps), and passes its IPicture face on to the held picture.
#pragma once

#include "Pixelon/pictures/CImagePicture.h"
#include "platform/com/ComPtr.h"

namespace pixelon {

class COleImagePicture : public CImagePicture {
public:
    // Holds the object's IPicture; an object without one gives a picture without content.
    explicit COleImagePicture(IUnknown* object);
    // Takes the path as the name and loads it; a failed load leaves a picture without content.
    explicit COleImagePicture(const char16_t* path);

    // The picture's size in pixels of the screen; 0 × 0 without a picture.
    HRESULT get_Size(int* width, int* height) override;
    // Drops the current picture and loads the file; E_FAIL when it cannot be loaded.
    HRESULT load_File(const char16_t* path) override;
    // Lets the OLE picture save itself; E_POINTER without a picture.
    HRESULT save_File(const char16_t* path) override;
    bool is_Valid() override;
    // Asks for a file of the picture's type; bitmaps and enhanced metafiles can be saved, others not.
    HRESULT save_As() override;

    HRESULT draw(HDC dc, const RECT* bounds) override;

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

protected:
    ~COleImagePicture() override = default;

private:
    // The held picture's call, or E_FAIL without a picture.
    template <class Call>
    HRESULT forward(Call&& call) {
        return picture_ ? call(picture_.Get()) : E_FAIL;
    }

    ComPtr<IPicture> picture_;
};

// The OLE picture of an icon or bitmap file; the file is read whole while others are kept from writing it.
// A file above the file ceiling answers HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE) before anything is read.
HRESULT load_OlePicture(const char16_t* path, IPicture** out);

}  // namespace pixelon
