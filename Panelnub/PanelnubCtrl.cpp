/*
 * Hosts one dialog inside a child panel and keeps the dialog sized to that panel. A dialog arrives
 * through the site, which hands it to attach_Dialog; its window is then made, placed and shown,
 * and later size events run the same placement. Keys take another path: an application-wide filter
 * catches them ahead of the windows and asks route_Key where they go. Create must succeed before a
 * dialog can show, since the dialog's window needs the panel as its parent. Teardown starts in
 * OnDestroy, which drops the filter, the handlers and the dialog, and then gives up the window's
 * reference.
 */
#include "Panelnub/PanelnubCtrl.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/eventfilter.h>
#include <wx/panel.h>

#include <cwctype>

#include "platform/resources/dialogs.h"
#include "platform/ui/ControlRequests.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Notify.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/WxText.h"
#include "platform/ui/messages.h"

namespace {

// Compares without regard to case, so "Edit" matches u"EDIT". Only the first 15 characters of the
// window's class count, so a longer `name` can never match.
bool same_Class(HWND window, std::u16string_view name) {
    const std::u16string cls = ui::get_WindowInfo(window).className.substr(0, 15);
    if (cls.size() != name.size()) return false;
    for (std::size_t i = 0; i < cls.size(); ++i) {
        if (std::towupper(static_cast<wint_t>(cls[i])) != std::towupper(static_cast<wint_t>(name[i])))
            return false;
    }
    return true;
}

// A window counts as inside itself, and a null window is inside nothing. The walk ends at the
// first top-level window, so a popup whose parent chain leads back to the control is still outside
// it.
bool inside(wxWindow* window, wxWindow* ancestor) {
    for (; window; window = window->GetParent()) {
        if (window == ancestor) return true;
        if (window->IsTopLevel()) return false;
    }
    return false;
}

// NM_RETURN with the id 13 from `from` to `to`, as Enter in a hosted field sends it.
void send_Return(HWND from, HWND to) {
    // The header lives on this stack frame; both ways of delivery below pass its address, so a
    // receiver must not keep it.
    NMHDR header{from, 13, NM_RETURN};
    if (ui::object_Of(to)) {
        ui::SendMessage(to, WM_NOTIFY, 13, reinterpret_cast<LPARAM>(&header));
        return;
    }
    wxWindow* receiver = ui::window_Of(to);
    if (!receiver) return;
    ui::NotifyEvent event(ui::EVT_CONTROL_NOTIFY, 13, &header);
    event.SetEventObject(ui::window_Of(from));
    // Keeps the notification at the receiver; otherwise an unhandled one could climb to the
    // receiver's parents.
    event.StopPropagation();
    receiver->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

// Sees every key before any window does, so that Esc never reaches the hosted dialog and Enter goes where
// the control sends it.
class CPanelnubCtrl::KeyFilter : public wxEventFilter {
public:
    // The filter list is global to the application, so the destructor has to take this entry out
    // again before the object goes.
    explicit KeyFilter(CPanelnubCtrl& owner) : owner_(owner) { wxEvtHandler::AddFilter(this); }
    ~KeyFilter() override { wxEvtHandler::RemoveFilter(this); }
    // Event_Skip lets the event go on to its window as usual, Event_Processed ends it here. An
    // event whose object is not a window, or whose window lies outside the control, passes
    // untouched.
    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type != wxEVT_CHAR_HOOK && type != wxEVT_KEY_DOWN && type != wxEVT_CHAR && type != wxEVT_KEY_UP)
            return Event_Skip;
        wxWindow* control = owner_.wx();
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (!control || !inside(window, control)) return Event_Skip;
        // The cast relies on the type test above: all four types let through are carried by
        // wxKeyEvent.
        auto& key = static_cast<wxKeyEvent&>(event);
        // Esc is eaten in every form; the other keys are routed once, at their first event.
        if (key.GetKeyCode() == WXK_ESCAPE) return Event_Processed;
        if (type != wxEVT_CHAR_HOOK) return Event_Skip;
        return owner_.route_Key(key) ? Event_Processed : Event_Skip;
    }

private:
    CPanelnubCtrl& owner_;
};

CPanelnubCtrl::CPanelnubCtrl() : site_(*this) {}

// Defined here because keys_ can only be destroyed where KeyFilter is a complete type. The filter
// goes first, so no key is routed to an object that is taking its window down.
CPanelnubCtrl::~CPanelnubCtrl() {
    keys_.reset();
    DestroyWindow();
}

// The cast gives null for a window that belongs to an object of another class.
CPanelnubCtrl* CPanelnubCtrl::from_Window(HWND window) {
    return dynamic_cast<CPanelnubCtrl*>(ui::object_Of(window));
}

