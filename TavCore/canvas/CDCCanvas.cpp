/*
 * Sets up and tears down drawing surfaces over a device context that the caller keeps, and adds
 * the printer's own handling of colour, fills and pictures.
 */
#include "TavCore/canvas/CDCCanvas.h"

#include "TavCore/record/images/CImage.h"
#include "platform/gdi/gdi.h"

namespace TavGraph {

CDCCanvas::CDCCanvas(HDC dc, HDC attributes) {
    Attach(dc, attributes);
    set_Printer(false);
    set_Color(true);
    SetDraft(false);
}

// The tables are emptied between Detach and ReleaseContext, the order CMetaCanvas::close_Recording
// also follows.
CDCCanvas::~CDCCanvas() {
    Detach();
    clear_Tables();
    ReleaseContext();
}

BYTE CDCCanvas::set_PrinterFlag(BYTE printer) {
    const BYTE previous = IsPrinter() ? 1 : 0;
    set_Printer(printer != 0);
    return previous;
}

CPrinterCanvas::CPrinterCanvas(HDC dc, HDC attributes) : CDCCanvas(dc, attributes) {
    SetDraft(false);
    // GetDeviceCaps answers -1 for devices with more than 8 bits per pixel, so -1 counts as
    // colour, and so does a null context; 0 to 2 does not.
    const int colors = dc ? GetDeviceCaps(dc, NUMCOLORS) : -1;
    set_Color(!(colors >= 0 && colors <= 2));
}

void CPrinterCanvas::FillRect(const CanvasRect* rect) {
    const CBrushDesc* brush = current_Brush();
    FillRectColor(brush ? brush->color : 0, rect);
}

void CPrinterCanvas::FillShadow(const CanvasRect* rect) {
    FillRectColor(0xC0C0C0, rect);
}

bool CPrinterCanvas::DrawImageData(CImage* image, const CanvasRect* rect) {
    if (IsDraft() || !image) return CWinCanvas::DrawImageData(image, rect);
    if (!rect) return true;
    const RECT r{rect->x, rect->y, rect->x + rect->width, rect->y + rect->height};
    // The full picture is loaded for this page only.
    if (IsColor())
        image->draw_Scaled(GetDC(), r);
    else
        image->draw(GetDC(), r);
    image->release_Reader();
    return true;
}

}  // namespace TavGraph
