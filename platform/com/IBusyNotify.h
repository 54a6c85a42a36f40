// Broadcast of a busy state to the windows that show it: a long operation begins and ends, and may hand over
// an object that reports its progress.
#pragma once

#include "platform/com/unknown.h"

// The same operations as the listener face IBusyEvents of the model, under the broadcaster's own IID: a
// source answers IBusyNotify to be told, its listeners advise for IBusyEvents.
struct IBusyNotify : IUnknown {
    TAV_INTERFACE(IBusyNotify, IUnknown, "E66E1323-C32F-470A-95A5-F7DB4F7E966A")
    // The text may be null.
    virtual HRESULT begin_Busy(const char16_t* text) = 0;
    virtual HRESULT end_Busy() = 0;
    virtual HRESULT set_Progress(IUnknown* object, LONG_PTR context) = 0;
};

inline constexpr const IID& IID_IBusyNotify = IBusyNotify::tav_iid;
