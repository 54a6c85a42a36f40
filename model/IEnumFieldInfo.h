// Walks a list of field descriptions. Shares its IID with ITableConfig; each object answers only in its own
// role.
#pragma once

#include "model/ModelCollections.h"

struct IFieldInfo;

struct IEnumFieldInfo : ModelEnumerator<IFieldInfo, IEnumFieldInfo> {
    TAV_INTERFACE(IEnumFieldInfo, IUnknown, "5CC2DED0-BF5C-4A30-B8A2-3347ECBA3656")
};

inline constexpr const IID& IID_IEnumFieldInfo = IEnumFieldInfo::tav_iid;
