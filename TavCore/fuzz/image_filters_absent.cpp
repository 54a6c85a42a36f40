// The fuzz targets link the image library's codecs but not its filter managers (they pull in every outside
// filter) nor its tool streams, nor the common library's picture objects: the SVG surface's picture export,
// the PDF conversion and the chart's metafile picture, which no fuzzed path reaches, find none of them. Nor
// do they link the layout library: the second chart, which no fuzzed path lays out, finds no layouter, and
// neither its pictures nor its exports find the picture stack, the picture reader or the filter dialogs, nor
// the charts' settings files the common library's load and save.
#include "Pixelon/readers/ImageAdapters.h"
#include "Pixelon/services/FilterManagers.h"
#include "Pixelon/services/tools/Eps2PdfStream.h"
#include "Pixelon/services/tools/GhostscriptStreams.h"
#include "TavCommon/pictures/PictureFactories.h"
#include "TavCommon/settings/FileFilter.h"
#include "TavLayout/TavLayout.h"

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

HRESULT CreateDotLayouter(ILayouter** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CreateExeLayouter(IUnknown** out, int) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CreateStackedPictures(IStackedPictures** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CreateImageReaderOnPicture(IImageReader** out, int, int) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT AddBitmapExportFilters(IFileFiltersManager** out, const CFileFilter*) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT Save(IPersistFilter*, const char16_t*, const char16_t*, IUriManager*, bool, HWND) {
    return E_NOTIMPL;
}

HRESULT Load(IPersistFilter*, const char16_t*, const char16_t*, IUriManager*, HWND) {
    return E_NOTIMPL;
}
