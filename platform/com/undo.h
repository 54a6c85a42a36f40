// The platform's undo interfaces: an undo manager with its undo and redo stacks, the units on them and the
// enumerator over units. Parent units (groups of units) are named only, as the manager's Open and Close take
// them.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

struct IEnumOleUndoUnits;
struct IOleParentUndoUnit;
struct IOleUndoManager;

struct IOleUndoUnit : IUnknown {
    TAV_INTERFACE(IOleUndoUnit, IUnknown, "894AD3B0-EF97-11CE-9BC9-00AA00608E01")
    virtual HRESULT Do(IOleUndoManager* manager) = 0;
    virtual HRESULT GetDescription(BSTR* description) = 0;
    virtual HRESULT GetUnitType(CLSID* clsid, LONG* id) = 0;
    virtual HRESULT OnNextAdd() = 0;
};

// Hands out each unit with a reference.
struct IEnumOleUndoUnits : IUnknown {
    TAV_INTERFACE(IEnumOleUndoUnits, IUnknown, "B3E7C340-EF97-11CE-9BC9-00AA00608E01")
    // S_OK when it filled the request, S_FALSE when fewer units were left.
    virtual HRESULT Next(ULONG count, IOleUndoUnit** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumOleUndoUnits** out) = 0;
};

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
    virtual HRESULT GetLastUndoDescription(BSTR* description) = 0;
    virtual HRESULT GetLastRedoDescription(BSTR* description) = 0;
    virtual HRESULT Enable(BOOL enable) = 0;
};

inline constexpr const IID& IID_IOleUndoUnit = IOleUndoUnit::tav_iid;
inline constexpr const IID& IID_IEnumOleUndoUnits = IEnumOleUndoUnits::tav_iid;
inline constexpr const IID& IID_IOleUndoManager = IOleUndoManager::tav_iid;
