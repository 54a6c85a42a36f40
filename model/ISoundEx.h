// The Soundex code of a name.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct ISoundEx : IUnknown {
    TAV_INTERFACE(ISoundEx, IUnknown, "D87397B9-8A31-412C-9019-5EBE80CA562F")
    // The code lives in the general library's text ring.
    virtual HRESULT get_Code(const char16_t** code, const char16_t* name) = 0;
};

inline constexpr const IID& IID_ISoundEx = ISoundEx::tav_iid;
