// The numbers of the exporters' texts.
#pragma once

#include "platform/win/types.h"

namespace core {

inline constexpr UINT kTextExportTitle = 4380;  // progress title of a ZIP export

}  // namespace core
