/*
 * Paints a heading from a cached text bitmap and etched lines drawn around it. Create makes the
 * window and stores text, direction and alignment; the setters change the stored values, mark the
 * bitmap stale and ask for a repaint. The drawing happens in the paint handler, which first has
 * the bitmap remade if needed, then places it by alignment and fills the free space beside it with
 * lines. White serves as the bitmap's transparent colour, so text and mask must agree on it.
 */
#include "TavControls/BeveledTextLine.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include "TavControls/ControlMetrics.h"
#include "platform/resources/dialogs.h"
#include "platform/ui/WxText.h"

TAV_IMPLEMENT_DYNAMIC(CTavBeveledTextLine, CTavWnd)

namespace {

constexpr int kLineInset = 6;
constexpr DWORD kOwnerDraw = 0x000D;  // SS_OWNERDRAW

enum class Align { left, centre, right };

// Compares the whole type field, not single bits; a type other than centre or right counts as
// left.
Align align_Of(DWORD style) {
    if ((style & SS_TYPEMASK) == SS_CENTER) return Align::centre;
    if ((style & SS_TYPEMASK) == SS_RIGHT) return Align::right;
    return Align::left;
}

// An etched line along a part of the item, 6 pixels inside both ends, only when a pixel is left.
void draw_Etch(wxDC& dc, wxPoint from, wxPoint to, bool horizontal) {
    if (horizontal) {
        from.x += kLineInset;
        to.x -= kLineInset;
        // The inset takes 12 pixels in all, so a gap of 12 draws nothing and a gap of 13 leaves a
        // line one pixel long.
        if (to.x - from.x < 1) return;
    } else {
        from.y += kLineInset;
        to.y -= kLineInset;
        if (to.y - from.y < 1) return;
    }
    // The highlight runs one pixel below or to the right of the shadow, which gives the etched
    // look.
    const wxPoint step = horizontal ? wxPoint(0, 1) : wxPoint(1, 0);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW)));
    dc.DrawLine(from, to);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT)));
    dc.DrawLine(from + step, to + step);
}

}  // namespace

bool CTavBeveledTextLine::Create(std::u16string_view text, bool vertical, DWORD style, wxWindow* parent) {
    auto* window = new wxWindow();
    const int by = controls::get_ControlMetrics().unit.cy;
    const bool made = window->Create(parent, wxID_ANY, wxDefaultPosition, wxSize(by, by), wxBORDER_NONE);
    ui::WindowInfo info;
    info.id = -1;
    info.className = u"Static";
    // The alignment is kept for the layout; the window itself draws its owner-drawn face.
    savedStyle_ = style;
    // Alignment and owner-draw share the type field, so the old type must be cleared first:
    // SS_CENTER (1) combined with 0x0D would vanish into 0x0D. Painting therefore reads
    // savedStyle_, not this style.
    info.style = (style & ~static_cast<DWORD>(SS_TYPEMASK)) | kOwnerDraw | SS_NOTIFY;
    if (!take(window, made, info)) return false;
    controls::set_DialogFont(window);
    text_ = ui::to_Wx(text);
    window->SetLabel(text_);
    vertical_ = vertical;
    dirty_ = true;
    window->SetMinSize(wxSize(by, by));
    Bind(wxEVT_PAINT, [this](wxPaintEvent& event) { on_Paint(event); });
    return true;
}

bool CTavBeveledTextLine::Create(bool vertical, DWORD style, wxWindow* parent) {
    return Create(std::u16string_view(), vertical, style, parent);
}

bool CTavBeveledTextLine::Create(UINT textId, bool vertical, DWORD style, wxWindow* parent) {
    return Create(controls::translate(textId), vertical, style, parent);
}

// Without a window only the stored text changes, and a later Create replaces it with its own
// argument.
void CTavBeveledTextLine::SetText(std::u16string_view text) {
    const wxString next = ui::to_Wx(text);
    if (next == text_) return;
    text_ = next;
    dirty_ = true;
    if (wxWindow* window = wx()) {
        window->SetLabel(text_);
        window->Refresh();
    }
}

void CTavBeveledTextLine::SetVertical(bool vertical) {
    vertical_ = vertical;
    dirty_ = true;
    if (wxWindow* window = wx()) window->Refresh();
}

