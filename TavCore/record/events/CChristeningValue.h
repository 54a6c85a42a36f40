// The event value of a christening ("CHR", icon 119, sign "~").
#pragma once

#include "TavCore/record/events/CEventValue.h"

class CChristeningValue : public CEventValue {
public:
    CChristeningValue() : CEventValue(event_kinds::christening) {}
};
