// PostScript files made into PDF through the image library's Ghostscript streams.
#pragma once

#include "platform/com/unknown.h"

namespace TavGraph {

// A PostScript document into a PDF of the paper size (hundredths of a millimetre; 0 leaves the document's).
HRESULT convert_PsToPdf(const char16_t* pdfPath, const char16_t* psPath, LONG width, LONG height);
// An EPS file into a PDF whose page is the EPS bounding box.
HRESULT convert_EpsToPdf(const char16_t* pdfPath, const char16_t* epsPath);

}  // namespace TavGraph
