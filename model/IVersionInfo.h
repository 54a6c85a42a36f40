// The version of the core library and the path it was loaded from.
#pragma once

#include "platform/com/stream.h"

struct IVersionInfo : IUnknown {
    TAV_INTERFACE(IVersionInfo, IUnknown, "58C5BC8A-F4F4-4B71-B61F-43C24D92E8EA")
    virtual HRESULT get_Path(const char16_t** path) = 0;
    virtual HRESULT get_Version(const char16_t** text) = 0;
    // The folder of the path with its separator.
    virtual HRESULT get_Folder(const char16_t** folder) = 0;
    // A stream of the version's file (the offered update); E_NOTIMPL for the installed library.
    virtual HRESULT get_Stream(IStream** stream) = 0;
    // S_OK when the library file exists, else S_FALSE; an offered version answers S_FALSE for a beta.
    virtual HRESULT is_Present() = 0;

protected:
    // Deleting destructor: the object frees itself on its last Release.
    virtual ~IVersionInfo() = default;

public:
};

inline constexpr const IID& IID_IVersionInfo = IVersionInfo::tav_iid;
