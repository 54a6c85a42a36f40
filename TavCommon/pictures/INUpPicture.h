// The N-up face of a picture that puts copies of its content side by side in a grid with gaps between them.
#pragma once

#include "TavCommon/pictures/IResettablePicture.h"

struct INUpPicture : IUnknown {
    TAV_INTERFACE(INUpPicture, IUnknown, "D729E490-8C33-4205-8CE1-B052622A925F")
    // A point of the content (page) to the first copy on the sheet, and back.
    virtual HRESULT page_ToSheet(POINT* sheet, const POINT* page) = 0;
    virtual HRESULT sheet_ToPage(POINT* page, const POINT* sheet) = 0;
    virtual HRESULT get_Grid(LONG* columns, LONG* rows) = 0;
    // E_INVALIDARG unless both are at least 1.
    virtual HRESULT set_Grid(LONG columns, LONG rows) = 0;
    // The N-up picture itself.
    virtual HRESULT get_Picture(IResettablePicture** picture) = 0;
    // The horizontal (cx) and vertical (cy) gap between copies, in content units.
    virtual HRESULT get_Gap(SIZE* gap) = 0;
    virtual HRESULT set_Gap(const SIZE* gap) = 0;
};

inline constexpr const IID& IID_INUpPicture = INUpPicture::tav_iid;
