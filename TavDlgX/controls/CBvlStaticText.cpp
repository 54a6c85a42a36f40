/*
 * Draws a text with etched lines in the room beside it, level or rising at 90 degrees. A paint
 * runs prepare_Draw and then draw_Content, which selects the font, measures the text, lets
 * bevel_Layout place it and draws a line in each remaining part that is long enough. Vertical text
 * is first cut to the part of the control its parents leave in sight. Changes of text, font or
 * direction invalidate the best size and repaint. The font handles belong to one shared cache, so
 * the controls don't delete them.
 */
#include "TavDlgX/controls/CBvlStaticText.h"

#include <wx/dcclient.h>
#include <wx/scrolwin.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/syscolor.h"
#include "platform/text/text.h"
#include "platform/ui/ClientOffset.h"
#include "platform/ui/WxText.h"
#include "platform/ui/paint/PaintDC.h"

namespace {

constexpr int kLineInset = 6;
// What ends text cut to its control.
constexpr char16_t kCut[] = u"...";
constexpr int COLOR_BTNHIGHLIGHT = 20;

// Descriptions compared byte by byte, as a whole.
struct FontKey {
    LOGFONTW font;
    // The comparison includes the characters after the end of the face name, so a description has
    // to be zero-filled before it is set; otherwise equal fonts get separate entries.
    bool operator<(const FontKey& other) const { return std::memcmp(&font, &other.font, sizeof font) < 0; }
};

struct FontCache {
    std::map<FontKey, HFONT> fonts;
    ~FontCache() {
        for (auto& [key, font] : fonts)
            DeleteObject(font);
    }
};

FontCache& font_Cache() {
    static FontCache cache;
    return cache;
}

LOGFONTW log_Font(const wxFont& font) {
    LOGFONTW log{};
    // A negative height asks for the character height, a positive one for the taller cell height.
    log.lfHeight = -font.GetPixelSize().GetHeight();
    log.lfWeight = font.GetNumericWeight();
    log.lfItalic = font.GetStyle() == wxFONTSTYLE_ITALIC;
    log.lfCharSet = 1;  // DEFAULT_CHARSET
    // Cutting the name to LF_FACESIZE - 1 characters leaves the last element at the zero set
    // above, which ends the string.
    const std::u16string face = ui::from_Wx(font.GetFaceName()).substr(0, LF_FACESIZE - 1);
    std::copy(face.begin(), face.end(), log.lfFaceName);
    return log;
}

void etched_Line(HDC dc, int x1, int y1, int x2, int y2, bool horizontal) {
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HGDIOBJ old = SelectObject(dc, shadow);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, light);
    // The light line lies one pixel below a horizontal shadow line or one pixel to the right of a
    // vertical one, which gives the engraved look.
    const int dx = horizontal ? 0 : 1, dy = horizontal ? 1 : 0;
    MoveToEx(dc, x1 + dx, y1 + dy, nullptr);
    LineTo(dc, x2 + dx, y2 + dy);
    // The old pen goes back first, because a pen must not be deleted while it is selected into a
    // DC.
    SelectObject(dc, old);
    DeleteObject(shadow);
    DeleteObject(light);
}

}  // namespace

BevelLayout bevel_Layout(const RECT& r, SIZE text, DWORD align, bool vertical) {
    BevelLayout layout;
    const LONG w = text.cx, h = text.cy;
    if (!vertical) {
        layout.text.y = (r.top + r.bottom - h) / 2;
        if (align == kBevelCenter) {
            // With r from 0 to 100 and a text width of 40, the text starts at 30 and the parts run
            // from 0 to 30 and from 70 to 100.
            layout.text.x = (r.left + r.right - w) / 2;
            layout.parts[0] = RECT{r.left, r.top, layout.text.x, r.bottom};
            layout.parts[1] = RECT{layout.text.x + w, r.top, r.right, r.bottom};
            layout.partCount = 2;
        } else if (align == kBevelRight) {
            layout.text.x = r.right - w;
            layout.parts[0] = RECT{r.left, r.top, layout.text.x, r.bottom};
            layout.partCount = 1;
        } else {
            layout.text.x = 0;
            layout.parts[0] = RECT{w, r.top, r.right, r.bottom};
            layout.partCount = 1;
        }
        return layout;
    }
    // Rising text: it runs from row c + w up to row c.
    LONG c = 0;
    if (align == kBevelCenter) {
        c = (r.top + r.bottom - w) / 2;
        layout.parts[0] = RECT{r.left, r.top, r.right, c};
        layout.parts[1] = RECT{r.left, c + w, r.right, r.bottom};
        layout.partCount = 2;
    } else if (align == kBevelRight) {
        c = 0;
        layout.parts[0] = RECT{r.left, w, r.right, r.bottom};
        layout.partCount = 1;
    } else {
        c = r.bottom - w;
        layout.parts[0] = RECT{r.left, r.top, r.right, c};
        layout.partCount = 1;
    }
    // Text turned by 90 degrees starts at its lowest row. Centred in rows 0 to 100 with a length
    // of 40, c is 30 and the text starts at row 69 and runs upwards.
    layout.text = POINT{(r.left + r.right - h) / 2 - 1, c + w - 1};
    return layout;
}

