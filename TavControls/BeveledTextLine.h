// A heading: its text followed or surrounded by an etched line, horizontal or turned 90 degrees (read from
// bottom to top). The text is drawn once into a bitmap, made anew only when the text, the direction, the
// enabled state or the size changed.
#pragma once

#include <wx/bitmap.h>

#include <string_view>

#include "TavControls/ControlWindow.h"

class wxPaintEvent;

class CTavBeveledTextLine : public CTavWnd {
    TAV_DECLARE_DYNAMIC(CTavBeveledTextLine)
public:
    // A square of the base unit's height; `style` SS_LEFT (default), SS_CENTER or SS_RIGHT places text and
    // line.
    bool Create(std::u16string_view text, bool vertical, DWORD style, wxWindow* parent);
    bool Create(bool vertical, DWORD style, wxWindow* parent);
    bool Create(UINT textId, bool vertical, DWORD style, wxWindow* parent);

    // Changes the text; the same text changes nothing.
    void SetText(std::u16string_view text);
    void SetVertical(bool vertical);

    // How often the text bitmap was made (tests).
    int get_RebuildCount() const { return rebuilds_; }
    const wxBitmap& get_TextBitmap() const { return bitmap_; }

private:
    bool needs_Rebuild() const;
    void rebuild();
    void on_Paint(wxPaintEvent& event);

    bool dirty_ = true;
    bool vertical_ = false;
    bool lastEnabled_ = true;
    wxSize lastSize_;
    wxBitmap bitmap_;
    DWORD savedStyle_ = 0;
    wxString text_;
    int rebuilds_ = 0;
};
