// The platform's undo unit: one undoable action with a description.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

struct IOleUndoManager;

// The platform's undo manager calls these methods by vtable slot, so their order is fixed.
struct IOleUndoUnit : IUnknown {
    TAV_INTERFACE(IOleUndoUnit, IUnknown, "894AD3B0-EF97-11CE-9BC9-00AA00608E01")
    virtual HRESULT Do(IOleUndoManager* manager) = 0;
    // The caller owns the returned string and frees it with SysFreeString.
    virtual HRESULT GetDescription(BSTR* description) = 0;
    virtual HRESULT GetUnitType(CLSID* clsid, LONG* id) = 0;
    virtual HRESULT OnNextAdd() = 0;
};

inline constexpr const IID& IID_IOleUndoUnit = IOleUndoUnit::tav_iid;
