// The event value of a divorce ("DIV", icon 122) with a flag byte that travels with the value.
#pragma once

#include "TavCore/events/CEventValue.h"
#include "platform/com/unknown.h"

struct IEventType;

class CDivorceValue : public CEventValue {
public:
    LONG get_IconId() const override;
    const char16_t* get_Tag() const override;
    const char16_t* get_Label() const override;
    HRESULT get_EventType(IEventType** out) override;

private:
    // 0 at construction
    BYTE flag_;
};
