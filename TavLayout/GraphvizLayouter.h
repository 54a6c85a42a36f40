// The layouters over Graphviz: the graph goes out as DOT, the "plain" answer comes back as a layout result.
#pragma once

#include <string>
#include <string_view>

#include "TavLayout/LayoutInterfaces.h"
#include "TavLayout/PlainReader.h"
#include "platform/com/ComPtr.h"

namespace TavLayout {

inline constexpr double kUnitsPerInch = 500.0;

// What the layout settings ask of the DOT graph.
struct CDotSettings {
    // The least distances side by side and between ranks; negative: Graphviz's own.
    LONG distanceX = -1;
    LONG distanceY = -1;
    // Where the generations grow (the chart configuration's orientation code): 0 upwards, 1 rightwards,
    // 2 downwards, 3 leftwards; any other value downwards.
    LONG orientation = 2;
};

// The settings' distances and orientation; the defaults for what they do not answer.
CDotSettings read_DotSettings(ILayoutSettings* settings);

// The graph as DOT for the layout programs: nodes n0, n1 … in record order as fixed-size boxes in inches,
// the edges between them, the node distances and the rank direction of the orientation.
std::string write_LayoutDot(const CNodeRecord* nodes, ULONG nodeCount, const CEdgeRecord* edges,
                            ULONG edgeCount, const CDotSettings& settings);

// The result of a plain layout over the graph's records: every node placed, every edge routed, in chart
// units with y downwards. E_FAIL when a node of the graph has no place in the layout.
HRESULT make_LayoutResult(const CPlainLayout& plain, const CNodeRecord* nodes, ULONG nodeCount,
                          const CEdgeRecord* edges, ULONG edgeCount, ILayoutResult** out);

}  // namespace TavLayout