// Fails without a parent, and also when the control already has a window, so handlers, filter and
// the window's reference are set up once per window.
bool CPanelnubCtrl::Create(wxWindow* parent, int wxId, const wxPoint& at, const wxSize& size) {
    if (!parent || IsWindow()) return false;
    auto* panel = new wxPanel(parent, wxId, at, size, wxTAB_TRAVERSAL);
    ui::WindowInfo info;
    info.className = kPanelnubClass;
    info.style = WS_CHILD | WS_VISIBLE;  // no tab stop of its own
    info.exStyle = WS_EX_CONTROLPARENT;
    attach(panel, info);
    panel->Bind(wxEVT_PAINT, &CPanelnubCtrl::on_Paint, this);
    panel->Bind(wxEVT_SIZE, &CPanelnubCtrl::on_Size, this);
    panel->Bind(wxEVT_LEFT_DOWN, &CPanelnubCtrl::on_LeftDown, this);
    panel->Bind(wxEVT_LEFT_UP, &CPanelnubCtrl::on_LeftUp, this);
    panel->Bind(wxEVT_MOTION, &CPanelnubCtrl::on_Motion, this);
    // The capture is already gone here. Forgetting the press makes on_LeftUp ignore a late release
    // and lets the next press capture again.
    panel->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { buttons_ = 0; });
    // The outcome travels in the request, not in the return value, which is 0 either way. An
    // lParam that is no such request is ignored.
    on_registered(u"Panelnub:ControlQI", [this](WPARAM, LPARAM l) -> LRESULT {
        if (ui::ControlQIRequest* request = ui::as_ControlQI(l))
            request->result = site_.QueryInterface(*request->iid, request->out);
        return 0;
    });
    keys_ = std::make_unique<KeyFilter>(*this);
    // Nothing to load: the control is ready once it has its window.
    readyState_ = READYSTATE_COMPLETE;
    // The window's reference, given up when the window goes.
    AddRef();
    return true;
}

void CPanelnubCtrl::OnDestroy() {
    // The filter uses this object for each key it sees, so it goes before the state it reads.
    keys_.reset();
    if (wxWindow* panel = wx()) {
        panel->Unbind(wxEVT_PAINT, &CPanelnubCtrl::on_Paint, this);
        panel->Unbind(wxEVT_SIZE, &CPanelnubCtrl::on_Size, this);
        panel->Unbind(wxEVT_LEFT_DOWN, &CPanelnubCtrl::on_LeftDown, this);
        panel->Unbind(wxEVT_LEFT_UP, &CPanelnubCtrl::on_LeftUp, this);
        panel->Unbind(wxEVT_MOTION, &CPanelnubCtrl::on_Motion, this);
        // A press still held when the window goes.
        if (panel->HasCapture()) panel->ReleaseMouse();
        buttons_ = 0;
    }
    // The dialog window, a child, goes with this window.
    dialog_.Reset();
    identity_.Reset();
    dialogWindow_ = nullptr;
    // Not now: the window's destruction is still running on this object.
    if (wxTheApp) {
        // The reference released here is the one Create took, so `this` stays alive until the
        // queued call runs.
        wxTheApp->CallAfter([this] { Release(); });
    } else {
        // Without an application there is no event loop to wait for. The object may be gone after
        // this, so nothing may follow that touches it.
        Release();
    }
}

// Asks the dialog anew on each call and notes the answer in dialogWindow_, which painting and a
// later replacement rely on. A failed call leaves the noted handle as it was.
HWND CPanelnubCtrl::dialog_Window() {
    if (!dialog_ || !IsWindow()) return nullptr;
    HWND window = nullptr;
    if (FAILED(dialog_->create_Window(&window, hwnd())) || !ui::IsWindow(window)) return nullptr;
    dialogWindow_ = window;
    return window;
}

// A null dialog just empties the control. Attaching the same dialog again keeps its window but
// repeats the styling, placing and site steps.
void CPanelnubCtrl::attach_Dialog(IEmbeddedDialog* dialog) {
    // The replaced dialog's window goes: the control answers for the dialog it shows, and only for it.
    const HWND replaced = dialog == dialog_.Get() ? nullptr : dialogWindow_;
    if (replaced) dialogWindow_ = nullptr;
    // Holds the new dialog until the method ends, even if one of the calls below leads to dialog_
    // being replaced.
    ComPtr<IEmbeddedDialog> keep(dialog);
    dialog_ = keep;
    identity_.Reset();
    if (wxWindow* old = ui::window_Of(replaced)) old->Destroy();
    if (!dialog) return;
    dialog->QueryInterface(IID_IUnknown, com::void_pp(&identity_));
    // Forces the next placement. With a client area of 300 by 200, a new dialog would otherwise
    // match the old bounds (0, 0, 300, 200) and never be moved.
    last_ = RECT{};
    if (const HWND window = dialog_Window()) {
        ui::WindowInfo info = ui::get_WindowInfo(window);
        // A hosted dialog has no sizing border, tab stop or sunken edge of its own; the control's
        // own record loses the same styles below.
        info.style &= ~(WS_THICKFRAME | WS_TABSTOP);
        info.exStyle &= ~WS_EX_CLIENTEDGE;
        ui::register_Window(ui::window_Of(window), info);
        ui::WindowInfo self = ui::get_WindowInfo(hwnd());
        self.style &= ~(WS_THICKFRAME | WS_TABSTOP);
        self.exStyle &= ~WS_EX_CLIENTEDGE;
        ui::register_Window(wx(), self);
        place();
        wx()->Refresh();
    }
    // A dialog that refuses the site is shown all the same, without the control's messages.
    (void)dialog->set_Site(&site_);
}

