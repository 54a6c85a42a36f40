/*
 * Finds a shortest chain of links between two nodes of the chart and returns it as a path.
 * CPathManager::get_Path turns both objects into node keys, CPathGraph copies the context's nodes
 * and edges into an indexed graph, and CPathTree searches that graph from the first object and
 * walks back from the second. Graph and tree are kept between calls: another start replaces the
 * tree, while clear and set_Context drop both. The graph is a snapshot, so a context whose records
 * change needs one of these two calls before the next search.
 */
#include "TavCore/charts/paths/CPathManager.h"

#include <climits>
#include <functional>
#include <unordered_map>
#include <vector>

#include "TavCore/charts/relationshipgraph/CGraphContext2.h"
#include "platform/com/guard.h"

// The relaxed heap is kept in Boost for the shortest-path search; its header calls itself deprecated.
#define BOOST_ALLOW_DEPRECATED_HEADERS
// GCC's optimiser takes Boost's edge iterators for uninitialised where they are not (clang has no such
// warning).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/breadth_first_search.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <boost/pending/indirect_cmp.hpp>
#include <boost/pending/relaxed_heap.hpp>
#include <boost/property_map/property_map.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace TavGraph {

namespace {
using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;
}  // namespace

// One vertex per node record in record order; every edge record both ways.
class CPathGraph final : public com::ComObject<IUnknown> {
public:
    explicit CPathGraph(CGraphContext2& context) {
        ULONG count = 0;
        const CNodeRecord* records = nullptr;
        context.get_Nodes(&count, &records);
        graph_ = Graph(count);
        nodes_.reserve(count);
        vertices_.reserve(count);
        // The position in nodes_ must equal the vertex number, since node() indexes by it. The map
        // is keyed by the record's own pointer, which is the address a lookup has to bring.
        for (ULONG i = 0; i < count; ++i) {
            nodes_.push_back(static_cast<CGraph2Node*>(records[i].node));
            vertices_.emplace(records[i].node, i);
        }
        const CEdgeRecord* edges = nullptr;
        context.get_Edges(&count, &edges);
        for (ULONG i = 0; i < count; ++i) {
            const auto from = vertices_.find(edges[i].from);
            const auto to = vertices_.find(edges[i].to);
            // An edge with an end outside the node records is skipped, so it joins nothing.
            if (from == vertices_.end() || to == vertices_.end()) continue;
            // The graph type is directed, so each link is stored twice to be walked from either
            // end.
            boost::add_edge(from->second, to->second, graph_);
            boost::add_edge(to->second, from->second, graph_);
        }
    }

    // False for a key that is no node of the graph.
    bool vertex_Of(const void* key, Vertex& vertex) const {
        const auto found = key ? vertices_.find(key) : vertices_.end();
        if (found == vertices_.end()) return false;
        vertex = found->second;
        return true;
    }
    const Graph& graph() const { return graph_; }
    CGraph2Node* node(Vertex vertex) const { return nodes_[vertex]; }
    // Every node in vertex order, as a list that holds the graph.
    HRESULT all_Nodes(IPathNodeList** out) { return make_PathNodeList(out, get_Unknown(), nodes_); }

private:
    Graph graph_;
    std::vector<CGraph2Node*> nodes_;
    std::unordered_map<const void*, Vertex> vertices_;
};

// Predecessors and distances from one start vertex, all weights 1, searched with a relaxed heap.
class CPathTree final : public com::ComObject<IUnknown> {
public:
    CPathTree(CPathGraph* graph, Vertex start) : graph_(graph), start_(start) {
        const Graph& g = graph->graph();
        const std::size_t n = boost::num_vertices(g);
        predecessors_.resize(n);
        // A vertex that is its own predecessor counts as not reached; the search overwrites this
        // for each vertex it reaches, apart from the start.
        for (std::size_t v = 0; v < n; ++v)
            predecessors_[v] = v;
        distances_.assign(n, INT_MAX);
        distances_[start] = 0;
        std::vector<boost::default_color_type> colors(n, boost::white_color);

        using Compare = boost::indirect_cmp<int*, std::less<int>>;
        using Queue = boost::relaxed_heap<Vertex, Compare>;
        // The heap orders vertices through a pointer into distances_, so that vector must not be
        // resized while the search runs.
        Queue queue(n, Compare(distances_.data()));
        const auto weights = boost::make_static_property_map<boost::graph_traits<Graph>::edge_descriptor>(1);
        // closed_plus keeps INT_MAX as infinity: adding a weight of 1 to it gives INT_MAX again
        // instead of overflowing.
        boost::detail::dijkstra_bfs_visitor<boost::default_dijkstra_visitor, Queue, decltype(weights),
                                            Vertex*, int*, boost::closed_plus<int>, std::less<int>>
            visitor(boost::default_dijkstra_visitor(), queue, weights, predecessors_.data(),
                    distances_.data(), boost::closed_plus<int>(INT_MAX), std::less<int>(), 0);
        boost::breadth_first_visit(g, start, queue, visitor, colors.data());
    }

