// Walks the statistic types of a statistics object.
#pragma once

#include "model/ModelCollections.h"

struct IStatisticType;

struct IEnumStatisticTypes : ModelEnumerator<IStatisticType, IEnumStatisticTypes> {
    TAV_INTERFACE(IEnumStatisticTypes, IUnknown, "A82063D6-D7B1-4D56-BAED-88472011ED3C")
};

inline constexpr const IID& IID_IEnumStatisticTypes = IEnumStatisticTypes::tav_iid;
