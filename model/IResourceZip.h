// The files unpacked from one resource ZIP archive.
#pragma once

#include "platform/win/types.h"
#include "streams/streams.h"

struct IResourceZip : IUnknown {
    TAV_INTERFACE(IResourceZip, IUnknown, "EEF29D28-B5AF-40F8-B41D-33E2476E3C7A")
    virtual HRESULT get_Files(IStringList** files) = 0;
    // The first path the wildcard pattern matches as a whole.
    virtual HRESULT find_File(const char16_t* pattern, const char16_t** path) = 0;
};

inline constexpr const IID& IID_IResourceZip = IResourceZip::tav_iid;
