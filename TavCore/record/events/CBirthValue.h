// The event value of a birth ("BIRT", icon 116, sign "*").
#pragma once

#include "TavCore/record/events/CEventValue.h"

class CBirthValue : public CEventValue {
public:
    CBirthValue() : CEventValue(event_kinds::birth) {}
};
