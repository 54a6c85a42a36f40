// What the service object needs of the main frame: its inner component's interfaces and the message
// announcement. The frame registers itself while it exists.
#pragma once

#include "platform/com/unknown.h"

namespace quivet {

class FrameServices {
public:
    virtual HRESULT query_Inner(REFIID iid, void** out) = 0;
    virtual HRESULT announce_Message(LONG kind, const char16_t* text, LONG_PTR first, LONG_PTR second) = 0;

protected:
    ~FrameServices() = default;
};

}  // namespace quivet
