// The events of a person or a family: the fixed events and those of the other event types.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IEnumEvents;
struct IEvent;
struct IEventType;
struct IEventTypeMap;

struct IEventList : IUnknown {
    TAV_INTERFACE(IEventList, IUnknown, "A1213B10-CF83-4063-AFD0-C2C967449D0E")
    virtual HRESULT enum_Events(IEnumEvents** events) = 0;
    // The list seen as an event-type map.
    virtual HRESULT get_TypeMap(IEventTypeMap** map) = 0;
    // The event of the type, made when missing; nothing for a standard type.
    virtual HRESULT get_Event(IEventType* type, IEvent** event) = 0;
    [[nodiscard]] virtual HRESULT remove_Event(IEventType* type) = 0;
    // E_FAIL when there is none.
    virtual HRESULT get_EventByTag(const char16_t* tag, IEvent** event) = 0;
};

inline constexpr const IID& IID_IEventList = IEventList::tav_iid;
