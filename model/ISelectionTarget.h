// Choosing a person for an object; a person list also switches its view with it.
#pragma once

#include "platform/com/unknown.h"

struct IPerson;

struct ISelectionTarget : IUnknown {
    TAV_INTERFACE(ISelectionTarget, IUnknown, "BA10F133-B059-44F3-8026-29F77E5DD994")
    // The tree's person with the id; none when the id is unknown.
    [[nodiscard]] virtual HRESULT set_SelectedId(LONG id) = 0;
    [[nodiscard]] virtual HRESULT set_Selected(IPerson* person) = 0;
    // A person list: 0 a flat list with object icons, otherwise the person tree. Objects without views
    // answer E_NOTIMPL or S_OK and ignore it.
    [[nodiscard]] virtual HRESULT set_ListMode(LONG mode) = 0;
};

inline constexpr const IID& IID_ISelectionTarget = ISelectionTarget::tav_iid;
