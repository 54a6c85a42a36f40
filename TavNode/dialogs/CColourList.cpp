/*
 * Keeps a vector of colours and draws it as an owner-drawn list, one row a colour. The public
 * edits change colours_ first and then tell the control to redraw. Drawing reads the vector
 * directly by row number, so the control's item count has to match its size.
 */
#include "TavNode/dialogs/CColourList.h"

#include <wx/dc.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "platform/ui/WxColour.h"

namespace node {

CColourList::CColourList(wxWindow* parent, int id)
    : wxVListBox(parent, id, wxDefaultPosition, wxSize(80, 80), wxBORDER_SUNKEN) {}

// A COLORREF has red in its lowest byte, so the digits read blue, green, red: RGB(18, 52, 86) is
// 0x563412 and gives "#563412".
wxString CColourList::item_Text(COLORREF colour) {
    return wxString::Format("#%06x", static_cast<unsigned>(colour));
}

// A negative index also appends. With three colours, index 1 inserts before the second, while 3, 7
// and -1 all add at the end.
void CColourList::insert(int index, COLORREF colour) {
    const auto at = index < 0 || index > get_Count() ? colours_.end() : colours_.begin() + index;
    colours_.insert(at, colour);
    refresh_Items();
}

// An index out of range is ignored. The number of rows stays the same, so redrawing one row is
// enough.
void CColourList::replace(int index, COLORREF colour) {
    if (index < 0 || index >= get_Count()) return;
    colours_[static_cast<std::size_t>(index)] = colour;
    RefreshRow(static_cast<size_t>(index));
}

void CColourList::remove(int index) {
    if (index < 0 || index >= get_Count()) return;
    colours_.erase(colours_.begin() + index);
    refresh_Items();
}

// The count must follow each insertion and removal, because OnDrawItem() indexes colours_ without
// a check.
void CColourList::refresh_Items() {
    SetItemCount(colours_.size());
    Refresh();
}

// The 4 extra pixels leave 2 above the text, which OnDrawItem() starts at rect.y + 2, and 2 below.
wxCoord CColourList::OnMeasureItem(size_t) const {
    return GetCharHeight() + 4;
}

void CColourList::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const {
    const bool selected = IsSelected(n);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(
        wxBrush(wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOW)));
    dc.DrawRectangle(rect);
    if (HasFocus() && IsCurrent(n))
        wxRendererNative::Get().DrawFocusRect(const_cast<CColourList*>(this), dc, rect);
}

void CColourList::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
    const COLORREF colour = colours_[n];
    const bool enabled = IsEnabled();
    // A disabled list uses one grey for text, frame and swatch, so the real colour shows just in
    // the text.
    const wxColour text = !enabled        ? wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTIONTEXT)
                          : IsSelected(n) ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)
                                          : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    // The swatch: the left quarter, 2 pixels in, framed in black.
    wxRect swatch(rect.x, rect.y, rect.width / 4, rect.height);
    // In a row 80 wide at x 0 the quarter is 20 wide; deflated it spans 2 to 17, and the text
    // starts at 20.
    swatch.Deflate(2);
    dc.SetPen(enabled ? *wxBLACK_PEN : wxPen(text));
    dc.SetBrush(wxBrush(enabled ? ui::wx_Colour(colour) : text));
    dc.DrawRectangle(swatch);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(text);
    dc.DrawText(item_Text(colour), swatch.GetRight() + 3, rect.y + 2);
}

}  // namespace node
