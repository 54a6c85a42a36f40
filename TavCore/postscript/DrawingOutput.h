// A whole drawing (a chart draws itself through the callback) put onto PostScript output: as EPS, as PDF
// made from a temporary EPS, and as one page of the PostScript printer surface.
#pragma once

#include <functional>

#include "model/ICanvas.h"

struct IProgressSrc;

namespace TavGraph {

// Draws into the surface over the extent; false when drawing failed.
using DrawInto = std::function<bool(ICanvas& canvas)>;

// The EPS file of the drawing at a width in points (0: 512). False without a path, when the file could not
// be written completely, or when the progress reports a cancel.
bool write_DrawingEps(const char16_t* path, const CanvasRect& extent, int width, IProgressSrc* progress,
                      const DrawInto& draw);

// PDF through a temporary EPS 3250 points on its longer side. E_FAIL when the EPS fails, E_ABORT when the
// user cancelled (no PDF is written then), else the conversion's result; the temporary file goes in every
// case.
HRESULT export_DrawingPdf(const char16_t* path, const CanvasRect& extent, IProgressSrc* progress,
                          const DrawInto& draw);

// The page geometry of a print to the PostScript printer surface, in tenths of a millimetre, and the
// resolution in dots per inch.
struct PsPrintLayout {
    int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    int offsetX = 0, offsetY = 0;
    int resolution = 300;
    int width = 0, height = 0;  // requested size; 0 takes it from the extent
};

// The size on paper: the extent (in 1/720 inch) as tenths of a millimetre, or the requested width or height
// (less the margins on both sides and the offset) with the other side by the extent's aspect, or both as
// asked. The paper holds the drawing with all four margins around it.
SIZE print_Size(const PsPrintLayout& layout, const CanvasRect& extent);
// The drawing as one page of the PostScript printer surface at the path.
bool print_DrawingToPs(const char16_t* path, const PsPrintLayout& layout, const CanvasRect& extent,
                       bool landscape, IProgressSrc* progress, const DrawInto& draw);

}  // namespace TavGraph
