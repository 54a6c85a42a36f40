// The hint window (the dialog library's CHintWnd): a top-most popup that never takes the activation and shows
// the hint of the owner's tool under the mouse after a delay, near the cursor, in the system's tooltip
// colours. The owner relays its mouse and key events. A hint of two parts ("short\rlong") shows its short
// part with an arrow; a click on the hint swaps to the long part and back. Timer 1 waits the initial delay,
// timer 2 checks every period whether the hint may stay, at most the maximum show time unless the cursor
// rests on the hint itself. A tool whose text comes by call-back asks the owner with WM_NOTIFY
// TTN_GETDISPINFOW. Derived hints change what is shown by overriding hide, the measuring, the placement, the
// font and the painting.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/scopes.h"
#include "platform/ui/messages.h"

class wxPopupWindow;
class wxWindow;

namespace ui {

// The tool-tip text request (WM_NOTIFY to the owner): the owner points text at its answer, fills buffer, or
// names a module whose string (id: the text value) is the answer.
inline constexpr UINT TTN_NEEDTEXTA = static_cast<UINT>(-520);
inline constexpr UINT TTN_NEEDTEXTW = static_cast<UINT>(-530);
inline constexpr UINT TTN_GETDISPINFOW = TTN_NEEDTEXTW;
struct ToolTextRequest {
    NMHDR hdr;
    const char16_t* text;
    char16_t buffer[80];
    HMODULE module;
    UINT flags;
    LPARAM param;
};

// The tool text that the owner gives by call-back.
inline const char16_t* const kCallbackText =
    reinterpret_cast<const char16_t*>(static_cast<std::intptr_t>(-1));
// A colour that means the system's info background or info text.
inline constexpr COLORREF kHintSystemColour = 0xFF000000;

// A tool's information as users of the hint window exchange it.
struct HintToolInfo {
    UINT size = sizeof(HintToolInfo);  // filled in when the window hands a record out
    UINT flags = 0;
    HWND window = nullptr;
    UINT_PTR id = 0;
    RECT rect{};  // not filled by the window
    HMODULE module = nullptr;
    const char16_t* text = nullptr;  // or kCallbackText
    LPARAM param = 0;
    int widthLimit = 0;
    COLORREF textColour = kHintSystemColour;
    COLORREF backColour = kHintSystemColour;
};

class HintWindow {
public:
    // The timer ids.
    static constexpr UINT_PTR kDelayTimer = 1;
    static constexpr UINT_PTR kCheckTimer = 2;
    // The delay types of set_DelayTime and get_DelayTime.
    static constexpr int kAutoPop = 2;  // the maximum show time
    static constexpr int kInitial = 3;  // the initial delay

    HintWindow();
    virtual ~HintWindow();
    HintWindow(const HintWindow&) = delete;
    HintWindow& operator=(const HintWindow&) = delete;

    // The popup for the owner; false when there is no owner.
    bool create_Window(wxWindow* owner);

    // Appends a tool with the current defaults: its text, or kCallbackText to ask the owner each time. A
    // null window adds nothing.
    void add_Tool(wxWindow* tool, const char16_t* text, UINT_PTR id = 0);
    void add_Tool(wxWindow* tool, UINT textId, UINT_PTR id = 0);
    // Removes every record of the tool; the hint goes first when it is the current tool's.
    void remove_Tool(wxWindow* tool, UINT_PTR id = 0);
    bool get_ToolInfo(wxWindow* tool, UINT_PTR id, HintToolInfo& info) const;
    // Changes a registered tool; false for a tool that is not registered.
    bool set_ToolInfo(const HintToolInfo& info);
    // The text the tool's hint shows (its own or the owner's answer), whole.
    std::u16string get_ToolText(wxWindow* tool, UINT_PTR id = 0);
    std::size_t get_ToolCount() const { return tools_.size(); }

