// The event types of one kind (persons or families), by GEDCOM tag.
#pragma once

#include "platform/com/unknown.h"

struct IEventType;
struct IEventTypeCollection;

struct IEventTypeMap : IUnknown {
    TAV_INTERFACE(IEventTypeMap, IUnknown, "D223EE97-7F30-49F7-92A9-E521BCED2E83")
    virtual HRESULT enumerate(IEventTypeCollection** out) = 0;
    // The type of the tag, made when the map has none.
    virtual HRESULT find(const char16_t* tag, IEventType** out) = 0;
    // The type of the tag; E_FAIL when the map has none.
    virtual HRESULT get_EventType(const char16_t* tag, IEventType** out) = 0;
};

inline constexpr const IID& IID_IEventTypeMap = IEventTypeMap::tav_iid;
