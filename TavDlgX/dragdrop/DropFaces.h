// What a drop target and its owner tell each other, without any window code: where a drop landed, the
// owner's sink, and the registrar a dialog switches its drop target on and off with.
#pragma once

#include "platform/com/dragdrop.h"
#include "platform/com/unknown.h"
#include "platform/win/types.h"

// Where and how something was dropped; item: -1, the list index or tree item under the mouse, or for an
// edit field the selection when the drag entered (start in the low 16 bits, end in the high ones).
struct DropInfo {
    DWORD keys;
    LONG x;
    LONG y;
    HWND target;
    LONG_PTR item;
};

// The owner's side of a drop target.
struct IDropSink : IUnknown {
    TAV_INTERFACE(IDropSink, IUnknown, "A1D7C3E2-5B64-4F0A-9E21-7C4B8D6F3A15")
    // The accepted formats, ending in 0; the array stays the owner's.
    virtual HRESULT get_DropFormats(const CLIPFORMAT** out) = 0;
    // Performs the drop and sets the effect (preset to none); its result is the drop's.
    virtual HRESULT drop_Data(IDataObject* data, DropInfo* info, DWORD* effect) = 0;
};

struct IDropRegistrar : IUnknown {
    TAV_INTERFACE(IDropRegistrar, IUnknown, "11EE73F4-DD94-4FE0-9BB9-DDBCE95A2750")
    // Revokes first, then registers the target window; a failed registration may be tried again.
    virtual HRESULT register_DropTarget() = 0;
    virtual HRESULT revoke_DropTarget() = 0;
};
