#include "TavCore/canvas/CWndCanvas.h"

#include "platform/gdi/gdi.h"

namespace TavGraph {

CWndCanvas::CWndCanvas(HWND window) {
    // A handle that gives no context (no window, or none the layer can draw in) is the screen.
    window_ = window;
    dc_ = window_ ? ::GetDC(window_) : nullptr;
    if (!dc_) {
        window_ = nullptr;
        dc_ = ::GetDC(nullptr);
    }
    Attach(dc_, nullptr);
}

CWndCanvas::~CWndCanvas() {
    Detach();
    clear_Tables();
    ReleaseContext();
    if (dc_) ReleaseDC(window_, dc_);
}

}  // namespace TavGraph
