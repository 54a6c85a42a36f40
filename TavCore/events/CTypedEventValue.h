// The event value of a user-defined event type: tag, icon and label come from the type object it was made
// for.
#pragma once

#include "TavCore/events/CEventValue.h"
#include "platform/com/unknown.h"

struct IEventType;

class CTypedEventValue : public CEventValue {
public:
    explicit CTypedEventValue(IEventType* type);
    // The type's icon; 112 without a type.
    LONG get_IconId() const override;
    const char16_t* get_Tag() const override;
    const char16_t* get_Label() const override;
    HRESULT get_EventType(IEventType** out) override;
};
