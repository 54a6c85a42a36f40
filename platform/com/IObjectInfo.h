// What an object says about itself for lists and information panes: the underlying object, a caption (kind
// and display text) and a collection of labelled values.
#pragma once

#include "platform/com/unknown.h"

struct IObjectInfo : IUnknown {
    TAV_INTERFACE(IObjectInfo, IUnknown, "FEC8F3F9-FA40-4B65-AB2C-DD6B60500EDE")
    virtual HRESULT query_Object(REFIID iid, void** out) = 0;
    // Texts stay owned by the object; either pointer may be null.
    virtual HRESULT get_Caption(const char16_t** kind, const char16_t** text) = 0;
    virtual HRESULT get_Properties(IUnknown** collection) = 0;
};

inline constexpr const IID& IID_IObjectInfo = IObjectInfo::tav_iid;
