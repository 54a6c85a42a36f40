// Walks a list of citations.
#pragma once

#include "model/ModelCollections.h"

// Adds only an interface id; the walking operations come from ModelEnumerator, instantiated with
// the item type and this interface itself.
struct ICitation;

struct IEnumCitations : ModelEnumerator<ICitation, IEnumCitations> {
    TAV_INTERFACE(IEnumCitations, IUnknown, "0FE294C3-146E-49E3-BD5B-B1C855648689")
};

inline constexpr const IID& IID_IEnumCitations = IEnumCitations::tav_iid;
