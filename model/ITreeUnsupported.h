// A face of the family tree with two operations that a tree does not serve.
#pragma once

#include "platform/com/unknown.h"

struct ITreeUnsupported : IUnknown {
    TAV_INTERFACE(ITreeUnsupported, IUnknown, "C6E0BED7-CDE9-419B-8C8D-5D082408EFEC")
    virtual HRESULT first(LONG_PTR a, LONG_PTR b, LONG_PTR c) = 0;
    virtual HRESULT second(LONG_PTR a, LONG_PTR b, LONG_PTR c) = 0;
};

inline constexpr const IID& IID_ITreeUnsupported = ITreeUnsupported::tav_iid;
