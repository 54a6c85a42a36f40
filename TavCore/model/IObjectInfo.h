// The caption and labelled values of an object.
#pragma once

#include "platform/com/unknown.h"

struct IObjectInfo : IUnknown {
    TAV_INTERFACE(IObjectInfo, IUnknown, "FEC8F3F9-FA40-4B65-AB2C-DD6B60500EDE")
    virtual HRESULT query_Object(REFIID iid, void** out) = 0;
    // Texts stay owned by the object or the text ring.
    virtual HRESULT get_Caption(const char16_t** kind, const char16_t** text) = 0;
    // A read-only collection of information items.
    virtual HRESULT get_Properties(IUnknown** out) = 0;
};

inline constexpr const IID& IID_IObjectInfo = IObjectInfo::tav_iid;
