// The picture of every picture chain: an OLE picture whose content can be replaced at the bottom of the chain
// and that reports the transform it applies to that content.
#pragma once

#include "platform/com/picture.h"

// Transforms are scales with an offset (eM12 = eM21 = 0).
struct IResettablePicture : IPicture {
    TAV_INTERFACE(IResettablePicture, IPicture, "4233C98A-C721-43B5-AB09-FA39A2531FE5")
    // The chain shows new content (passed down to the leaf).
    virtual HRESULT reset_Picture(IPicture* content) = 0;
    // The transform this object alone applies to the content below it.
    virtual HRESULT get_SingleTransform(XFORM* transform) = 0;
    // The transform from the content at the bottom of the chain to this object.
    virtual HRESULT get_CompleteTransform(XFORM* transform) = 0;
};

inline constexpr const IID& IID_IResettablePicture = IResettablePicture::tav_iid;

inline constexpr XFORM kIdentityTransform{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
