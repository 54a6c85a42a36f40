// Owner-drawn headings: a static text with an etched line beside it to the edges of the control,
// horizontally or, for vertical text, above and below it. CTavStatic is the dialogs' heading on the button
// face. Fonts come from one cache per module.
#pragma once

#include <wx/control.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/gdi/gdi_types.h"
#include "platform/ui/widgets/ThemeAttributes.h"
#include "platform/win/types.h"

inline constexpr DWORD kBevelLeft = 0, kBevelCenter = 1, kBevelRight = 2;

// Where the text and the parts beside it go in the item rectangle for the measured text (width w, height h).
struct BevelLayout {
    POINT text{};
    RECT parts[2]{};
    int partCount = 0;
};
BevelLayout bevel_Layout(const RECT& item, SIZE text, DWORD align, bool vertical);
// The etched line in a part: horizontal at its middle from left + 6 to right - 6 (none under 13 pixels),
// vertical at its middle from top + 6 to bottom - 6.
std::optional<RECT> horizontal_Line(const RECT& part);
std::optional<RECT> vertical_Line(const RECT& part);
// The text without its "&" marks.
std::u16string bevel_Text(std::u16string_view text);
// The text as it fits the room by the measure: whole when it fits (or is empty), else cut at its end with
// "..." after it, down to "..." alone.
std::u16string bevel_CutText(std::u16string text, LONG room,
                             const std::function<LONG(std::u16string_view)>& measure);
// The module's font for the description, made on first request and kept until the module unloads.
HFONT cached_Font(const LOGFONTW& font);

class CBvlStaticText : public ui::ThemeAttributes<wxControl> {
public:
    // align: kBevelLeft, kBevelCenter or kBevelRight (the static text's SS_ alignment bits).
    CBvlStaticText(wxWindow* parent, int id, const wxString& text, DWORD align, const wxPoint& pos = {},
                   const wxSize& size = {});

    void set_Text(const wxString& text);
    // A text set as a window text (WM_SETTEXT) is drawn anew as well.
    void SetLabel(const wxString& label) override;
    void set_Vertical(bool vertical);
    bool is_Vertical() const { return vertical_; }
    void set_Font(const LOGFONTW& font);
    void set_TextColor(COLORREF colour) { colour_ = colour; }
    LOGFONTW get_LogFont() const { return font_; }
    HFONT get_FontHandle() const { return handle_; }

protected:
    // Runs before the content for every paint: nothing here.
    virtual void prepare_Draw(HDC, const RECT&) {}
    void draw_Content(HDC dc, const RECT& item);
    wxSize DoGetBestSize() const override;

private:
    // The best length of vertical text is that of this many characters and the "..." it is cut with.
    static constexpr std::size_t kShortestVertical = 3;

    void OnPaint(wxPaintEvent& event);
    // The part of the client area the parents leave in sight: a bar that scrolls its dialog shows only part
    // of it. Vertical text is fitted to that part, and drawn anew when a parent scrolls or resizes.
    RECT shown_Room(const RECT& client);
    void follow_Scrolling();

    DWORD align_;
    bool vertical_ = false;
    bool following_ = false;
    COLORREF colour_ = 0;
    LOGFONTW font_{};
    HFONT handle_ = nullptr;
};

// The dialogs' heading: transparent, on the button face.
class CTavStatic : public CBvlStaticText {
public:
    using CBvlStaticText::CBvlStaticText;

protected:
    void prepare_Draw(HDC dc, const RECT& item) override;
};
