// An information item captioned by two message texts that passes two requests on to an inner object.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct ICaptionItem : IUnknown {
    TAV_INTERFACE(ICaptionItem, IUnknown, "F19D527E-7383-4DCA-8E24-01BB321574C2")
    // Either out may be null.
    virtual HRESULT get_Captions(const char16_t** first, const char16_t** second) = 0;
    // E_FAIL without an inner object.
    virtual HRESULT call_First(LONG_PTR argument) = 0;
    // E_FAIL without an inner object.
    virtual HRESULT call_Second(LONG_PTR argument) = 0;
};

inline constexpr const IID& IID_ICaptionItem = ICaptionItem::tav_iid;
