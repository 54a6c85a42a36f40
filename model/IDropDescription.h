// What a drag carries and where it is dropped: the dragged objects (sources) and the objects under the
// cursor (destinations), each asked for by interface id. It also answers IStringable.
#pragma once

#include "platform/com/unknown.h"

struct IDropDescription : IUnknown {
    TAV_INTERFACE(IDropDescription, IUnknown, "1F11F4B5-7C77-48C6-A082-B130C976AAB1")
    // A value kept for the drop target.
    virtual HRESULT get_Flags(DWORD* flags) = 0;
    [[nodiscard]] virtual HRESULT set_Flags(DWORD flags) = 0;
    // The person description answers S_OK with a null object when it holds none of that kind; the
    // destination then answers E_NOINTERFACE, or how the selection it was set from answered.
    virtual HRESULT get_Source(REFIID iid, void** out) = 0;
    virtual HRESULT get_Destination(REFIID iid, void** out) = 0;
    [[nodiscard]] virtual HRESULT set_Source(REFIID iid, IUnknown* object) = 0;
    [[nodiscard]] virtual HRESULT set_Destination(REFIID iid, IUnknown* object) = 0;
    // E_NOTIMPL.
    virtual HRESULT reserved_Operation(LONG_PTR argument) = 0;
};

inline constexpr const IID& IID_IDropDescription = IDropDescription::tav_iid;
