// Walks the table configurations of a table manager.
#pragma once

#include "model/ModelCollections.h"

struct ITableConfig;

struct IEnumTableConfigs : ModelEnumerator<ITableConfig, IEnumTableConfigs> {
    TAV_INTERFACE(IEnumTableConfigs, IUnknown, "857E8C48-0E1F-447F-B7F7-48A136D6BF7A")
};

inline constexpr const IID& IID_IEnumTableConfigs = IEnumTableConfigs::tav_iid;
