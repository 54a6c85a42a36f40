// IStringable: the text form of an object. Kept apart so that other libraries can share it without the rest
// of the stream library's interfaces.
#pragma once

#include "platform/com/unknown.h"

struct IStringable : IUnknown {
    TAV_INTERFACE(IStringable, IUnknown, "95187A55-6947-4657-8C1C-09C34A3D24E8")
    // The text stays owned by the object; it is valid as long as the object lives and is not changed.
    virtual HRESULT get_String(const char16_t** text) = 0;
};
