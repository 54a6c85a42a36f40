// The image library's exports that the file-filter functions call.
#pragma once

#include "TavCommon/settings/IFileFilters.h"
#include "streams/storages.h"

namespace common::image {

// A list over a static table (rows up to the one with text id 0).
HRESULT CreateStaticFileFilters(IFileFilters** out, const CFileFilter* table);
// An empty combiner of filter lists.
HRESULT CreateFileFilterManager(IFileFiltersManager** out);
// A resolver that resolves through `inner` and asks the user with a file dialog built from the filters when
// that gives nothing usable; its results answer IPersist with the chosen filter's class id.
HRESULT CreateDialogUriResolver(IUriResolver** out, HWND owner, IFileFilters* filters, IUriResolver* inner);
// The managers of the bitmap import and export formats.
HRESULT CreateImportFiltersW(IImageFilterManager** out, int kind);
HRESULT CreateExportFiltersW(IImageFilterManager** out, int kind);

}  // namespace common::image
