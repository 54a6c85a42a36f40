// What an export writes: which persons, and for each event type (keyed by its GEDCOM tag) whether its events
// are written always, only for deceased persons or never.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IEventTypeMap;
struct IFamily;
struct IObjectCollection;
struct IPerson;
struct IPersonManager;

struct IExportSelection : IUnknown {
    TAV_INTERFACE(IExportSelection, IUnknown, "2ABACBA4-8A96-4CE4-B826-25A6D51E516F")
    // S_OK when the person is exported, S_FALSE when not.
    virtual HRESULT is_Included(IPerson* person) = 0;
    // S_OK or E_FAIL.
    virtual HRESULT is_FamilyEventIncluded(const char16_t* key, IFamily* family) = 0;
    // S_OK or E_FAIL.
    virtual HRESULT is_EventIncluded(const char16_t* key, IPerson* person) = 0;
    // S_OK when living persons are exported, S_FALSE when not.
    virtual HRESULT get_ExportLiving() = 0;
    // An EventExportState.
    virtual HRESULT get_EventState(const char16_t* key, LONG* state) = 0;
    // The persons of the scope, in a new collection.
    virtual HRESULT get_Selection(IObjectCollection** persons) = 0;
    virtual HRESULT get_PersonScope(IPersonManager** scope) = 0;
    [[nodiscard]] virtual HRESULT put_ExportLiving(BOOL exportLiving) = 0;
    [[nodiscard]] virtual HRESULT put_EventState(const char16_t* key, LONG state) = 0;
    // Stores the object's IPersonManager.
    [[nodiscard]] virtual HRESULT put_PersonScope(IUnknown* scope) = 0;
    virtual HRESULT get_EventTypeMap(IEventTypeMap** map) = 0;
};

inline constexpr const IID& IID_IExportSelection = IExportSelection::tav_iid;

// How the events of one type are exported.
enum EventExportState : LONG { ExportAlways = 0, ExportIfDeceased = 1, ExportNever = 2 };
