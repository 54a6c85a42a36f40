// WM_NOTIFY: a control tells its immediate parent (never the parent's parents, unlike wx command events).
#pragma once

#include <wx/event.h>

#include "platform/ui/messages.h"

namespace ui {

// The notification as a wx event, for parents that are plain wx windows; it does not climb.
class NotifyEvent : public wxCommandEvent {
public:
    NotifyEvent(wxEventType type, int id, NMHDR* header) : wxCommandEvent(type, id), hdr(header) {}
    wxEvent* Clone() const override { return new NotifyEvent(*this); }
    NMHDR* hdr;
};

wxDECLARE_EVENT(EVT_CONTROL_NOTIFY, NotifyEvent);

// Sends the notification `code` of the control to its parent: WM_NOTIFY to a C++ window object, else
// EVT_CONTROL_NOTIFY on the parent alone. The parent's answer (0 when nobody answered).
LRESULT send_Notify(HWND control, UINT code);
// The same with a caller's record that starts with the header (hwndFrom, idFrom and code are filled in).
LRESULT send_Notify(HWND control, NMHDR& header);
// The same to another window than the parent: a popup's owner.
LRESULT send_NotifyTo(HWND owner, HWND control, NMHDR& header);

}  // namespace ui
