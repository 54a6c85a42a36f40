// An object that works on one family tree, given to it or found from its objects.
#pragma once

#include "platform/com/unknown.h"

struct ITreeHolder : IUnknown {
    TAV_INTERFACE(ITreeHolder, IUnknown, "251B438B-6E0B-43F9-B957-E4D24969AA1A")
    virtual HRESULT get_Tree(IUnknown** out) = 0;
    // A null tree clears the one given before and answers E_INVALIDARG.
    [[nodiscard]] virtual HRESULT set_Tree(IUnknown* tree) = 0;
};

inline constexpr const IID& IID_ITreeHolder = ITreeHolder::tav_iid;
