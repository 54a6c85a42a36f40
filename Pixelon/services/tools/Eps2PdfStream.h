// The EPS-to-PDF stream: the PDF stream with a line filter in front that sets the page to the EPS bounding
// box and moves the picture to the page's origin.
#pragma once

#include "streams/StreamBase.h"

extern "C" {

// As CreatePdfStream: a target may be null; bufferSize 0 means 512. E_INVALIDARG and null on failure.
TAV_EXPORT HRESULT CreateEps2PdfStream(IResettableStream** out, IStream* target, ULONG bufferSize);

}  // extern "C"