std::optional<RECT> horizontal_Line(const RECT& part) {
    // The insets take 6 + 6 pixels, so 13 is the smallest width that leaves a line, one pixel
    // long.
    if (part.right - part.left < 13) return std::nullopt;
    const LONG y = (part.top + part.bottom) / 2;
    return RECT{part.left + kLineInset, y, part.right - kLineInset, y};
}

std::optional<RECT> vertical_Line(const RECT& part) {
    if (part.bottom - kLineInset <= part.top + kLineInset) return std::nullopt;
    const LONG x = (part.left + part.right) / 2;
    return RECT{x, part.top + kLineInset, x, part.bottom - kLineInset};
}

std::u16string bevel_Text(std::u16string_view text) {
    std::u16string plain;
    for (char16_t c : text)
        if (c != u'&') plain += c;
    return plain;
}

std::u16string bevel_CutText(std::u16string text, LONG room,
                             const std::function<LONG(std::u16string_view)>& measure) {
    // At 10 pixels a character and a room of 60, "Beispiel" needs 80 and is shortened until
    // "Bei..." fits with exactly 60. The loop removes a character before it measures, as the whole
    // text is already known to be too long.
    if (text.empty() || measure(text) <= room) return text;
    std::u16string shown;
    do {
        text.pop_back();
        shown = text + kCut;
    } while (!text.empty() && measure(shown) > room);
    return shown;
}

HFONT cached_Font(const LOGFONTW& font) {
    // The lookup inserts a null handle for a new description. If creating the font fails, the null
    // stays and the next request tries again. The cache owns the handle.
    HFONT& entry = font_Cache().fonts[FontKey{font}];
    if (!entry) entry = CreateFontIndirectW(&font);
    return entry;
}

CBvlStaticText::CBvlStaticText(wxWindow* parent, int id, const wxString& text, DWORD align,
                               const wxPoint& pos, const wxSize& size)
    : ui::ThemeAttributes<wxControl>(parent, id, pos, size, wxBORDER_NONE), align_(align) {
    SetLabel(text);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    font_ = log_Font(GetFont());
    Bind(wxEVT_PAINT, &CBvlStaticText::OnPaint, this);
}

void CBvlStaticText::set_Text(const wxString& text) {
    SetLabel(text);
}

void CBvlStaticText::SetLabel(const wxString& label) {
    wxControl::SetLabel(label);
    InvalidateBestSize();
    Refresh();
}

void CBvlStaticText::set_Vertical(bool vertical) {
    vertical_ = vertical;
    // The direction is part of the font description, so the font has to be fetched again for the
    // new angle.
    set_Font(font_);
}

void CBvlStaticText::set_Font(const LOGFONTW& font) {
    font_ = font;
    // Angles are in tenths of a degree, so 900 is a quarter turn. Whatever angle the caller passed
    // is replaced, and vertical_ alone decides.
    font_.lfEscapement = font_.lfOrientation = vertical_ ? 900 : 0;
    handle_ = cached_Font(font_);
    // The best size turns with the text.
    InvalidateBestSize();
    Refresh();
}

