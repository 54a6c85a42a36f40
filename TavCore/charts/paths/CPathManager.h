// Relationship paths of the second chart: the chain of persons and families with the fewest links between
// two objects of the chart's graph, its edges taken both ways. The shortest-path tree of one start object is
// kept, so a new second object costs one walk back along it.
#pragma once

#include <memory>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/unknown.h"

namespace TavGraph {

class CGraph2Node;
class CGraphContext2;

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

    // The nodes from the second object back to the first, both included. E_INVALIDARG when either object is
    // no node of the graph or no chain joins them; E_FAIL without a context.
    HRESULT get_Path(IUnknown* first, IUnknown* second, std::vector<CGraph2Node*>& path);

    // How often the path graph and a shortest-path tree were built (a new second object builds neither).
    int graph_Builds() const { return graphBuilds_; }
    int tree_Builds() const { return treeBuilds_; }

private:
    struct CPathGraph;
    struct CPathTree;

    CGraphContext2* context_ = nullptr;
    std::unique_ptr<CPathGraph> graph_;
    std::unique_ptr<CPathTree> tree_;
    com::ComPtr<IUnknown> first_;
    com::ComPtr<IUnknown> second_;
    int graphBuilds_ = 0;
    int treeBuilds_ = 0;
};

}  // namespace TavGraph
