/*
 * Fills one process-wide set of numbers from fixed names and uses it to query other windows.
 * register_Messages must run first: the query functions read the set as it stands and never
 * register on demand, so before that they would pass message number 0.
 */
#include "Quivet/RegisteredMessages.h"

#include "platform/com/hresult.h"
#include "platform/ui/ControlRequests.h"
#include "platform/ui/Hwnd.h"
#include "platform/win/registered_names.h"

namespace quivet {

namespace {

RegisteredMessages g_messages;

}  // namespace

const RegisteredMessages& register_Messages() {
    // A successful registration never gives 0, so this one field marks the whole set as filled.
    if (g_messages.eraseTopBackground) return g_messages;
    RegisteredMessages names;
    names.eraseTopBackground = RegisterWindowMessageW(u"CPanelnub::WM_ERASE_TOP_BACKGROUND");
    names.showBar = RegisterWindowMessageW(u"CMainFrame::showBar");
    names.contextMenu = RegisterWindowMessageW(u"CMainFrame::contextMenu");
    names.windowManager = RegisterWindowMessageW(u"CMainFrame::windowManager");
    names.msgUpdate = RegisterWindowMessageW(u"CMainFrame::msgUpdate");
    names.controlQI = RegisterWindowMessageW(u"Panelnub:ControlQI");
    names.controlUnknownQI = RegisterWindowMessageW(u"Panelnub:ControlUnknownQI");
    names.personFormat = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(u"Tarvolin-Ostrelle::Person"));
    g_messages = names;
    return g_messages;
}

const RegisteredMessages& registered() {
    return g_messages;
}

HRESULT query_ControlInterface(HWND control, REFIID iid, void** out) {
    return ui::send_ControlQI(control, registered().controlQI, iid, out);
}

HRESULT query_ControlUnknown(HWND control, IUnknown** out) {
    return ui::send_ControlUnknownQI(control, registered().controlUnknownQI, out);
}

HRESULT query_ParentBackground(HWND window, HRGN region, HDC dc) {
    if (!ui::IsWindow(window)) return E_INVALIDARG;
    ui::BackgroundRequest request{window, region, dc};
    // The request lives on this stack frame and travels as a bare address in lParam, so a handler
    // must not keep it after answering.
    const LRESULT answer =
        ui::send_ToAncestors(window, registered().eraseTopBackground, 0, reinterpret_cast<LPARAM>(&request));
    return answer ? S_OK : E_POINTER;
}

}  // namespace quivet
