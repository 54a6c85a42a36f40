// A control page: one dialog kind with the objects it shows, and the list of such pages.
#pragma once

#include "platform/com/unknown.h"

struct IControlPage : IUnknown {
    TAV_INTERFACE(IControlPage, IUnknown, "E07D6871-09E9-419A-B0EE-47A34643A0AA")
    // Both with a reference, null when absent; the third argument is not used.
    virtual HRESULT get_Objects(IUnknown** object, IUnknown** other, IUnknown** unused) = 0;
    virtual HRESULT get_Title(const char16_t** text) = 0;
    virtual HRESULT get_Kind(int* kind) = 0;
};

struct IEnumControlPages : IUnknown {
    TAV_INTERFACE(IEnumControlPages, IUnknown, "F43FA9AE-2D26-4D94-ABE4-78BB5F6B2958")
    virtual HRESULT Next(ULONG count, IControlPage** pages, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumControlPages** out) = 0;
};

// Read-only; items counted from 1.
struct IControlPages : IUnknown {
    TAV_INTERFACE(IControlPages, IUnknown, "060CF38C-3D22-4923-890B-4456458B6CFC")
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT get_Item(LONG index, IControlPage** out) = 0;
    virtual HRESULT get_Enum(IEnumControlPages** out) = 0;
};

struct IControlPageList : IUnknown {
    TAV_INTERFACE(IControlPageList, IUnknown, "3E978FC9-D8FD-4267-B519-E13E43CEFAA5")
    virtual HRESULT get_Pages(IControlPages** out) = 0;
};
