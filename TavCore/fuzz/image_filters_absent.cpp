// The fuzz targets link the image library's codecs but not its filter managers (they pull in every outside
// filter) nor its tool streams, nor the common library's picture objects: the SVG surface's picture export,
// the PDF conversion and the chart's metafile picture, which no fuzzed path reaches, find none of them.
#include "Pixelon/services/FilterManagers.h"
#include "Pixelon/services/tools/Eps2PdfStream.h"
#include "Pixelon/services/tools/GhostscriptStreams.h"
#include "TavCommon/pictures/PictureFactories.h"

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

HRESULT CreateEmfPicture(IPicture** out, HENHMETAFILE, BOOL) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}
