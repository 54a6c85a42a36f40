// The records of the registered requests windows of different libraries send each other, with pointer-size
// fields in the order the libraries agree on, and the helpers that alone build and send them.
#pragma once

#include <cstdint>

#include "platform/com/unknown.h"
#include "platform/gdi/gdi_types.h"
#include "platform/win/types.h"

namespace ui {

// "Panelnub:ControlQI": an interface of the control behind a window.
struct ControlQIRequest {
    std::uint32_t size;
    const IID* iid;
    void** out;
    HRESULT result;  // E_FAIL until a window answers
};

// "Panelnub:ControlUnknownQI": the control's IUnknown.
struct ControlUnknownQIRequest {
    std::uint32_t size;
    IUnknown** out;
    HRESULT result;
};

// "CPanelnub::WM_ERASE_TOP_BACKGROUND": an ancestor paints its background into the asking window's region.
struct BackgroundRequest {
    HWND window;
    HRGN region;
    HDC dc;
};

// Sends the request (message: the sender's registered number) and returns its result: E_FAIL when nobody
// answers, E_INVALIDARG without sending when the target is not a window, E_POINTER for a null out.
HRESULT send_ControlQI(HWND control, UINT message, REFIID iid, void** out);
HRESULT send_ControlUnknownQI(HWND control, UINT message, IUnknown** out);

// The request a message carries, or null when the record is not one (wrong size, null pointers).
ControlQIRequest* as_ControlQI(LPARAM l);
ControlUnknownQIRequest* as_ControlUnknownQI(LPARAM l);

}  // namespace ui
