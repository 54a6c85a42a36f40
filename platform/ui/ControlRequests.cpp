/*
 * Asks a window for a COM interface by message. The send functions pass the address of a record in
 * the LPARAM, the as_ functions turn that LPARAM back into a record for the receiver, and the
 * answer comes back through the record's out and result fields.
 */
#include "platform/ui/ControlRequests.h"

#include "platform/com/hresult.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"

namespace ui {

HRESULT send_ControlQI(HWND control, UINT message, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsWindow(control)) return E_INVALIDARG;
    // The record lives in this stack frame: a receiver fills it before SendMessage returns and
    // must not keep its address.
    ControlQIRequest request{sizeof(ControlQIRequest), &iid, out, E_FAIL};
    SendMessage(control, message, 0, reinterpret_cast<LPARAM>(&request));
    return request.result;
}

HRESULT send_ControlUnknownQI(HWND control, UINT message, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsWindow(control)) return E_INVALIDARG;
    ControlUnknownQIRequest request{sizeof(ControlUnknownQIRequest), out, E_FAIL};
    SendMessage(control, message, 0, reinterpret_cast<LPARAM>(&request));
    return request.result;
}

ControlQIRequest* as_ControlQI(LPARAM l) {
    auto* request = reinterpret_cast<ControlQIRequest*>(l);
    // The LPARAM must be null or point to readable memory, since the size is read through it
    // first.
    if (!request || request->size != sizeof(ControlQIRequest) || !request->iid || !request->out)
        return nullptr;
    return request;
}

ControlUnknownQIRequest* as_ControlUnknownQI(LPARAM l) {
    auto* request = reinterpret_cast<ControlUnknownQIRequest*>(l);
    if (!request || request->size != sizeof(ControlUnknownQIRequest) || !request->out) return nullptr;
    return request;
}

}  // namespace ui
