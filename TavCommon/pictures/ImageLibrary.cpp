#include "TavCommon/pictures/ImageLibrary.h"

#define TAV_IMAGE_LIBRARY_EXPORT __attribute__((weak, visibility("default")))

// Weak references: null until a loaded module defines them.
extern "C" {
TAV_IMAGE_LIBRARY_EXPORT HRESULT CreateStaticFileFilters(IFileFilters** out, const CFileFilter* table);
TAV_IMAGE_LIBRARY_EXPORT HRESULT CreateFileFilterManager(IFileFiltersManager** out);
TAV_IMAGE_LIBRARY_EXPORT HRESULT CreateDialogUriResolver(IUriResolver** out, HWND owner,
                                                         IFileFilters* filters, IUriResolver* inner);
TAV_IMAGE_LIBRARY_EXPORT HRESULT CreateImportFiltersW(IImageFilterManager** out, int kind);
TAV_IMAGE_LIBRARY_EXPORT HRESULT CreateExportFiltersW(IImageFilterManager** out, int kind);
}

namespace common::image {

namespace {

// Calls the export when it is there; otherwise clears the out pointer and answers E_FAIL.
template <class Out, class... Args>
HRESULT call(HRESULT (*function)(Out**, Args...), Out** out, Args... args) {
    if (function) return function(out, args...);
    if (out) *out = nullptr;
    return E_FAIL;
}

}  // namespace

HRESULT CreateStaticFileFilters(IFileFilters** out, const CFileFilter* table) {
    return call(&::CreateStaticFileFilters, out, table);
}

HRESULT CreateFileFilterManager(IFileFiltersManager** out) {
    return call(&::CreateFileFilterManager, out);
}

HRESULT CreateDialogUriResolver(IUriResolver** out, HWND owner, IFileFilters* filters, IUriResolver* inner) {
    return call(&::CreateDialogUriResolver, out, owner, filters, inner);
}

HRESULT CreateImportFiltersW(IImageFilterManager** out, int kind) {
    return call(&::CreateImportFiltersW, out, kind);
}

HRESULT CreateExportFiltersW(IImageFilterManager** out, int kind) {
    return call(&::CreateExportFiltersW, out, kind);
}

}  // namespace common::image
