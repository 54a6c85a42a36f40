// A read-only list of citations.
#pragma once

#include "model/ModelCollections.h"

struct ICitation;
struct IEnumCitations;

// Adds no methods of its own to ModelList; only the interface id sets this list apart.
struct ICitationList : ModelList<ICitation, IEnumCitations> {
    TAV_INTERFACE(ICitationList, IUnknown, "918D1FF4-EFB6-4BA2-9231-288FDD13D4D8")
};

inline constexpr const IID& IID_ICitationList = ICitationList::tav_iid;
