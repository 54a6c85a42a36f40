#include "platform/ui/paint/PaintDC.h"

#include <wx/display.h>
#include <wx/window.h>

#include "platform/gdi/cairo_dc.h"

namespace ui {

namespace {

// The context's own answer asks the X server which monitor shows the window: a round trip for every paint,
// which waits while the server draws. With one monitor that is the first, whose figures the toolkit keeps.
wxSize paint_Resolution(const wxPaintDC& dc) {
    if (wxDisplay::GetCount() == 1) return wxDisplay(0u).GetPPI();
    return dc.GetPPI();
}

}  // namespace

PaintDC::PaintDC(wxWindow* window) : dc_(window) {
    const wxRect box = window->GetUpdateClientRect();
    update_ = RECT{box.x, box.y, box.x + box.width, box.y + box.height};
    cairo_ = static_cast<cairo_t*>(dc_.GetImpl()->GetCairoContext());
    const wxSize size = window->GetClientSize();
    if (!cairo_ || size.x <= 0 || size.y <= 0) return;
    const wxSize dpi = paint_Resolution(dc_);
    // gdi changes the context's state (clip, matrix, source); wx keeps drawing on it after us.
    cairo_save(cairo_);
    hdc_ = gdi::CreateCairoDC(cairo_, size.x, size.y, dpi.x > 0 ? dpi.x : 96, dpi.y > 0 ? dpi.y : 96);
    if (!hdc_) cairo_restore(cairo_);
}

PaintDC::~PaintDC() {
    if (!hdc_) return;
    DeleteDC(hdc_);
    cairo_restore(cairo_);
}

}  // namespace ui
