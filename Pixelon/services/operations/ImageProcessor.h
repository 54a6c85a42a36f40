// Operations that make a new image from a source image: rotations, mirrors and a histogram equalisation.
// The picture dialogs take them from CreateFilters by type.
#pragma once

#include "Pixelon/pixels/IImage.h"
#include "platform/win/export.h"

struct IImageProcessor : IUnknown {
    TAV_INTERFACE(IImageProcessor, IUnknown, "4E078AE2-6577-430F-B441-FEF8C74EFFC0")
    // A new true-colour image made from the source; null on failure.
    virtual HRESULT apply(IImage** out, IImage* source) = 0;
};

inline constexpr const IID& IID_IImageProcessor = IImageProcessor::tav_iid;

// The types CreateFilters makes.
enum ImageOperation : int {
    OPERATION_ROTATE_CLOCKWISE = 0,
    OPERATION_ROTATE_COUNTERCLOCKWISE = 1,
    OPERATION_ROTATE_HALF = 2,
    OPERATION_MIRROR_TOP_BOTTOM = 3,
    OPERATION_MIRROR_LEFT_RIGHT = 4,
    OPERATION_EQUALIZE = 5,
};

// E_INVALIDARG for a null out pointer; E_FAIL and null for an unknown type.
extern "C" TAV_EXPORT HRESULT CreateFilters(IImageProcessor** out, int type);
