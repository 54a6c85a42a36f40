// Clipboard commands of an object: cut, copy and paste of its file.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IEditCommands : IUnknown {
    TAV_INTERFACE(IEditCommands, IUnknown, "9960C28B-5FB3-4D95-A4FB-7312B7825DA6")
    virtual HRESULT cut() = 0;
    virtual HRESULT copy() = 0;
    virtual HRESULT paste() = 0;
    // S_OK when the clipboard holds something to paste, S_FALSE otherwise.
    virtual HRESULT can_Paste() = 0;
};

inline constexpr const IID& IID_IEditCommands = IEditCommands::tav_iid;

// The picture list's name for the same face.
using IEditClipboard = IEditCommands;
inline constexpr const IID& IID_IEditClipboard = IEditCommands::tav_iid;

// The name other libraries use for its copy operation.
using IClipboardCopy = IEditCommands;
inline constexpr const IID& IID_IClipboardCopy = IEditCommands::tav_iid;
