// The surfaces the family tree's and the charts' surface factory make, each with one reference.
#pragma once

#include "model/ICanvas.h"

namespace TavGraph {

HRESULT create_DCCanvas(HDC dc, HDC attributes, ICanvas** out);
HRESULT create_PrinterCanvas(HDC dc, HDC attributes, ICanvas** out);
HRESULT create_WindowCanvas(HWND window, ICanvas** out);

}  // namespace TavGraph
