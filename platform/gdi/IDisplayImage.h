// Anything that can show an image of itself: a picture of the family file, a picture object of the image
// library. Rows are top row first, 32-bit pixels with red, green, blue and a fourth byte (0x00RRGGBB: in
// memory blue first, as in a device-independent bitmap).
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/gdi/gdi_types.h"

struct IDisplayImage : IUnknown {
    TAV_INTERFACE(IDisplayImage, IUnknown, "7B67533A-01C9-4A03-AAA6-1A4817BCE2C9")
    // S_OK when there is nothing to show.
    virtual HRESULT is_Empty() = 0;
    // The path and the file name are texts the object keeps (no BSTR to free or measure): valid until the
    // object changes or goes, or, for paths made from a base folder, until the next text of the general
    // services. Callers copy them and never free them.
    virtual HRESULT get_Path(BSTR* path) = 0;
    virtual HRESULT get_FileName(BSTR* name) = 0;
    virtual HRESULT get_Size(int* width, int* height) = 0;
    // An array of row pointers (BYTE**), one for each of get_Size's rows; the object keeps them.
    virtual HRESULT get_Rows(void** rows) = 0;
    virtual HRESULT draw(HDC dc, const RECT* bounds) = 0;
    virtual HRESULT get_Dimensions(int* width, int* height) = 0;
    virtual HRESULT get_Data(void** rows) = 0;
    virtual HRESULT draw_Scaled(HDC dc, const RECT* bounds) = 0;
    // Drops the decoded pixels; they are decoded again on the next use.
    virtual HRESULT release_Image() = 0;
};

inline constexpr const IID& IID_IDisplayImage = IDisplayImage::tav_iid;
