// A read-only list of field descriptions.
#pragma once

#include "model/ModelCollections.h"

// Gives the ModelList operations, typed for IFieldInfo and its enumerator, their own interface id;
// adds no methods itself.
struct IEnumFieldInfo;
struct IFieldInfo;

struct IFieldInfoList : ModelList<IFieldInfo, IEnumFieldInfo> {
    TAV_INTERFACE(IFieldInfoList, IUnknown, "11CE6DED-B142-4844-B9F0-A9A468446698")
};

inline constexpr const IID& IID_IFieldInfoList = IFieldInfoList::tav_iid;
