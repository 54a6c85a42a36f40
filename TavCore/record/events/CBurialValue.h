// The event value of a burial ("BURI", icon 120, sign U+26B0).
#pragma once

#include "TavCore/record/events/CEventValue.h"

class CBurialValue : public CEventValue {
public:
    CBurialValue() : CEventValue(event_kinds::burial) {}
};
