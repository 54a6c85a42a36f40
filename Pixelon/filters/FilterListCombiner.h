// Joins file-filter lists into one: the filters of every added list, in the order the lists were added.
#pragma once

#include "TavCommon/settings/IFileFilters.h"
#include "platform/win/export.h"

// A new empty combiner with one reference; E_INVALIDARG and null when it cannot be made.
extern "C" TAV_EXPORT HRESULT CreateFileFilterManager(IFileFiltersManager** out);
