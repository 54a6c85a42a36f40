// The fuzz targets link the image library's codecs but not its filter managers (they pull in every outside
// filter) nor its tool streams: the SVG surface's picture export and the PDF conversion, which no fuzzed path
// reaches, find neither.
#include "Pixelon/services/FilterManagers.h"
#include "Pixelon/services/tools/Eps2PdfStream.h"
#include "Pixelon/services/tools/GhostscriptStreams.h"

HRESULT CreateExportFiltersW(IImageFilterManager** out, int) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CreatePdfStream(IResettableStream** out, IStream*, ULONG) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CreateEps2PdfStream(IResettableStream** out, IStream*, ULONG) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}
