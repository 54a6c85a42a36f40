// A type of the process-wide event-type catalogue: a GEDCOM tag with a short label, a long label and a
// description, numbered by the list that made it.
#pragma once

#include <string>

#include "TavCore/model/IConfigurable.h"
#include "TavCore/model/IEventType.h"
#include "TavCore/model/IIconSource.h"
#include "TavCore/model/IObjectInfo.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CEventTypeList;

class CEventType : public IEventType,
                   public IStringable,
                   public IObjectInfo,
                   public IIconSource,
                   public IConfigurable {
public:
    virtual ~CEventType();

    HRESULT set_Long(const char16_t* text);
    HRESULT set_Short(const char16_t* text);
    HRESULT set_Description(const char16_t* text);

    LONG refs_ = 0;
    // The key of the type, compared without case.
    std::u16string tag_;
    std::u16string description_;
    std::u16string long_;
    std::u16string short_;
    LONG number_ = 0;
    CEventTypeList* list_ = nullptr;
};

// The icon resource of a type by its tag ("BIRT" 116 ... any other 112).
LONG get_EventTypeIcon(const char16_t* tag);