wxSize CBvlStaticText::DoGetBestSize() const {
    const wxSize text = GetTextExtent(GetLabel());
    if (!vertical_) return wxSize(text.x + 2, text.y + 2);
    // Down a side the text (a name, a list) is cut to the room it gets, so it asks for no more than a short
    // start of it.
    const wxString label = GetLabel();
    // A label of nine letters asks for its first three and the dots. The smaller of both lengths
    // is taken below, since three letters with dots can be wider than a short label in full.
    const int shortest = label.length() > kShortestVertical
                             ? GetTextExtent(label.Left(kShortestVertical) + ui::to_Wx(kCut)).x
                             : text.x;
    return wxSize(text.y + 2, std::min(text.x, shortest) + 2);
}

void CBvlStaticText::OnPaint(wxPaintEvent&) {
    ui::PaintDC dc(this);
    if (!dc.IsOk()) return;
    const wxSize client = GetClientSize();
    const RECT item{0, 0, client.x, client.y};
    // The background has to come first, as the text is drawn transparently over it.
    prepare_Draw(dc, item);
    draw_Content(dc, vertical_ ? shown_Room(item) : item);
}

RECT CBvlStaticText::shown_Room(const RECT& client) {
    follow_Scrolling();
    wxRect shown(0, 0, client.right - client.left, client.bottom - client.top);
    for (wxWindow* parent = GetParent(); parent && !parent->IsTopLevel(); parent = parent->GetParent())
        shown.Intersect(wxRect(ui::client_Offset(this, parent), parent->GetClientSize()));
    // Nothing in sight: the whole room, as drawn before the parents placed the control.
    if (shown.IsEmpty()) return client;
    // wxRect's right and bottom are the last pixels inside, RECT's the first ones outside: a width
    // of 50 from 0 gives 49 there and 50 here.
    return RECT{shown.GetLeft(), shown.GetTop(), shown.GetRight() + 1, shown.GetBottom() + 1};
}

void CBvlStaticText::follow_Scrolling() {
    // Every paint of vertical text comes through here, so the flag keeps the handlers from being
    // bound more than once.
    if (following_) return;
    following_ = true;
    // The handlers stay bound to the parents, which can outlive this control. The weak reference
    // turns null when the control is destroyed, and the handler then only passes the event on.
    const wxWeakRef<CBvlStaticText> self(this);
    const auto redraw = [self](wxEvent& event) {
        event.Skip();
        if (self) self->Refresh();
    };
    for (wxWindow* parent = GetParent(); parent && !parent->IsTopLevel(); parent = parent->GetParent()) {
        if (!dynamic_cast<wxScrollHelperBase*>(parent)) continue;
        for (const auto& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                                 wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                                 wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
            parent->Bind(type, redraw);
        parent->Bind(wxEVT_SIZE, redraw);
    }
}

void CBvlStaticText::draw_Content(HDC dc, const RECT& item) {
    HGDIOBJ oldFont = handle_ ? SelectObject(dc, handle_) : nullptr;
    const COLORREF oldColour = SetTextColor(dc, colour_);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const auto extent = [dc](std::u16string_view text) {
        SIZE size{};
        // This measures with the font selected into the DC, so the selection above has to come
        // first. The extent ignores the font's angle: cx is the length along the text even when it
        // rises.
        GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
        return size;
    };
    std::u16string text = bevel_Text(ui::from_Wx(GetLabel()));
    // Vertical text longer than the control is cut at its end.
    if (vertical_)
        text = bevel_CutText(std::move(text), item.bottom - item.top - 2,
                             [&](std::u16string_view part) { return extent(part).cx; });
    const SIZE size = extent(text);
    const BevelLayout layout = bevel_Layout(item, size, align_, vertical_);
    TextOutW(dc, layout.text.x, layout.text.y, text.c_str(), static_cast<int>(text.size()));
    for (int i = 0; i < layout.partCount; ++i) {
        if (vertical_) {
            if (auto line = vertical_Line(layout.parts[i]))
                etched_Line(dc, line->left, line->top, line->left, line->bottom, false);
        } else if (auto line = horizontal_Line(layout.parts[i])) {
            etched_Line(dc, line->left, line->top, line->right, line->top, true);
        }
    }
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    if (oldFont) SelectObject(dc, oldFont);
}

void CTavStatic::prepare_Draw(HDC dc, const RECT& item) {
    FillRect(dc, &item, GetSysColorBrush(COLOR_BTNFACE));
}
