// What takes files dropped on the main window: the formats it accepts and the drop itself.
#pragma once

#include "platform/com/dataobject.h"
#include "platform/com/unknown.h"

struct IFileDropHost : IUnknown {
    TAV_INTERFACE(IFileDropHost, IUnknown, "7570435F-7FFF-45F3-BF30-C0CDE0BD58A9")
    // The accepted formats, ending in 0, CF_HDROP first; the array stays the host's.
    virtual HRESULT get_Formats(const CLIPFORMAT** out) = 0;
    virtual HRESULT drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) = 0;
};

inline constexpr const IID& IID_IFileDropHost = IFileDropHost::tav_iid;
