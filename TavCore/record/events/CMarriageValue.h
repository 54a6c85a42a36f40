// The event value of a marriage ("MARR", icon 121).
#pragma once

#include "TavCore/record/events/CEventValue.h"

class CMarriageValue : public CEventValue {
public:
    CMarriageValue() : CEventValue(event_kinds::marriage) {}
};
