// The event value of an engagement ("ENGA", icon 123).
#pragma once

#include "TavCore/record/events/CEventValue.h"

class CEngagementValue : public CEventValue {
public:
    CEngagementValue() : CEventValue(event_kinds::engagement) {}
};
