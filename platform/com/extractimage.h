// The shell's thumbnail face of an object: where its picture comes from at a size, then the picture.
#pragma once

#include "platform/com/unknown.h"
#include "platform/gdi/gdi_types.h"

struct IExtractImage : IUnknown {
    TAV_INTERFACE(IExtractImage, IUnknown, "BB2E617C-0920-11D1-9A0B-00C04FC2D6C1")
    virtual HRESULT GetLocation(LPWSTR path, DWORD length, DWORD* priority, const SIZE* size, DWORD depth,
                                DWORD* flags) = 0;
    // The caller owns the bitmap.
    virtual HRESULT Extract(HBITMAP* bitmap) = 0;
};

inline constexpr const IID& IID_IExtractImage = IExtractImage::tav_iid;
