// The interface the fixture libraries hand across in "Panelnub:ControlQI" requests.
#pragma once

#include "platform/com/unknown.h"

struct IFixtureFace : IUnknown {
    TAV_INTERFACE(IFixtureFace, IUnknown, "5E0B3C1A-7D2F-4A61-9C11-3B7A0E5D2F48")
    virtual int get_Answer() = 0;
};
