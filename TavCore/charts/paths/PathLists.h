// A relationship path as lists: its nodes from the end back to the start, and the edges between
// consecutive nodes. Both also answer IObjectList: the node list with the node's person or family as item,
// the edge list with its count only (an edge is no object).
#pragma once

#include <vector>

#include "TavLayout/LayoutLists.h"
#include "platform/com/unknown.h"

namespace TavGraph {
class CGraph2Node;
}

struct IPathNodeEnum : IUnknown {
    TAV_INTERFACE(IPathNodeEnum, IUnknown, "EA65D6F3-40CA-4527-AFB8-C33E18A489A9")
    virtual HRESULT Next(ULONG count, TavGraph::CGraph2Node** nodes, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IPathNodeEnum** out) = 0;
};

struct IPathNodeList : IUnknown {
    TAV_INTERFACE(IPathNodeList, IUnknown, "CB64D8B4-C1E1-4280-AC36-0378EE81AA31")
    virtual HRESULT get_Count(LONG* count) = 0;
    // Items count from 1.
    virtual HRESULT get_Item(LONG index, TavGraph::CGraph2Node** node) = 0;
    virtual HRESULT get_Enum(IPathNodeEnum** out) = 0;
};

// A found path.
struct IPath : IUnknown {
    TAV_INTERFACE(IPath, IUnknown, "3D7E3ACC-81FF-4B50-A830-ED8A245B528C")
    virtual HRESULT get_Nodes(IPathNodeList** out) = 0;
};

namespace TavGraph {

// A list over the nodes, held by owner (which keeps the nodes alive).
HRESULT make_PathNodeList(IPathNodeList** out, IUnknown* owner, const std::vector<CGraph2Node*>& nodes);
// The path of the nodes (copied), holding owner.
HRESULT make_Path(IPath** out, IUnknown* owner, std::vector<CGraph2Node*> nodes);
// The edges between consecutive nodes of the list, in path order; the edge list holds the node list.
HRESULT make_PathEdges(IEdgeList** out, IPathNodeList* nodes);
// The nodes of a list in order; empty for null.
std::vector<CGraph2Node*> nodes_Of(IPathNodeList* nodes);

}  // namespace TavGraph
