// The types of the fixed events (kind 0: BIRT, DEAT, CHR, BURI; kind 1: MARR, ENGA, DIV), two process-wide
// tables, and the order in which events are listed.
#pragma once

#include <map>
#include <string>

#include "TavCore/events/TagLess.h"
#include "TavCore/model/IEventType.h"
#include "TavCore/model/IEventTypeMap.h"
#include "TavCore/model/IIconSource.h"
#include "TavCore/model/IObjectInfo.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CStandardEventType;
struct IEvent;

class CStandardEventTypes : public IEventTypeMap {
public:
    virtual ~CStandardEventTypes();

    LONG refs_ = 0;
    std::map<std::u16string, com::ComPtr<IEventType>, TagLess> types_;
};

class CStandardEventType : public IEventType, public IStringable, public IObjectInfo, public IIconSource {
public:
    virtual ~CStandardEventType();

    std::u16string label_;
    std::u16string tag_;
    CStandardEventTypes* table_ = nullptr;
    LONG refs_ = 0;
};

// Kind 0 persons, 1 families; any other kind gives null and S_OK.
HRESULT create_StandardEventTypes(LONG kind, IEventTypeMap** out);
// True when the first event is listed before the second.
bool compare_EventOrder(IEvent* first, IEvent* second);
