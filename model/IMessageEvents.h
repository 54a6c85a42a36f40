// Listener of messages to show: a kind, a text and two values.
#pragma once

#include "platform/com/unknown.h"

struct IMessageEvents : IUnknown {
    TAV_INTERFACE(IMessageEvents, IUnknown, "15DE543B-EBE9-4BE1-948E-508FF6A5791D")
    // A message box's notification: kind is its style word, text the message, first the caption
    // (const char16_t*) and second the owner window (HWND).
    virtual HRESULT OnMessage(LONG kind, const char16_t* text, LONG_PTR first, LONG_PTR second) = 0;
};

inline constexpr const IID& IID_IMessageEvents = IMessageEvents::tav_iid;
