// The numbers of the exporters' texts.
#pragma once

#include "platform/win/types.h"

namespace core {

inline constexpr UINT kTextExportTitle = 4380;      // progress title of a ZIP export
inline constexpr UINT kTextExportRtfTitle = 4418;   // progress title of the RTF export
inline constexpr UINT kTextExportTextTitle = 4419;  // progress title of the text export

}  // namespace core
