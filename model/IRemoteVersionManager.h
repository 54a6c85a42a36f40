// The remote update manager of the options library as the update list sees it: the updates it found, each
// with the offered and the installed version, which the user may start. The updates also answer
// IObjectInfo (title and description).
#pragma once

#include "platform/com/enum.h"
#include "platform/com/unknown.h"
#include "streams/processes.h"

struct IRemoteVersionUpdate : IUnknown {
    TAV_INTERFACE(IRemoteVersionUpdate, IUnknown, "7C1C779E-DEDE-471B-83CE-83286DF41324")
    virtual HRESULT get_RemoteVersion(IRemoteVersion** version) = 0;
    virtual HRESULT get_LocalVersion(IRemoteVersion** version) = 0;
    // Starts the downloaded installer.
    virtual HRESULT do_Update() = 0;
};

struct IRemoteVersionManager : IUnknown {
    TAV_INTERFACE(IRemoteVersionManager, IUnknown, "82F4BC4D-9A8D-48F8-8A0A-CC01E3A7E668")
    // The available updates (items answer IRemoteVersionUpdate); null and S_FALSE while automatic updates
    // are switched off. The callback hears the background downloads and may be null.
    virtual HRESULT poll_Updates(IEnumUnknown** updates, IUnknown* transferCallback) = 0;
};

inline constexpr const IID& IID_IRemoteVersionUpdate = IRemoteVersionUpdate::tav_iid;
inline constexpr const IID& IID_IRemoteVersionManager = IRemoteVersionManager::tav_iid;
