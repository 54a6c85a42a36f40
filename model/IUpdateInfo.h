// The installed and the offered version of the core library.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IVersionInfo;

struct IUpdateInfo : IUnknown {
    TAV_INTERFACE(IUpdateInfo, IUnknown, "FBC280E6-D014-41CA-B13F-330B8042B4D7")
    virtual HRESULT get_LocalVersion(IVersionInfo** version) = 0;
    virtual HRESULT get_RemoteVersion(IVersionInfo** version) = 0;
    // 1 when the installed version is at least as new as the offered one.
    virtual HRESULT is_Current() = 0;
    // 0 when neither version is a beta.
    virtual HRESULT is_Beta() = 0;
};

inline constexpr const IID& IID_IUpdateInfo = IUpdateInfo::tav_iid;
