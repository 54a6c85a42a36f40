// The face that relays the busy state to the IBusyEvents listeners. Every listener hears every call.
#pragma once

#include "TavCore/model/IBusyEvents.h"
#include "platform/com/connection.h"
#include "platform/com/unknown.h"

struct IBusyNotify : IBusyEvents {
    TAV_INTERFACE(IBusyNotify, IUnknown, "E66E1323-C32F-470A-95A5-F7DB4F7E966A")
    // The owner's connection-point container, without a reference.
    virtual IConnectionPointContainer* get_Connections() = 0;
    // begin_Busy with the text formatted from format and the arguments (wide printf rules).
    virtual HRESULT begin_BusyFormat(const char16_t* format, ...) = 0;
};

inline constexpr const IID& IID_IBusyNotify = IBusyNotify::tav_iid;
