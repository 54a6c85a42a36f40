/*
 * Forwards calls made in common::image to the global functions of the same names, handing
 * arguments, out pointers and HRESULTs through unchanged.
 */
#include "TavCommon/pictures/ImageLibrary.h"

#include "Pixelon/filters/DialogUriResolver.h"
#include "Pixelon/filters/FilterListCombiner.h"
#include "Pixelon/filters/StaticFileFilters.h"
#include "Pixelon/services/FilterManagers.h"

namespace common::image {

HRESULT CreateStaticFileFilters(IFileFilters** out, const CFileFilter* table) {
    // The leading :: selects the global function; an unqualified name would find this wrapper as
    // well.
    return ::CreateStaticFileFilters(out, table);
}

HRESULT CreateFileFilterManager(IFileFiltersManager** out) {
    return ::CreateFileFilterManager(out);
}

HRESULT CreateDialogUriResolver(IUriResolver** out, HWND owner, IFileFilters* filters, IUriResolver* inner) {
    return ::CreateDialogUriResolver(out, owner, filters, inner);
}

HRESULT CreateImportFiltersW(IImageFilterManager** out, int kind) {
    return ::CreateImportFiltersW(out, kind);
}

HRESULT CreateExportFiltersW(IImageFilterManager** out, int kind) {
    return ::CreateExportFiltersW(out, kind);
}

}  // namespace common::image
