// Edit command over one object that gives the person of the object.
#pragma once

#include "model/IEditCommand.h"

struct IPerson;

struct IPersonOfCommand : IEditCommand {
    TAV_INTERFACE(IPersonOfCommand, IUnknown, "6533F5A4-C5FF-4B5B-A02E-AC8CDA15770B")
    [[nodiscard]] virtual HRESULT set_Object(IUnknown* object) = 0;
    virtual HRESULT get_Person(IPerson** out) = 0;
};

inline constexpr const IID& IID_IPersonOfCommand = IPersonOfCommand::tav_iid;