// Can create the dialog's window, through dialog_Window. Showing comes after sizing and does not
// depend on it, so a hidden window appears even when its bounds are unchanged.
void CPanelnubCtrl::place() {
    wxWindow* panel = wx();
    const HWND window = dialog_Window();
    wxWindow* hosted = ui::window_Of(window);
    if (!panel || !hosted) return;
    const wxSize client = panel->GetClientSize();
    const RECT bounds{0, 0, client.x, client.y};
    if (bounds.left != last_.left || bounds.top != last_.top || bounds.right != last_.right ||
        bounds.bottom != last_.bottom) {
        last_ = bounds;
        hosted->SetSize(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
        ++moves_;
    }
    if (!hosted->IsShown()) hosted->Show();
}

void CPanelnubCtrl::on_Size(wxSizeEvent& event) {
    event.Skip();
    place();
}

void CPanelnubCtrl::on_Paint(wxPaintEvent&) {
    // The paint DC is needed even when nothing is drawn, because it is what marks the area as
    // painted.
    wxPaintDC dc(wx());
    // Looks at the noted handle rather than calling dialog_Window, so painting never creates a
    // window.
    if (ui::window_Of(dialogWindow_)) return;
    // Empty: light grey.
    dc.SetBrush(wxBrush(wxColour(192, 192, 192)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    const wxSize client = wx()->GetClientSize();
    dc.DrawRectangle(0, 0, client.x, client.y);
}

void CPanelnubCtrl::set_Text(std::u16string_view text) {
    if (const HWND window = dialog_Window()) ui::SetWindowText(window, text);
}

// Enter counts only without modifiers; Ctrl+Enter goes to the dialog's translation like other
// keys. With the focus outside the control, plain Enter is consumed and nobody is notified.
bool CPanelnubCtrl::route_Key(wxKeyEvent& event) {
    const int code = event.GetKeyCode();
    if (code == WXK_ESCAPE) return true;
    wxWindow* focusWindow = wxWindow::FindFocus();
    const HWND focus = inside(focusWindow, wx()) ? ui::hwnd_Of(focusWindow) : nullptr;
    if ((code == WXK_RETURN || code == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers()) {
        if (!focus) return true;
        // A multi-line field that wants Enter gets its new line from the toolkit.
        if (same_Class(focus, u"EDIT") && (ui::get_WindowInfo(focus).style & ES_WANTRETURN)) return false;
        // For an edit field within a combo box the sender is the combo box and the receiver is the
        // combo box's parent. For a plain field they are the field and its own parent.
        HWND from = focus;
        HWND to = ui::GetParent(focus);
        if (to && same_Class(to, u"COMBOBOX")) {
            from = to;
            to = ui::GetParent(to);
        }
        send_Return(from, to ? to : focus);
        return true;
    }
    if (!dialog_) return false;
    MSG message{focus, WM_KEYDOWN, static_cast<WPARAM>(ui::to_KeyMsg(event, focus).vk), 0, 0, {}};
    // Only S_OK consumes the key; S_FALSE, though a success code, lets it go on.
    return dialog_->translate_Message(&message) == S_OK;
}

IUnknown* CPanelnubCtrl::Site::get_Inner() const {
    return owner_.identity_.Get();
}

HRESULT CPanelnubCtrl::Site::set_Dialog(IEmbeddedDialog* dialog) {
    owner_.attach_Dialog(dialog);
    return S_OK;
}

// Without a dialog window this still answers S_OK and leaves *result untouched, so a caller must
// set it beforehand, as send_Command does.
HRESULT CPanelnubCtrl::Site::send_Message(LRESULT* result, UINT message, WPARAM w, LPARAM l) {
    const HWND window = owner_.dialog_Window();
    if (!window) return S_OK;
    const LRESULT answer = ui::SendMessage(window, message, w, l);
    if (result) *result = answer;
    return S_OK;
}

HRESULT CPanelnubCtrl::Site::send_Command(UINT id) {
    LRESULT result = 0;
    // Only the low 16 bits of the id are sent, so 0x12345 arrives as 0x2345. The zero high word
    // and zero lParam give the command the form of a menu choice.
    return send_Message(&result, WM_COMMAND, id & 0xFFFF, 0);
}

HRESULT CPanelnubCtrl::Site::get_DialogID(UINT* out) {
    if (!owner_.dialog_) return E_INVALIDARG;
    return owner_.dialog_->get_ID(out);
}
