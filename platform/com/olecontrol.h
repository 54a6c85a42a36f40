// IOleControl: how a container tells a control about mnemonics and ambient properties, and freezes the
// control's events while it is busy.
#pragma once

#include "platform/com/unknown.h"

struct MSG;
struct CONTROLINFO;

struct IOleControl : IUnknown {
    TAV_INTERFACE(IOleControl, IUnknown, "B196B288-BAB4-101A-B69C-00AA00341D07")
    virtual HRESULT GetControlInfo(CONTROLINFO* info) = 0;
    virtual HRESULT OnMnemonic(MSG* message) = 0;
    virtual HRESULT OnAmbientPropertyChange(LONG dispid) = 0;
    // While frozen the control holds its events back.
    virtual HRESULT FreezeEvents(BOOL freeze) = 0;
};

inline constexpr const IID& IID_IOleControl = IOleControl::tav_iid;
