// The statistic types of a statistics object.
#pragma once

#include "model/ModelCollections.h"

// Gives the ModelList template its item and enumerator types and an IID of its own, adding no
// method.
struct IEnumStatisticTypes;
struct IStatisticType;

struct IStatisticTypeList : ModelList<IStatisticType, IEnumStatisticTypes> {
    TAV_INTERFACE(IStatisticTypeList, IUnknown, "4D33C5C2-1243-45DB-B312-F08090741035")
};

inline constexpr const IID& IID_IStatisticTypeList = IStatisticTypeList::tav_iid;
