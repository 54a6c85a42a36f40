// Texts the chart objects share.
#pragma once

#include "platform/win/types.h"

namespace TavGraph {

inline constexpr UINT kTextChartClass = 4489;  // the chart's kind, as object lists name it
inline constexpr UINT kTextPostScript = 4434;  // PostScript, as type and as progress step

}  // namespace TavGraph
