// Listener of the busy state of long operations.
#pragma once

#include "platform/com/unknown.h"

struct IBusyEvents : IUnknown {
    TAV_INTERFACE(IBusyEvents, IUnknown, "D5A1EE95-4F31-44D9-8050-00B9BA646F2C")
    virtual HRESULT begin_Busy(const char16_t* text) = 0;
    virtual HRESULT end_Busy() = 0;
    // The object that reports the operation's progress, as IBusyNotify passes it.
    [[nodiscard]] virtual HRESULT set_Progress(IUnknown* object, LONG_PTR context) = 0;
};

inline constexpr const IID& IID_IBusyEvents = IBusyEvents::tav_iid;
