// The layouters over Graphviz: the graph goes out as DOT, the "plain" answer comes back as a layout result.
#pragma once

#include <string>
#include <string_view>

#include "TavLayout/LayoutInterfaces.h"
#include "TavLayout/PlainReader.h"
#include "platform/com/ComPtr.h"

namespace TavLayout {

inline constexpr double kUnitsPerInch = 500.0;

// The graph as DOT for the layout programs: nodes n0, n1 … in record order as fixed-size boxes in inches,
// the edges between them, and the node distances of the settings (none: Graphviz's own).
std::string write_LayoutDot(const CNodeRecord* nodes, ULONG nodeCount, const CEdgeRecord* edges,
                            ULONG edgeCount, LONG distanceX, LONG distanceY);

// The result of a plain layout over the graph's records: every node placed, every edge routed, in chart
// units with y downwards. E_FAIL when a node of the graph has no place in the layout.
HRESULT make_LayoutResult(const CPlainLayout& plain, const CNodeRecord* nodes, ULONG nodeCount,
                          const CEdgeRecord* edges, ULONG edgeCount, ILayoutResult** out);

}  // namespace TavLayout
