// A resolver that resolves through an inner resolver and, when that gives nothing, asks the user for a file
// with the open or save dialog built from a filter list. What it resolves answers IPersist with the class id
// of the filter whose pattern matches the file. A stand-in: it asks only when the inner resolver fails.
#pragma once

#include "TavCommon/settings/IFileFilters.h"
#include "platform/win/export.h"
#include "streams/storages.h"

extern "C" TAV_EXPORT HRESULT CreateDialogUriResolver(IUriResolver** out, HWND owner, IFileFilters* filters,
                                                      IUriResolver* inner);
