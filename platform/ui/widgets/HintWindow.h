// A hint window: a top-most popup that belongs to an owner window and shows the text of the owner's tool
// near the mouse. The owner relays its mouse and key events; a move shows or follows, a click or key hides.
// A tool whose text comes by call-back asks the owner with WM_NOTIFY TTN_NEEDTEXTW. Derived hints change
// what is shown by overriding hide, the hint rectangle, the placement, the font and the painting.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <wx/event.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/popupwin.h>
#include <wx/weakref.h>

#include "platform/gdi/gdi_types.h"
#include "platform/ui/messages.h"

class wxWindow;

namespace ui {

// The tool-tip text request (WM_NOTIFY to the owner): the owner points text at its answer or fills buffer.
inline constexpr UINT TTN_NEEDTEXTA = static_cast<UINT>(-520);
inline constexpr UINT TTN_NEEDTEXTW = static_cast<UINT>(-530);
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

class HintWindow {
public:
    HintWindow();
    virtual ~HintWindow();
    HintWindow(const HintWindow&) = delete;
    HintWindow& operator=(const HintWindow&) = delete;

    // The popup for the owner; false when there is no owner.
    bool create_Window(wxWindow* owner);
    // The owner's tool: its text, or kCallbackText to ask the owner each time.
    void add_Tool(wxWindow* owner, const char16_t* text);
    // Shows, moves or hides the hint for a mouse or key event of the owner (`screen`: the mouse position).
    void relay_Event(wxEventType type, wxPoint screen);

    virtual void hide();
    virtual void set_Font(const wxFont& font);
    bool is_Shown() const;
    wxWindow* owner() const { return owner_; }
    wxPopupWindow* popup() const { return popup_.get(); }

protected:
    // Puts the hint's rectangle on the screen: near the point, inside the screen, above the owner when it
    // would leave the screen at the bottom.
    virtual wxRect place_Rect(wxRect hint, wxPoint screen);
    // The hint's size at (0, 0) (the tool's text with a margin); empty: nothing to show.
    virtual RECT hint_Rect();
    // Paints the hint into its client rectangle (the tool's text by default).
    virtual void paint(HDC dc, const RECT& client);

    // The tool's text, asked of the owner for a call-back tool.
    std::u16string tool_Text();

private:
    void show_At(wxPoint screen);

    wxWindow* owner_ = nullptr;
    wxWeakRef<wxPopupWindow> popup_;
    std::u16string text_;
    bool callback_ = false;
    bool hasTool_ = false;
    wxFont font_;
};

}  // namespace ui
