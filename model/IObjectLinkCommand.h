// Edit command over an object pair.
#pragma once

#include "model/IEditCommand.h"

// Adds to the inherited edit command one call that takes both objects together, whose result
// callers must not discard.
struct IObjectLinkCommand : IEditCommand {
    TAV_INTERFACE(IObjectLinkCommand, IUnknown, "367E5130-17DB-40E1-9DCB-704BE20AF697")
    [[nodiscard]] virtual HRESULT set_Objects(IUnknown* object, IUnknown* other) = 0;
};

inline constexpr const IID& IID_IObjectLinkCommand = IObjectLinkCommand::tav_iid;
