#include "platform/ui/Window.h"

#include <wx/anybutton.h>
#include <wx/aui/auibar.h>
#include <wx/cshelp.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/window.h>

#include <algorithm>
#include <cwctype>

#include "platform/log/log.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/TimerService.h"
#include "platform/ui/messages.h"
#include "platform/win/registered_names.h"

namespace ui {

// The sink of the wx bindings: wx drops them when either side goes.
class Window::Sink : public wxEvtHandler {
public:
    explicit Sink(Window& owner) : owner_(owner) {}
    void on_Destroy(wxWindowDestroyEvent& event) { owner_.on_Destroy(event); }
    void on_Command(wxCommandEvent& event) { owner_.on_Command(event); }
    void on_UpdateUI(wxUpdateUIEvent& event) { owner_.on_UpdateUI(event); }
    void on_CharHook(wxKeyEvent& event) { owner_.on_CharHook(event); }
    void on_CaptureLost(wxMouseCaptureLostEvent& event) { owner_.on_CaptureLost(event); }

private:
    Window& owner_;
};

Window::Window() : sink_(std::make_unique<Sink>(*this)) {}

Window::~Window() {
    if (wx()) {
        TimerService::current().stop_All(hwnd_);
        if (attached_->HasCapture()) attached_->ReleaseMouse();
    }
    set_Object(hwnd_, nullptr);
}

bool Window::IsWindow() const {
    return !destroyed_ && ui::IsWindow(hwnd_);
}

wxWindow* Window::wx() const {
    return destroyed_ ? nullptr : window_Of(hwnd_);
}

HWND Window::GetDlgItem(int id) const {
    return ui::GetDlgItem(hwnd_, id);
}

LRESULT Window::SendMessage(UINT message, WPARAM w, LPARAM l) {
    return ui::SendMessage(hwnd_, message, w, l);
}

void Window::attach(wxWindow* window, const WindowInfo& info) {
    WindowInfo known = info;
    if (known.id == WxIds::kNoId) known.id = WxIds::to_Control(window->GetId());
    hwnd_ = register_Window(window, known);
    attached_ = window;
    set_Object(hwnd_, this);
    destroyed_ = false;
    Sink* sink = sink_.get();
    window->Bind(wxEVT_DESTROY, &Sink::on_Destroy, sink);
    window->Bind(wxEVT_MENU, &Sink::on_Command, sink);
    window->Bind(wxEVT_BUTTON, &Sink::on_Command, sink);
    window->Bind(wxEVT_CHAR_HOOK, &Sink::on_CharHook, sink);
    window->Bind(wxEVT_MOUSE_CAPTURE_LOST, &Sink::on_CaptureLost, sink);
}

void Window::enable_CommandUI() {
    if (wxWindow* window = wx()) window->Bind(wxEVT_UPDATE_UI, &Sink::on_UpdateUI, sink_.get());
}

void Window::DestroyWindow() {
    wxWindow* window = wx();
    if (!window) return;
    destroyed();
    window->Destroy();
}

void Window::destroyed() {
    if (destroyed_) return;
    destroyed_ = true;
    // Also while the wx window is being deleted: wx must not find it holding the mouse.
    if (attached_ && attached_->HasCapture()) attached_->ReleaseMouse();
    TimerService::current().stop_All(hwnd_);
    OnDestroy();
    set_Object(hwnd_, nullptr);
}

void Window::on_Destroy(wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() != attached_) return;
    destroyed();
    attached_ = nullptr;
}

void Window::on_registered(std::u16string_view name, std::function<LRESULT(WPARAM, LPARAM)> handler) {
    const std::u16string text(name);
    if (UINT message = RegisterWindowMessageW(text.c_str())) on_message(message, std::move(handler));
}

void Window::on_message(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler) {
    handlers_[message] = std::move(handler);
}

