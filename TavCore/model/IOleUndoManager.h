// The platform's undo manager: stacks of undo and redo units.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

struct IEnumOleUndoUnits;
struct IOleParentUndoUnit;
struct IOleUndoUnit;

// The methods stand in the platform's vtable order, because managers and callers outside this
// library reach them by slot. Inserting or reordering one makes calls land on the wrong method.
struct IOleUndoManager : IUnknown {
    TAV_INTERFACE(IOleUndoManager, IUnknown, "D001F200-EF97-11CE-9BC9-00AA00608E01")
    virtual HRESULT Open(IOleParentUndoUnit* unit) = 0;
    virtual HRESULT Close(IOleParentUndoUnit* unit, BOOL commit) = 0;
    virtual HRESULT Add(IOleUndoUnit* unit) = 0;
    virtual HRESULT GetOpenParentState(DWORD* state) = 0;
    virtual HRESULT DiscardFrom(IOleUndoUnit* unit) = 0;
    virtual HRESULT UndoTo(IOleUndoUnit* unit) = 0;
    virtual HRESULT RedoTo(IOleUndoUnit* unit) = 0;
    virtual HRESULT EnumUndoable(IEnumOleUndoUnits** out) = 0;
    virtual HRESULT EnumRedoable(IEnumOleUndoUnits** out) = 0;
    // The string passes to the caller, who frees it with SysFreeString; the redo description below
    // follows the same rule.
    virtual HRESULT GetLastUndoDescription(BSTR* description) = 0;
    virtual HRESULT GetLastRedoDescription(BSTR* description) = 0;
    virtual HRESULT Enable(BOOL enable) = 0;
};

inline constexpr const IID& IID_IOleUndoManager = IOleUndoManager::tav_iid;
