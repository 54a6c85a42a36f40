// The table configurations of the table views.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct ITableConfig;
struct ITableConfigList;

struct ITableManager : IUnknown {
    TAV_INTERFACE(ITableManager, IUnknown, "F7DB6815-66B4-4CFC-A198-2678C77E0E5E")
    virtual HRESULT get_Configs(ITableConfigList** configs) = 0;
    // The first configuration of that class; E_FAIL when none.
    virtual HRESULT find_Config(REFGUID classId, ITableConfig** config) = 0;
    // A new configuration copying the source's fields; not added to the manager.
    virtual HRESULT new_Config(ITableConfig** config, IUnknown* source) = 0;
};

inline constexpr const IID& IID_ITableManager = ITableManager::tav_iid;
