// The fuzz targets link the image library's codecs but not its filter managers (they pull in every outside
// filter): the SVG surface's picture export, which no fuzzed path reaches, finds no filters.
#include "Pixelon/services/FilterManagers.h"

HRESULT CreateExportFiltersW(IImageFilterManager** out, int) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}
