// A file-filter list whose enumerators deliver each filter once, however often the source lists it; count and
// indexed access stay those of the source.
#pragma once

#include "TavCommon/settings/IFileFilters.h"
#include "platform/win/export.h"

// Wraps the source's list with one reference; E_INVALIDARG and null when it cannot be made.
extern "C" TAV_EXPORT HRESULT CreateUniqueFileFilters(IFileFilters** out, IFileFilters* source);
