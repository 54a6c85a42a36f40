// A person and the father and mother proposed for it.
#pragma once

#include "platform/com/unknown.h"

struct IPerson;

struct IParentsSelection : IUnknown {
    TAV_INTERFACE(IParentsSelection, IUnknown, "F7F63C57-C8D7-4F77-A6EE-78BE9918D888")
    // Takes the person's own parents as the proposal.
    [[nodiscard]] virtual HRESULT set_Person(IPerson* person) = 0;
    virtual HRESULT get_Person(IPerson** out) = 0;
    // An absent parent comes out null.
    virtual HRESULT get_Parents(IPerson** father, IPerson** mother) = 0;
};

inline constexpr const IID& IID_IParentsSelection = IParentsSelection::tav_iid;
