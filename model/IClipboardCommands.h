// The clipboard commands of a view or dialog.
#pragma once

#include "platform/com/unknown.h"

struct IClipboardCommands : IUnknown {
    TAV_INTERFACE(IClipboardCommands, IUnknown, "9960C28B-5FB3-4D95-A4FB-7312B7825DA6")
    virtual HRESULT cut() = 0;
    virtual HRESULT copy() = 0;
    virtual HRESULT paste() = 0;
    // S_OK when the clipboard holds something to paste, S_FALSE otherwise.
    virtual HRESULT can_Paste() = 0;
};

inline constexpr const IID& IID_IClipboardCommands = IClipboardCommands::tav_iid;

// The same interface under the names other callers use.
using IEditCommands = IClipboardCommands;
inline constexpr const IID& IID_IEditCommands = IClipboardCommands::tav_iid;
using IEditClipboard = IClipboardCommands;
inline constexpr const IID& IID_IEditClipboard = IClipboardCommands::tav_iid;
using IClipboardCopy = IClipboardCommands;
inline constexpr const IID& IID_IClipboardCopy = IClipboardCommands::tav_iid;
