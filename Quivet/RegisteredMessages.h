// The main program's registered window messages and its clipboard format for persons: registered once while
// the process starts, before the application object starts, and kept in process-wide values that senders and
// message maps read. Other libraries register the same texts and so get the same numbers.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/dataobject.h"
#include "platform/gdi/gdi_types.h"
#include "platform/ui/MessageQueue.h"
#include "platform/win/types.h"

namespace quivet {

struct RegisteredMessages {
    UINT eraseTopBackground = 0;  // "CPanelnub::WM_ERASE_TOP_BACKGROUND"
    UINT showBar = 0;             // "CMainFrame::showBar"
    UINT contextMenu = 0;         // "CMainFrame::contextMenu"
    UINT windowManager = 0;       // "CMainFrame::windowManager" (registered only)
    UINT msgUpdate = 0;           // "CMainFrame::msgUpdate"
    UINT controlQI = 0;           // "Panelnub:ControlQI"
    UINT controlUnknownQI = 0;    // "Panelnub:ControlUnknownQI"
    CLIPFORMAT personFormat = 0;  // "Tarvolin-Ostrelle::Person"
};

// Registers the names in their order; later calls change nothing.
const RegisteredMessages& register_Messages();
// The numbers registered at start (all 0 before register_Messages).
const RegisteredMessages& registered();

// "CMainFrame::contextMenu": what the frame's inner component asks the main frame to show.
struct ContextMenuRequest {
    IUnknown* target;  // the command target
    HANDLE menu;
    LONG x, y;  // screen point
};

// "Panelnub:ControlQI" to a control window: the request's result, E_INVALIDARG without sending for a target
// that is not a window.
HRESULT query_ControlInterface(HWND control, REFIID iid, void** out);
HRESULT query_ControlUnknown(HWND control, IUnknown** out);

// "CPanelnub::WM_ERASE_TOP_BACKGROUND" up the parent chain of `window`, up to its top-level window: S_OK
// when an ancestor painted, E_POINTER when none answered.
HRESULT query_ParentBackground(HWND window, HRGN region, HDC dc);

// Posts "CMainFrame::msgUpdate" with the update check to the main frame. The posted message holds a
// reference to the check until the frame has handled it or the message is dropped (frame gone), so the
// object the lParam points to lives as long as the message.
template <class I>
BOOL post_UpdateCheck(HWND frame, I* check) {
    if (!check) return FALSE;
    auto hold = std::make_shared<const ComPtr<I>>(check);
    return ui::PostMessage(frame, registered().msgUpdate, 0, reinterpret_cast<LPARAM>(check),
                           std::move(hold));
}

}  // namespace quivet
