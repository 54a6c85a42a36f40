// Walks a sequence of object information items.
#pragma once

#include "TavCore/model/ModelCollections.h"

struct IObjectInfo;

struct IEnumObjectInfo : ModelEnumerator<IObjectInfo, IEnumObjectInfo> {
    TAV_INTERFACE(IEnumObjectInfo, IUnknown, "DD887941-7CF5-4F1F-93D3-AD85067F723F")
};

inline constexpr const IID& IID_IEnumObjectInfo = IEnumObjectInfo::tav_iid;
