// The table configurations of a table manager.
#pragma once

#include "model/ModelCollections.h"

struct IEnumTableConfigs;
struct ITableConfig;

struct ITableConfigList : ModelList<ITableConfig, IEnumTableConfigs> {
    TAV_INTERFACE(ITableConfigList, IUnknown, "E55FB007-FB58-4B64-B982-5E1433DFDEFC")
};

inline constexpr const IID& IID_ITableConfigList = ITableConfigList::tav_iid;
