// A source of scanned or photographed pictures: whether acquisition can be used, the choice of the device and
// the acquisition of one picture.
#pragma once

#include "platform/com/unknown.h"

struct ITwainSource : IUnknown {
    TAV_INTERFACE(ITwainSource, IUnknown, "A04097C3-C6AF-40C0-A7CC-6BD22351479F")
    // S_OK when the device layer can be used, else S_FALSE.
    virtual HRESULT is_Available() = 0;
    // Lets the person choose the device among those found (one found is taken at once); S_OK when a device
    // was chosen, else E_FAIL.
    virtual HRESULT select_Source(HWND owner) = 0;
    // One picture with one reference; E_FAIL when no image came.
    virtual HRESULT acquire(IUnknown** picture, HWND owner) = 0;
};

inline constexpr const IID& IID_ITwainSource = ITwainSource::tav_iid;