LRESULT Window::dispatch_Message(UINT message, WPARAM w, LPARAM l) {
    if (auto found = handlers_.find(message); found != handlers_.end()) {
        auto handler = found->second;  // a copy: the handler may replace itself
        return handler(w, l);
    }
    LRESULT result = 0;
    if (WindowProc(message, w, l, result)) return result;
    if (detail::translate_Standard(hwnd_, message, w, l, result)) return result;
    return 0;
}

bool Window::WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) {
    switch (message) {
        case WM_COMMAND:
            if (HIWORD(w) > 1) return false;
            result = execute_Command(LOWORD(w)) ? 1 : 0;
            return true;
        case WM_TIMER:
            OnTimer(static_cast<UINT_PTR>(w));
            return true;
        case WM_CANCELMODE:
            OnCancelMode();
            return true;
        default:
            return false;
    }
}

bool Window::PreTranslateMessage(KeyMsg&) {
    return false;
}

UINT_PTR Window::SetTimer(UINT_PTR id, UINT ms) {
    if (!IsWindow()) return 0;
    TimerService::current().start(hwnd_, id, ms);
    return id;
}

bool Window::KillTimer(UINT_PTR id) {
    return TimerService::current().stop(hwnd_, id);
}

void Window::SetCapture() {
    wxWindow* window = wx();
    if (window && !window->HasCapture()) window->CaptureMouse();
}

void Window::ReleaseCapture() {
    wxWindow* window = wx();
    if (window && window->HasCapture()) window->ReleaseMouse();
}

void Window::on_CaptureLost(wxMouseCaptureLostEvent&) {
    // wx has taken the capture away already; the window ends what it was tracking.
    OnCancelMode();
}

void Window::defer(std::function<void()> call) {
    ui::defer(hwnd_, [alive = std::weak_ptr<int>(alive_), call = std::move(call)] {
        if (alive.lock()) call();
    });
}

bool Window::execute_Command(UINT id) {
    const std::vector<ICommandRoute*> route = command_Route();
    return route_Execute(route, id);
}

CmdUI Window::query_Command(UINT id, bool disableIfNoHandler) {
    const std::vector<ICommandRoute*> route = command_Route();
    return route_Update(route, id, disableIfNoHandler);
}

void Window::on_Command(wxCommandEvent& event) {
    // Only what this window's route handles stops here; the rest climbs on, as wx events do.
    const UINT id = static_cast<UINT>(WxIds::to_Control(event.GetId()));
    const std::vector<ICommandRoute*> route = command_Route();
    const bool handled = std::any_of(route.begin(), route.end(),
                                     [id](ICommandRoute* stop) { return stop && stop->has_Handler(id); });
    if (!handled) {
        event.Skip();
        return;
    }
    route_Execute(route, id);
}

void Window::on_UpdateUI(wxUpdateUIEvent& event) {
    // Commands are menu items, tools and buttons; any other window's own update (its id names no command)
    // is left alone, or the frame would disable itself and its panes.
    if (auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
        source && !dynamic_cast<wxToolBarBase*>(source) && !dynamic_cast<wxAuiToolBar*>(source) &&
        !dynamic_cast<wxAnyButton*>(source)) {
        event.Skip();
        return;
    }
    const CmdUI state = query_Command(static_cast<UINT>(WxIds::to_Control(event.GetId())), true);
    event.Enable(state.enabled);
    if (!state.checkSet) return;
    // wx checks only check items: a plain menu item keeps its kind (its menu handle makes it a check item).
    if (auto* menu = dynamic_cast<wxMenu*>(event.GetEventObject())) {
        wxMenuItem* item = menu->FindItem(event.GetId());
        if (!item || !item->IsCheckable()) return;
    }
    event.Check(state.check != 0);
}

namespace {

bool is_HelpKey(const KeyMsg& key) {
    return key.vk == VK_F1 && !key.alt && !key.ctrl && !key.shift;
}

}  // namespace

