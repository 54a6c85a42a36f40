/*
 * Creates a drawing surface on a device context, a printer context or a window, through one
 * template that allocates the class, takes the first reference and hands it out as ICanvas.
 */
#include "TavCore/canvas/CanvasFactory.h"

#include <new>

#include "TavCore/canvas/CDCCanvas.h"
#include "TavCore/canvas/CWndCanvas.h"

namespace TavGraph {

namespace {

template <class T, class... Args>
HRESULT hand_Out(ICanvas** out, HRESULT failure, Args... args) {
    if (!out) return E_POINTER;
    *out = new (std::nothrow) T(args...);
    // A failed allocation leaves null in out; only this path returns the caller's failure code.
    if (!*out) return failure;
    (*out)->AddRef();
    return S_OK;
}

}  // namespace

HRESULT create_DCCanvas(HDC dc, HDC attributes, ICanvas** out) {
    return hand_Out<CDCCanvas>(out, E_OUTOFMEMORY, dc, attributes);
}

HRESULT create_PrinterCanvas(HDC dc, HDC attributes, ICanvas** out) {
    return hand_Out<CPrinterCanvas>(out, E_INVALIDARG, dc, attributes);
}

HRESULT create_WindowCanvas(HWND window, ICanvas** out) {
    return hand_Out<CWndCanvas>(out, E_INVALIDARG, window);
}

}  // namespace TavGraph
