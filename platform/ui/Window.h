// The C++ window object over a wx window (the CWnd/HWND split): it registers the wx window's handle, hears
// its events (binding them with itself as the sink, so neither may outlive the other's bindings) and turns
// them into the Win32-shaped calls the libraries' windows override: WindowProc, PreTranslateMessage,
// commands and their update handlers, OnTimer, OnCancelMode, OnDestroy. wx never deletes this object; the
// object never deletes its wx window except through DestroyWindow.
#pragma once

#include <wx/event.h>
#include <wx/window.h>

#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/Commands.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/Keys.h"

class wxHelpEvent;
class wxMouseCaptureLostEvent;
class wxUpdateUIEvent;
class wxWindowDestroyEvent;

namespace ui {

class Window : public CommandTarget {
public:
    Window();
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND hwnd() const { return hwnd_; }
    bool IsWindow() const;
    // The wx window; null once it is gone.
    wxWindow* wx() const;
    HWND GetDlgItem(int id) const;
    LRESULT SendMessage(UINT message, WPARAM w = 0, LPARAM l = 0);
    // OnDestroy now, then the wx window goes.
    void DestroyWindow();

    // A handler for a registered message (by its name) or any other number; it answers the message.
    void on_registered(std::u16string_view name, std::function<LRESULT(WPARAM, LPARAM)> handler);
    void on_message(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler);

    // Timers deliver OnTimer(id) every `ms` until killed or the window goes.
    UINT_PTR SetTimer(UINT_PTR id, UINT ms);
    bool KillTimer(UINT_PTR id);
    // Mouse capture: losing it to the system calls OnCancelMode.
    void SetCapture();
    void ReleaseCapture();
    // Runs the call later on the UI thread unless the window is gone by then.
    void defer(std::function<void()> call);

    // The stops a command takes from this window (default: this window alone).
    virtual std::vector<ICommandRoute*> command_Route() { return {this}; }
    // Runs a command along the route when its state allows; false when nothing ran.
    bool execute_Command(UINT id);
    // The command's state along the route.
    CmdUI query_Command(UINT id, bool disableIfNoHandler);

    // Binds a wx event of the window (or of its children, by control id) for as long as this object lives.
    template <class Tag, class F>
    void Bind(const Tag& type, F&& handler, int id = WxIds::kNoId, int last = WxIds::kNoId) {
        wx()->Bind(
            type,
            [alive = std::weak_ptr<int>(alive_), handler = std::forward<F>(handler)](auto& event) {
                if (alive.lock()) {
                    handler(event);
                } else {
                    event.Skip();
                }
            },
            WxIds::to_Wx(id), WxIds::to_Wx(last));
    }

    // The message procedure: registered handlers, then WindowProc, then the standard translation.
    LRESULT dispatch_Message(UINT message, WPARAM w, LPARAM l);

protected:
    // Takes the wx window: registers its handle and hears its events.
    void attach(wxWindow* window, const WindowInfo& info = {});
    // Key chain: this window gets PreTranslateMessage for keys while it or a child has the focus. A
    // top-level window ends the chain: an unconsumed F1 becomes a help event (already at the innermost
    // chained window), Alt plus a label's mnemonic focuses the field after the label.
    void enable_KeyChain() { keyChain_ = true; }
    // wxEVT_UPDATE_UI asks the route, disabling commands nobody handles (frames' menus and toolbars).
    void enable_CommandUI();

    // True: handled, `result` answers the message.
    virtual bool WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result);
    // True consumes the key; false passes it on to the parent and then to the focused control.
    virtual bool PreTranslateMessage(KeyMsg& key);
    virtual void OnDestroy() {}
    virtual void OnTimer(UINT_PTR id) {}
    virtual void OnCancelMode() {}

private:
    void on_Destroy(wxWindowDestroyEvent& event);
    void on_Command(wxCommandEvent& event);
    void on_UpdateUI(wxUpdateUIEvent& event);
    void on_CharHook(wxKeyEvent& event);
    void on_CaptureLost(wxMouseCaptureLostEvent& event);
    bool end_KeyChain(const KeyMsg& key);
    void destroyed();

    class Sink;
    std::unique_ptr<Sink> sink_;
    HWND hwnd_ = nullptr;
    wxWindow* attached_ = nullptr;  // compared only: tells our window's destroy event from a child's
    bool keyChain_ = false;
    bool destroyed_ = false;
    std::map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> handlers_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Focuses the control after the label whose mnemonic is `letter` (in the top-level window), the way a
// user's Alt+letter does in Win32; false when no shown, enabled label has it.
bool focus_Mnemonic(wxWindow* top, wchar_t letter);

}  // namespace ui
