// One recorded change of a family tree as the undo manager keeps it on its stacks.
#pragma once

#include "platform/com/unknown.h"

struct IUndoAction : IUnknown {
    TAV_INTERFACE(IUndoAction, IUnknown, "5E3590DC-D4A2-4866-AD49-6D9F34CC73AA")
    // Takes the tree from after the change back to before it.
    virtual HRESULT undo() = 0;
    virtual HRESULT redo() = 0;
};

inline constexpr const IID& IID_IUndoAction = IUndoAction::tav_iid;
