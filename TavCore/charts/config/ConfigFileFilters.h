// The file-filter lists of chart configuration files (*.gfg), for the charts' import and export lists.
#pragma once

#include "TavCommon/settings/IFileFilters.h"

namespace TavGraph {

// Two lists of the same one row; the second chart exports through the second.
HRESULT create_ConfigFileFilters(IFileFilters** out);
HRESULT create_ConfigExportFilters(IFileFilters** out);

}  // namespace TavGraph
