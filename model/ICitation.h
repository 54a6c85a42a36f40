// One piece of evidence of a source; kind 0 text, 1 pictures, 2 publication, 3 publisher.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct ISource;

struct ICitation : IUnknown {
    TAV_INTERFACE(ICitation, IUnknown, "BDE57DCF-A0ED-456B-ACAC-0024242D5B33")
    virtual HRESULT get_Source(ISource** source) = 0;
    // The display text.
    virtual HRESULT get_Text(const char16_t** text) = 0;
    virtual HRESULT get_Kind(LONG* kind) = 0;
};

inline constexpr const IID& IID_ICitation = ICitation::tav_iid;
