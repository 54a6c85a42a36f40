// Makes the drawing surfaces of a chart and of the family tree; each new surface comes with one reference.
#pragma once

#include "model/ICanvas.h"

struct ICanvasFactory : IUnknown {
    TAV_INTERFACE(ICanvasFactory, IUnknown, "107B32CA-16D6-4CB9-A7C2-3067D348A435")
    // A surface on the caller's context; a null attribute context is the output context. The contexts stay
    // the caller's.
    virtual HRESULT create_DCCanvas(HDC dc, HDC attributes, ICanvas** out) = 0;
    virtual HRESULT create_PrinterCanvas(HDC dc, HDC attributes, ICanvas** out) = 0;
    // A null window: the screen.
    virtual HRESULT create_WindowCanvas(HWND window, ICanvas** out) = 0;
    // Type 0 a PostScript document, 1 a PDF document, 2 a document printed through Ghostscript, at the path
    // on the printer of the tile object; E_FAIL and null for another type.
    virtual HRESULT create_PsCanvas(LONG type, const char16_t* path, IUnknown* tile, ICanvas** out) = 0;
};

inline constexpr const IID& IID_ICanvasFactory = ICanvasFactory::tav_iid;
