// Enumerator over the platform's undo units: hands out each item with a reference.
#pragma once

#include "platform/com/unknown.h"

struct IOleUndoUnit;

struct IEnumOleUndoUnits : IUnknown {
    TAV_INTERFACE(IEnumOleUndoUnits, IUnknown, "B3E7C340-EF97-11CE-9BC9-00AA00608E01")
    // S_OK when it filled the request, S_FALSE when fewer items were left.
    virtual HRESULT Next(ULONG count, IOleUndoUnit** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumOleUndoUnits** out) = 0;
};

inline constexpr const IID& IID_IEnumOleUndoUnits = IEnumOleUndoUnits::tav_iid;