    void set_DelayTime(int type, UINT ms);
    UINT get_DelayTime(int type) const;
    void set_Margins(const RECT& margins) { margins_ = margins; }
    RECT get_Margins() const { return margins_; }
    // Setting a default also changes every tool that still has the old one.
    void set_WidthLimit(int limit);
    int get_WidthLimit() const { return widthLimit_; }
    void set_BackColour(COLORREF colour);
    COLORREF get_BackColour() const { return backColour_; }
    void set_TextColour(COLORREF colour);
    COLORREF get_TextColour() const { return textColour_; }
    void set_Active(bool active) { active_ = active; }

    // Hides the hint and forgets the current tool: the next move over a tool waits the delay again.
    void hide();
    // A mouse or key event of the owner (`screen`: the mouse position on the screen).
    void relay_Event(wxEventType type, wxPoint screen);

    // Takes the font (and keeps following the system's while it is the system's).
    void set_Font(const wxFont& font);
    virtual void set_Font(const LOGFONTW& font, bool redraw);
    HFONT get_Font() const { return font_.get(); }

    bool is_Shown() const;
    bool is_TwoPart() const { return twoPart_; }
    bool is_Expanded() const { return expanded_; }
    // The text now shown: the short part and two blanks, or two blanks and the long part.
    const std::u16string& shown_Text() const { return shown_; }
    wxWindow* owner() const { return owner_; }
    wxPopupWindow* popup() const;

    // The popup's own messages: timer ticks and a click on the hint.
    void on_Timer(UINT_PTR id);
    void on_Click();

protected:
    // Hides the window and marks the hint dismissed until a new tool is tracked.
    virtual void hide_Window();
    // Whether there is anything to show for the text (default: some text).
    virtual bool has_Content(const std::u16string& text) { return !text.empty(); }
    // Puts the measured rectangle at the point, inside the screen; above the tool window when it would leave
    // the screen at the bottom.
    virtual wxRect position(wxPoint screen, wxRect measured);
    // The hint's size for the text within the width limit (0: as wide as the widest line); empty: nothing to
    // show.
    virtual RECT measure(const std::u16string& text, int widthLimit);
    // Paints the hint into its client rectangle.
    virtual void paint(HDC dc, const RECT& client);
    // Where the mouse is now: the last position the owner relayed or the hint heard itself.
    virtual wxPoint cursor_Pos() const { return cursor_; }

    // The current tool's display text, asked of the owner for a call-back tool.
    std::u16string tool_Text();

private:
    struct Tool {
        UINT flags = 0;
        HWND window = nullptr;
        UINT_PTR id = 0;
        bool callback = false;
        std::u16string text;
        int widthLimit = 0;
        COLORREF textColour = kHintSystemColour;
        COLORREF backColour = kHintSystemColour;
        LPARAM param = 0;
    };
    class Popup;

    const Tool* find_Tool(HWND window, UINT_PTR id) const;
    Tool* find_Tool(HWND window, UINT_PTR id);
    // The record of the tool under a screen point; null for none.
    const Tool* tool_At(wxPoint screen) const;
    bool over_Hint(wxPoint screen) const;
    bool over_Tool(const Tool& tool, wxPoint screen) const;
    std::u16string text_Of(const Tool& tool);
    void track(const Tool& tool);
    void show(wxPoint at, bool expanded);
    void kill_Timers();
    void use_SystemFont();
    void redraw();

    wxWindow* owner_ = nullptr;
    std::unique_ptr<Popup> popup_;
    std::vector<Tool> tools_;
    std::optional<std::size_t> current_;
    RECT margins_{2, 2, 3, 3};
    int widthLimit_ = 0;
    wxPoint cursorOffset_{0, 20};
    CGdiObject<HFONT> font_;
    LOGFONTW logFont_{};
    bool systemFont_ = true;
    UINT format_;
    UINT checkPeriod_ = 500;
    UINT autoPop_ = 5000;
    UINT elapsed_ = 0;
    UINT initial_ = 500;
    bool active_ = true;
    bool dismissed_ = false;
    bool twoPart_ = false;
    bool expanded_ = false;
    std::u16string shown_;
    COLORREF backColour_ = kHintSystemColour;
    COLORREF textColour_ = kHintSystemColour;
    wxPoint cursor_{-1, -1};
};

}  // namespace ui
