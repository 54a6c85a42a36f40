// One table configuration: the ordered columns of a table view.
// Its IID is also the one under which the enumerator of a field list answers (IEnumFieldInfo); each object
// answers only in its own role.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IFieldInfoList;

struct ITableConfig : IUnknown {
    TAV_INTERFACE(ITableConfig, IUnknown, "5CC2DED0-BF5C-4A30-B8A2-3347ECBA3656")
    virtual HRESULT get_Fields(IFieldInfoList** fields) = 0;
};

inline constexpr const IID& IID_ITableConfig = ITableConfig::tav_iid;

// The table manager's name for a configuration.
using IFieldSet = ITableConfig;
inline constexpr const IID& IID_IFieldSet = ITableConfig::tav_iid;
