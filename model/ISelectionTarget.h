// Choosing a person for an object.
#pragma once

#include "platform/com/unknown.h"

struct IPerson;

struct ISelectionTarget : IUnknown {
    TAV_INTERFACE(ISelectionTarget, IUnknown, "BA10F133-B059-44F3-8026-29F77E5DD994")
    // The tree's person with the id; none when the id is unknown.
    virtual HRESULT set_SelectedId(LONG id) = 0;
    virtual HRESULT set_Selected(IPerson* person) = 0;
    // E_NOTIMPL.
    virtual HRESULT reserved() = 0;
};

inline constexpr const IID& IID_ISelectionTarget = ISelectionTarget::tav_iid;
