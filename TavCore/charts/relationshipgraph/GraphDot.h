// The graph of the second chart as a Graphviz DOT file, as the layouter sees it: one line per node with its
// box in inches (500 chart units to the inch), one per edge, no places. Node names are the nodes' addresses,
// consistent within one file only.
#pragma once

#include <string>

#include "TavLayout/LayoutInterfaces.h"

namespace TavGraph {

std::string make_GraphDot(IGraphSource* graph);
// E_FAIL when the file cannot be written; nothing is left of a file begun.
HRESULT write_GraphDot(IGraphSource* graph, const char16_t* path);

}  // namespace TavGraph
