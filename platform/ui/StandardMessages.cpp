// The standard messages the libraries send to windows, translated into calls on the wx window.
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>

#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/WxText.h"
#include "platform/ui/messages.h"

namespace ui {

namespace {

// The casts go from the most specific kind of text to the least: an entry gives its contents, a
// top-level window its title, the rest their label. The result is UTF-16, so a character beyond
// the basic plane counts as two units in the lengths that WM_GETTEXT and WM_GETTEXTLENGTH report.
std::u16string text_Of(wxWindow* window) {
    wxString text;
    if (auto* entry = dynamic_cast<wxTextEntry*>(window)) {
        text = entry->GetValue();
    } else if (auto* top = dynamic_cast<wxTopLevelWindow*>(window)) {
        text = top->GetTitle();
    } else {
        text = window->GetLabel();
    }
    return text::from_Utf8(text.utf8_string());
}

void set_Text(wxWindow* window, const wxString& text) {
    if (auto* entry = dynamic_cast<wxTextEntry*>(window)) {
        entry->SetValue(text);  // one change notification, as Win32 sends EN_CHANGE
    } else if (auto* top = dynamic_cast<wxTopLevelWindow*>(window)) {
        top->SetTitle(text);
    } else if (auto* label = dynamic_cast<wxStaticText*>(window)) {
        // A static several lines high wraps a new text that is wider than it at its width, as a Win32 static
        // does, instead of growing into one long line. A text that fits, or one laid out by tabs, is kept as
        // it is: wrapping puts line ends into the text itself.
        const wxSize size = label->GetSize();
        // The size was read before this call because a static that resizes itself may grow to the
        // new text here, and the width test below would then find that it fits.
        label->SetLabel(text);
        // With a character height of 16, a static 32 high may wrap and one 20 high keeps its
        // single line.
        if (size.x > 0 && size.y >= 2 * label->GetCharHeight() && text.Find('\t') == wxNOT_FOUND &&
            label->GetTextExtent(text).x > size.x)
            label->Wrap(size.x);
    } else {
        window->SetLabel(text);
    }
}

// Codes 0 and 1 are those of menu choices and accelerators. The return value says that the message
// was dealt with even if no handler took the event; only the result tells that, 1 or 0.
bool command(wxWindow* window, WPARAM w, LRESULT& result) {
    const WORD code = HIWORD(w);
    if (code != 0 && code != 1) return false;  // control notifications are wx events of the control
    wxCommandEvent event(wxEVT_MENU, WxIds::to_Wx(LOWORD(w)));
    event.SetEventObject(window);
    result = window->GetEventHandler()->ProcessEvent(event) ? 1 : 0;
    return true;
}

// Offers Return to the window's own handlers first. The made-up key event does not set off the
// native control's reaction, so when it is left unprocessed or skipped, the button click or the
// Enter event is sent by hand. An entry gets that event only if it was created with
// wxTE_PROCESS_ENTER.
void key_Return(wxWindow* window) {
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_RETURN;
    key.SetEventObject(window);
    if (window->GetEventHandler()->ProcessEvent(key)) return;
    if (auto* button = dynamic_cast<wxButton*>(window)) {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    } else if (dynamic_cast<wxTextEntry*>(window) && window->HasFlag(wxTE_PROCESS_ENTER)) {
        wxCommandEvent enter(wxEVT_TEXT_ENTER, window->GetId());
        enter.SetEventObject(window);
        enter.SetString(dynamic_cast<wxTextEntry*>(window)->GetValue());
        window->ProcessWindowEvent(enter);
    }
}

// Freeze calls are counted by wx, so without the flag two switches off and one on would leave the
// window frozen.
void set_Redraw(wxWindow* window, WindowState& state, bool on) {
    // Win32's switch does not nest: only a change of state freezes or thaws.
    if (!on && !state.redrawOff) {
        window->Freeze();
        state.redrawOff = true;
    } else if (on && state.redrawOff) {
        state.redrawOff = false;
        window->Thaw();
        window->Refresh();
    }
}

}  // namespace

namespace detail {

// Returns whether the message was handled here; its answer goes into the result. On false the
// caller still has to deal with the message.
bool translate_Standard(HWND handle, UINT message, WPARAM w, LPARAM l, LRESULT& result) {
    wxWindow* window = window_Of(handle);
    WindowState* state = state_Of(handle);
    if (!window || !state) return false;
    result = 0;
    switch (message) {
        case WM_COMMAND:
            return command(window, w, result);
        case WM_SETTEXT:
            set_Text(window, l ? to_Wx(reinterpret_cast<const char16_t*>(l)) : wxString());
            result = TRUE;
            return true;
        case WM_GETTEXTLENGTH:
            result = static_cast<LRESULT>(text_Of(window).size());
            return true;
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<char16_t*>(l);
            if (!buffer || w == 0) return true;
            const std::u16string text = text_Of(window);
            // The size in w includes the closing zero: with w = 5, "Printer" gives count 4, "Prin"
            // plus a zero at index 4, and the answer 4. A w of 0 has to be turned away first,
            // since w - 1 would wrap to a huge number.
            const std::size_t count = std::min<std::size_t>(text.size(), w - 1);
            text.copy(buffer, count);
            buffer[count] = 0;
            result = static_cast<LRESULT>(count);
            return true;
        }
        case WM_SETREDRAW:
            set_Redraw(window, *state, w != 0);
            return true;
        case EM_SETSEL: {
            auto* entry = dynamic_cast<wxTextEntry*>(window);
            if (!entry) return false;
            // Only the low 32 bits count, read as signed, so -1 is recognised whether it was
            // widened with or without its sign. From 0 to -1 selects the whole text.
            const long from = static_cast<long>(static_cast<int>(w));
            const long to = static_cast<long>(static_cast<int>(l));
            if (from == -1) {
                entry->SelectNone();
            } else {
                entry->SetSelection(from, to == -1 ? entry->GetLastPosition() : to);
            }
            return true;
        }
        case WM_SETICON: {
            const std::size_t which = w == ICON_BIG ? 1 : 0;
            result = reinterpret_cast<LRESULT>(state->icons[which]);
            state->icons[which] = reinterpret_cast<HANDLE>(l);
            return true;
        }
        case WM_GETICON:
            // ICON_SMALL2 (2) asks for the small icon as well.
            result = reinterpret_cast<LRESULT>(state->icons[w == ICON_BIG ? 1 : 0]);
            return true;
        case WM_SETFONT:
            state->font = reinterpret_cast<HANDLE>(w);
            if (l) window->Refresh();
            return true;
        case WM_GETFONT:
            result = reinterpret_cast<LRESULT>(state->font);
            return true;
        case WM_KEYDOWN:
            if (w != VK_RETURN) return false;
            key_Return(window);
            return true;
        default:
            return false;
    }
}

}  // namespace detail

// ChangeValue sends no text event, so an entry can be filled without its change handlers running;
// WM_SETTEXT, which goes through SetValue, does run them.
BOOL fill_Text(HWND handle, std::u16string_view text) {
    wxWindow* window = window_Of(handle);
    if (!window) return FALSE;
    if (auto* entry = dynamic_cast<wxTextEntry*>(window)) {
        entry->ChangeValue(to_Wx(text));
        return TRUE;
    }
    return SetWindowText(handle, text);
}

}  // namespace ui
