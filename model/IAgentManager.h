// The animated assistant as the options dialog switches it: speak a text, switch it on or off.
#pragma once

#include "platform/com/unknown.h"

struct IAgentManager : IUnknown {
    TAV_INTERFACE(IAgentManager, IUnknown, "CCE574AB-BC9B-4C6F-989B-8EE025FA6154")
    virtual HRESULT say(const char16_t* text) = 0;
    virtual HRESULT enable(BYTE on) = 0;
};

inline constexpr const IID& IID_IAgentManager = IAgentManager::tav_iid;
