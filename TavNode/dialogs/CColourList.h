// The gradient dialog's colour list: one item a colour, its text the colour value as "#%06x" (the COLORREF
// as stored, so pure red shows as #0000ff), drawn with a framed swatch in its left quarter.
#pragma once

#include <wx/vlbox.h>

#include <vector>

#include "platform/win/types.h"

namespace node {

class CColourList : public wxVListBox {
public:
    CColourList(wxWindow* parent, int id);

    const std::vector<COLORREF>& get_Colours() const { return colours_; }
    int get_Count() const { return static_cast<int>(colours_.size()); }
    COLORREF get_Colour(int index) const { return colours_.at(static_cast<std::size_t>(index)); }
    // Inserts before the index (at the end for an index past the last), replaces or deletes one colour.
    void insert(int index, COLORREF colour);
    void replace(int index, COLORREF colour);
    void remove(int index);

    // "#%06x" of the colour.
    static wxString item_Text(COLORREF colour);

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;

private:
    void refresh_Items();

    std::vector<COLORREF> colours_;
};

}  // namespace node
