// What the update list and the update dialog show: an object that holds a list of available updates, each
// with the offered and the installed version, which the user may start.
#pragma once

#include "model/IUpdateEngine.h"

struct IRemoteVersionManager : IUnknown {
    TAV_INTERFACE(IRemoteVersionManager, IUnknown, "8E329E67-F103-41D5-8A72-60BB22C79362")
    // The held list with a new reference; E_INVALIDARG and null when there is none.
    virtual HRESULT get_Updates(IRemoteVersionUpdateList** updates) = 0;
};

inline constexpr const IID& IID_IRemoteVersionManager = IRemoteVersionManager::tav_iid;
