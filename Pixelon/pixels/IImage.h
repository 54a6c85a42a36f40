// The pixels of an image as a component object: size and row table (IImage), creation and the row order
// (IImageBits). Rows are top-down RGBA unless IImageBits::get_Rows asked for device order.
#pragma once

#include "platform/com/unknown.h"

struct IImage : IUnknown {
    TAV_INTERFACE(IImage, IUnknown, "6D8ED405-31E0-4DD1-9C25-5AD2D30A6E1D")
    virtual HRESULT get_Size(int* width, int* height) = 0;
    virtual HRESULT get_Bits(void** rows) = 0;
    virtual HRESULT load_File(const char16_t* path) = 0;
    virtual HRESULT save_File(const char16_t* path) = 0;
};

struct IImageBits : IUnknown {
    TAV_INTERFACE(IImageBits, IUnknown, "C70BDBAA-187E-4997-B4E2-91F76F6A2D51")
    virtual HRESULT set_Rows(void* rows, int width, int height, DWORD flags) = 0;
    virtual HRESULT create_Bits(int width, int height, DWORD flags) = 0;
    // deviceOrder: bottom-up BGRA rows; otherwise top-down RGBA. The row table stays the same.
    virtual HRESULT get_Rows(void** rows, bool deviceOrder) = 0;
    virtual HRESULT set_Format(const GUID* format) = 0;
    virtual HRESULT get_Format(GUID* format) = 0;
};

inline constexpr const IID& IID_IImage = IImage::tav_iid;
inline constexpr const IID& IID_IImageBits = IImageBits::tav_iid;

// GDI+ image formats by which an image object saves itself.
inline constexpr GUID ImageFormatJPEG = com::make_guid("B96B3CAE-0728-11D3-9D7B-0000F81EF32E");
inline constexpr GUID ImageFormatPNG = com::make_guid("B96B3CAF-0728-11D3-9D7B-0000F81EF32E");
