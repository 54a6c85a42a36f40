// Painting a window with gdi: inside a wxEVT_PAINT handler, `ui::PaintDC dc(window)` gives an HDC that draws
// on the window through wx's own paint context (wxPaintDC -> cairo -> gdi). Drawing happens only in paint
// events: tracking marks and rubber bands are state plus Refresh.
#pragma once

#include <wx/dcclient.h>

#include <cairo.h>

#include "platform/gdi/gdi.h"

class wxWindow;

namespace ui {

class PaintDC {
public:
    // The window's client area in pixels, one device unit a pixel, at the display's resolution.
    explicit PaintDC(wxWindow* window);
    ~PaintDC();
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;

    HDC hdc() const { return hdc_; }
    operator HDC() const { return hdc_; }
    // False when wx gave no cairo context (then every gdi call on hdc() fails harmlessly).
    bool IsOk() const { return hdc_ != nullptr; }
    // The part of the client area that needs painting.
    RECT update_Rect() const { return update_; }

private:
    wxPaintDC dc_;
    cairo_t* cairo_ = nullptr;
    HDC hdc_ = nullptr;
    RECT update_{};
};

}  // namespace ui
