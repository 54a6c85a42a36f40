// The managers of the bitmap formats the library reads (import) and writes (export). A stand-in: a manager
// gives the file-dialog list of its formats; choosing files, filter objects and saving through a manager are
// not there yet.
#pragma once

#include "TavCommon/settings/IFileFilters.h"
#include "platform/win/export.h"

extern "C" {
// kind 0 or 1; another kind gives E_INVALIDARG and null.
TAV_EXPORT HRESULT CreateImportFiltersW(IImageFilterManager** out, int kind);
// Every kind gives the same list.
TAV_EXPORT HRESULT CreateExportFiltersW(IImageFilterManager** out, int kind);
}