// Needs an existing window, as its enabled state and size are compared with those recorded by the
// last rebuild.
bool CTavBeveledTextLine::needs_Rebuild() const {
    const wxWindow* window = wx();
    return dirty_ || !bitmap_.IsOk() || window->IsEnabled() != lastEnabled_ ||
           window->GetClientSize() != lastSize_;
}

// Measures the text, draws it horizontally on white, turns the result if the heading is vertical,
// and records the state it was made for so that needs_Rebuild can compare.
void CTavBeveledTextLine::rebuild() {
    wxWindow* window = wx();
    wxMemoryDC measure;
    measure.SetFont(window->GetFont());
    wxSize size = measure.GetMultiLineTextExtent(text_);
    // Empty text has no width, and a bitmap needs at least one pixel each way.
    size.IncTo(wxSize(1, 1));
    wxBitmap horizontal(size);
    {
        // The inner block ends this device context, which releases the bitmap before it is
        // converted or kept.
        wxMemoryDC dc(horizontal);
        dc.SetFont(window->GetFont());
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        const Align align = align_Of(savedStyle_);
        const int flags = align == Align::centre  ? wxALIGN_CENTRE_HORIZONTAL
                          : align == Align::right ? wxALIGN_RIGHT
                                                  : wxALIGN_LEFT;
        // Disabled text is drawn twice: a highlight copy shifted by one pixel, then the grey text
        // over it, so the order matters.
        if (!window->IsEnabled()) {
            dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT));
            dc.DrawLabel(text_, wxRect(wxPoint(1, 1), size), flags);
            dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
        } else {
            dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
        }
        dc.DrawLabel(text_, wxRect(wxPoint(0, 0), size), flags);
    }
    // Turned so that the text's top edge becomes the left edge, running upwards.
    bitmap_ = vertical_ ? wxBitmap(horizontal.ConvertToImage().Rotate90(false)) : horizontal;
    dirty_ = false;
    lastEnabled_ = window->IsEnabled();
    lastSize_ = window->GetClientSize();
    ++rebuilds_;
}

// Brings the bitmap up to date, clears the window to the face colour, then draws lines and text.
void CTavBeveledTextLine::on_Paint(wxPaintEvent&) {
    wxWindow* window = wx();
    wxPaintDC dc(window);
    if (needs_Rebuild()) rebuild();
    const wxSize area = window->GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE)));
    dc.Clear();
    // Measured after any turning, so for a vertical heading h is the length of the text.
    const int w = bitmap_.GetWidth(), h = bitmap_.GetHeight();
    const Align align = align_Of(savedStyle_);
    wxPoint at;
    if (!vertical_) {
        const int y = (area.y - h) / 2, middle = area.y / 2;
        // For a centred 60 by 14 text in a 200 by 20 window, the text lands at (70, 3) and the
        // lines run at height 10 from 6 to 64 and from 136 to 194.
        at = align == Align::centre  ? wxPoint((area.x - w) / 2, y)
             : align == Align::right ? wxPoint(area.x - w, y)
                                     : wxPoint(0, y);
        if (align != Align::left) draw_Etch(dc, wxPoint(0, middle), wxPoint(at.x, middle), true);
        if (align != Align::right) draw_Etch(dc, wxPoint(at.x + w, middle), wxPoint(area.x, middle), true);
    } else {
        const int x = (area.x - w) / 2, middle = area.x / 2;
        // Left and right alignment both put the turned text at the bottom, with a single line
        // above it; only centred text gets a second line below.
        at = align == Align::centre ? wxPoint(x, (area.y - h) / 2) : wxPoint(x, area.y - h);
        draw_Etch(dc, wxPoint(middle, 0), wxPoint(middle, at.y), false);
        if (align == Align::centre) draw_Etch(dc, wxPoint(middle, at.y + h), wxPoint(middle, area.y), false);
    }
    // The white background leaves the face colour untouched.
    wxBitmap masked = bitmap_;
    // The bitmap takes ownership of the mask, so it is not deleted here.
    masked.SetMask(new wxMask(bitmap_, *wxWHITE));
    dc.DrawBitmap(masked, at, true);
}
