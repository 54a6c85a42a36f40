// The PostScript surfaces of the chart's and the family tree's surface factory: a PostScript document, a PDF
// document or a document printed through Ghostscript, on the printer settings of a tile object.
#pragma once

#include "model/ICanvas.h"

namespace TavGraph {

inline constexpr LONG kPsDocument = 0;
inline constexpr LONG kPsPdf = 1;
inline constexpr LONG kPsPrint = 2;

// The surface of the type on the tile object's printer (the surface holds the tile object); E_FAIL and null
// for another type, E_INVALIDARG without a tile object of the chart.
HRESULT create_PsCanvas(LONG type, const char16_t* path, IUnknown* tile, ICanvas** out);

}  // namespace TavGraph