void Window::on_CharHook(wxKeyEvent& event) {
    if (!keyChain_) {
        event.Skip();
        return;
    }
    // The key's window is the focused one the toolkit sent it to first.
    auto* origin = dynamic_cast<wxWindow*>(event.GetEventObject());
    KeyMsg key = to_KeyMsg(event, hwnd_Of(origin ? origin : wxWindow::FindFocus()));
    if (PreTranslateMessage(key)) return;
    wxWindow* window = wx();
    if (window && window->IsTopLevel() && end_KeyChain(key)) return;
    if (window && is_HelpKey(key)) {
        // A window on the way up may stop the help key before it reaches the top-level window (a pane inside
        // the main window): the rest of the chain runs from here, and the top-level window ends it.
        Window* top = this;
        for (wxWindow* up = window->GetParent(); up; up = up->GetParent()) {
            Window* outer = object_Of(hwnd_Of(up));
            if (outer && outer->keyChain_ && outer->PreTranslateMessage(key)) return;
            if (outer) top = outer;
            if (up->IsTopLevel()) break;
        }
        if (top->end_KeyChain(key)) return;
    }
    event.Skip();
}

bool Window::end_KeyChain(const KeyMsg& key) {
    if (is_HelpKey(key)) {
        wxWindow* about = window_Of(key.target);
        if (!about) about = wx();
        wxHelpEvent help(wxEVT_HELP, about->GetId(), wxDefaultPosition, wxHelpEvent::Origin_Keyboard);
        help.SetEventObject(about);
        if (about->GetEventHandler()->ProcessEvent(help)) return true;
        // As the framework's help key does: the help command (ID_HELP) goes to the innermost window around
        // the focus that handles it, so each dialog and page opens its own topic.
        constexpr UINT kHelpCommand = 0xE146;
        for (wxWindow* around = about; around; around = around->GetParent()) {
            Window* object = object_Of(hwnd_Of(around));
            if (object && object->has_Handler(kHelpCommand)) return object->execute_Command(kHelpCommand);
            if (around->IsTopLevel()) break;
        }
        return true;
    }
    if (key.alt && !key.ctrl && ((key.vk >= 'A' && key.vk <= 'Z') || (key.vk >= '0' && key.vk <= '9')))
        return focus_Mnemonic(wx(), static_cast<wchar_t>(key.vk));
    return false;
}

namespace {

// The mnemonic letter of a label ("&Name" gives N; "&&" is a plain ampersand), upper case; 0 for none.
wchar_t mnemonic_Of(const wxString& label) {
    for (size_t i = 0; i + 1 < label.length(); ++i) {
        if (label[i] != '&') continue;
        if (label[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(wxUniChar(label[i + 1]).GetValue())));
    }
    return 0;
}

// The first control after `label` among its siblings that takes the focus.
wxWindow* field_After(wxWindow* label) {
    bool after = false;
    for (wxWindow* sibling : label->GetParent()->GetChildren()) {
        if (sibling == label) {
            after = true;
        } else if (after && sibling->IsShown() && sibling->IsEnabled() && sibling->AcceptsFocus()) {
            return sibling;
        }
    }
    return nullptr;
}

wxWindow* find_Mnemonic(wxWindow* parent, wchar_t letter) {
    for (wxWindow* child : parent->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel()) continue;
        if (auto* label = dynamic_cast<wxStaticText*>(child)) {
            if (label->IsEnabled() && mnemonic_Of(label->GetLabel()) == letter) {
                if (wxWindow* field = field_After(label)) return field;
            }
        } else if (wxWindow* found = find_Mnemonic(child, letter)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

bool focus_Mnemonic(wxWindow* top, wchar_t letter) {
    if (!top) return false;
    wxWindow* field = find_Mnemonic(top, static_cast<wchar_t>(std::towupper(static_cast<wint_t>(letter))));
    if (!field) return false;
    field->SetFocus();
    return true;
}

}  // namespace ui
