// Relationship paths of the second chart: the chain of persons and families with the fewest links between
// two objects of the chart's graph, its edges taken both ways. The shortest-path tree of one start object is
// kept, so a new second object costs one walk back along it.
#pragma once

#include "TavCore/charts/paths/PathLists.h"
#include "platform/com/ComPtr.h"
#include "platform/com/unknown.h"

namespace TavGraph {

class CGraphContext2;
class CPathGraph;
class CPathTree;

class CPathManager {
public:
    CPathManager();
    ~CPathManager();
    CPathManager(const CPathManager&) = delete;
    CPathManager& operator=(const CPathManager&) = delete;

    // The context of a new layout; everything built before is dropped.
    void set_Context(CGraphContext2* context);
    // Drops the path graph, the tree and both objects.
    void clear();

    // The path from the first object to the second: its nodes run from the second back to the first, both
    // included. E_INVALIDARG when either object is no node of the graph or no chain joins them; E_FAIL
    // without a context.
    HRESULT get_Path(IPath** out, IUnknown* first, IUnknown* second);

    // How often the path graph and a shortest-path tree were built (a new second object builds neither).
    int graph_Builds() const { return graphBuilds_; }
    int tree_Builds() const { return treeBuilds_; }

private:
    CGraphContext2* context_ = nullptr;
    com::ComPtr<CPathGraph> graph_;
    com::ComPtr<CPathTree> tree_;
    const void* startKey_ = nullptr;
    const void* endKey_ = nullptr;
    com::ComPtr<IUnknown> first_;
    com::ComPtr<IUnknown> second_;
    int graphBuilds_ = 0;
    int treeBuilds_ = 0;
};

}  // namespace TavGraph
