// The clipboard commands of a view or dialog.
#pragma once

#include "platform/com/unknown.h"

struct IClipboardCommands : IUnknown {
    TAV_INTERFACE(IClipboardCommands, IUnknown, "9960C28B-5FB3-4D95-A4FB-7312B7825DA6")
    virtual HRESULT cut() = 0;
    virtual HRESULT copy() = 0;
    virtual HRESULT paste() = 0;
    // S_OK when the clipboard holds something to paste.
    virtual HRESULT can_Paste() = 0;
};

inline constexpr const IID& IID_IClipboardCommands = IClipboardCommands::tav_iid;