    Vertex start() const { return start_; }
    // The nodes from the end back to the start; E_INVALIDARG for an end that no chain reaches.
    HRESULT get_PathTo(IPathNodeList** out, const void* endKey) {
        com::ComPtr<IPath> path;
        const HRESULT hr = get_Path(&path, endKey);
        if (out) *out = nullptr;
        return FAILED(hr) ? hr : path->get_Nodes(out);
    }
    HRESULT get_Path(IPath** out, const void* endKey) {
        if (!out) return E_POINTER;
        *out = nullptr;
        Vertex end = 0;
        if (!graph_->vertex_Of(endKey, end)) return E_INVALIDARG;
        // The start is its own predecessor too, so it is let through: asking for the start itself
        // gives a path of one node.
        if (end != start_ && predecessors_[end] == end) return E_INVALIDARG;
        std::vector<CGraph2Node*> nodes;
        // For a chain 0-1-2 searched from 0 the predecessors are 0, 0, 1, so end 2 yields 2, 1, 0.
        for (Vertex at = end;; at = predecessors_[at]) {
            nodes.push_back(graph_->node(at));
            if (at == start_) break;
        }
        return make_Path(out, graph_.Get(), std::move(nodes));
    }

private:
    // Holding the graph keeps the vertex numbers in predecessors_ meaningful for as long as the
    // tree lives.
    com::ComPtr<CPathGraph> graph_;
    Vertex start_;
    std::vector<Vertex> predecessors_;
    std::vector<int> distances_;
};

// Constructor and destructor are defined here because the ComPtr members need the complete
// CPathGraph and CPathTree, which the header merely declares.
CPathManager::CPathManager() = default;

CPathManager::~CPathManager() = default;

void CPathManager::set_Context(CGraphContext2* context) {
    clear();
    // The context is a plain pointer that is not owned, so it has to outlive its use here.
    context_ = context;
}

// The context and the build counters stay, so the next get_Path builds graph and tree afresh from
// the same context.
void CPathManager::clear() {
    tree_ = nullptr;
    graph_ = nullptr;
    first_ = nullptr;
    second_ = nullptr;
    startKey_ = nullptr;
    endKey_ = nullptr;
}

HRESULT CPathManager::get_Path(IPath** out, IUnknown* first, IUnknown* second) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!context_) return E_FAIL;
    // A null object gives a null key, which vertex_Of rejects, so the call ends in E_INVALIDARG.
    const void* endKey = second ? context_->graph().find_Node(second) : nullptr;
    const void* startKey = first ? context_->graph().find_Node(first) : nullptr;
    // Starts are compared by node key, not by interface pointer. After a failed build tree_ is
    // still null, so the same start is tried again instead of being taken for a kept tree.
    if (!tree_ || startKey_ != startKey) {
        tree_ = nullptr;
        first_ = nullptr;
        startKey_ = startKey;
        const HRESULT hr = com::guard([&] {
            // The graph does not depend on the start, so it survives a change of start and even a
            // start that is no node.
            if (!graph_) {
                graph_ = com::make_object<CPathGraph>(*context_);
                ++graphBuilds_;
            }
            Vertex start = 0;
            // A start outside the graph has no tree.
            if (!graph_->vertex_Of(startKey, start)) return E_INVALIDARG;
            tree_ = com::make_object<CPathTree>(graph_.Get(), start);
            ++treeBuilds_;
            return S_OK;
        });
        if (FAILED(hr)) return hr;
        first_ = first;
    }
    second_ = second;
    endKey_ = endKey;
    return tree_->get_Path(out, endKey);
}

}  // namespace TavGraph
