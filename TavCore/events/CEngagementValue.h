// The event value of a engagement ("ENGA", icon 123).
#pragma once

#include "TavCore/events/CEventValue.h"
#include "platform/com/unknown.h"

struct IEventType;

// Adds no fields: date, place, note, images and sources live in the base, so the implicit copy
// operations carry the whole value.
class CEngagementValue : public CEventValue {
public:
    bool is_Unknown() const override;
    int format_Line(char16_t* buffer) const override;
    LONG get_IconId() const override;
    const char16_t* get_Tag() const override;
    const char16_t* get_Label() const override;
    HRESULT get_EventType(IEventType** out) override;
};
