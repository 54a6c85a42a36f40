// The file-dialog face of a filter collection: the filters that answer IFilterInfo, read through the
// collection at each call. The count is that of all filters; items and enumerators pass over the others.
#pragma once

#include "TavCommon/settings/IFileFilters.h"
#include "model/IPluginManager.h"

namespace plugins {

// An empty list without a collection.
HRESULT make_FilterInfoList(IFilterInfoList** out, IFilterCollection* filters);

}  // namespace plugins
