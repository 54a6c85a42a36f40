// The event value of a divorce ("DIV", icon 122) with a flag byte that travels with the value.
#pragma once

#include "TavCore/record/events/CEventValue.h"
#include "platform/win/types.h"

class CDivorceValue : public CEventValue {
public:
    CDivorceValue() : CEventValue(event_kinds::divorce) {}
    BYTE get_Flag() const { return flag_; }
    void put_Flag(BYTE flag) { flag_ = flag; }

private:
    BYTE flag_ = 0;
};
