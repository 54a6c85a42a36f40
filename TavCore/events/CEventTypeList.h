// One of the two process-wide event-type lists ("P" persons, "F" families), filled from the built-in
// catalogue and extended by the SCHEMA records and unknown tags of the files read.
#pragma once

#include <map>
#include <string>

#include "TavCore/events/TagLess.h"
#include "TavCore/model/IConfigurable.h"
#include "TavCore/model/IEventTypeList.h"
#include "TavCore/model/IEventTypeMap.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

class CEventType;
struct IEventType;

class CEventTypeList : public IEventTypeMap, public IEventTypeList, public IConfigurable {
public:
    virtual ~CEventTypeList();

    LONG refs_ = 0;
    char16_t kind_ = u'P';
    std::map<std::u16string, com::ComPtr<IEventType>, TagLess> types_;
    // The number of the next type made; starts at 1.
    LONG nextNumber_ = 1;
};

CEventTypeList* get_PersonEventTypes();
CEventTypeList* get_FamilyEventTypes();
// The type with that tag, made and inserted when the list has none.
CEventType* find_EventType(CEventTypeList* list, const char16_t* tag);
