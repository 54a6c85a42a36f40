/*
 * Delivers a control's notification to one window by one of two routes: the shorter overloads
 * supply the code and the parent, and send_NotifyTo then picks WM_NOTIFY or a wx event.
 */
#include "platform/ui/Notify.h"

#include <wx/window.h>

#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WxIds.h"

namespace ui {

wxDEFINE_EVENT(EVT_CONTROL_NOTIFY, NotifyEvent);

LRESULT send_Notify(HWND control, UINT code) {
    NMHDR header{};
    header.code = code;
    return send_Notify(control, header);
}

LRESULT send_Notify(HWND control, NMHDR& header) {
    return send_NotifyTo(GetParent(control), control, header);
}

LRESULT send_NotifyTo(HWND parent, HWND control, NMHDR& header) {
    if (!parent) return 0;
    header.hwndFrom = control;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    if (object_Of(parent))
        return SendMessage(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    wxWindow* window = window_Of(parent);
    if (!window) return 0;
    // The event holds only a pointer to the caller's header, so a handler must not keep the event
    // or a clone after returning.
    NotifyEvent event(EVT_CONTROL_NOTIFY, WxIds::to_Wx(static_cast<int>(header.idFrom)), &header);
    event.SetEventObject(window_Of(control));
    event.StopPropagation();  // the immediate parent only, as Win32 sends it
    window->GetEventHandler()->ProcessEvent(event);
    // The extra long starts at 0, which is the answer when no handler sets it.
    return event.GetExtraLong();
}

}  // namespace ui
