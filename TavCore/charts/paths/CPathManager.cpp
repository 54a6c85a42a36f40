#include "TavCore/charts/paths/CPathManager.h"

#include <climits>
#include <unordered_map>

#include "TavCore/charts/graph2/CGraphContext2.h"

// GCC's optimiser takes Boost's edge iterators for uninitialised where they are not (clang has no such
// warning).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <boost/property_map/property_map.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace TavGraph {

using PathGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS>;
using Vertex = boost::graph_traits<PathGraph>::vertex_descriptor;

// One vertex per node record in record order; every edge record both ways.
struct CPathManager::CPathGraph {
    PathGraph graph;
    std::vector<const CGraph2Node*> nodes;
    std::unordered_map<const void*, Vertex> vertices;

    explicit CPathGraph(CGraphContext2& context) : graph(node_Count(context)) {
        ULONG count = 0;
        const CNodeRecord* records = nullptr;
        context.get_Nodes(&count, &records);
        nodes.reserve(count);
        vertices.reserve(count);
        for (ULONG i = 0; i < count; ++i) {
            nodes.push_back(static_cast<const CGraph2Node*>(records[i].node));
            vertices.emplace(records[i].node, i);
        }
        const CEdgeRecord* edges = nullptr;
        context.get_Edges(&count, &edges);
        for (ULONG i = 0; i < count; ++i) {
            const auto from = vertices.find(edges[i].from);
            const auto to = vertices.find(edges[i].to);
            if (from == vertices.end() || to == vertices.end()) continue;
            boost::add_edge(from->second, to->second, graph);
            boost::add_edge(to->second, from->second, graph);
        }
    }

    static std::size_t node_Count(CGraphContext2& context) {
        ULONG count = 0;
        const CNodeRecord* records = nullptr;
        context.get_Nodes(&count, &records);
        return count;
    }

    // False when the object has no node in the graph.
    bool vertex_Of(const CGraphContext2& context, IUnknown* object, Vertex& vertex) const {
        const CGraph2Node* node = context.graph().find_Node(object);
        const auto found = node ? vertices.find(node) : vertices.end();
        if (found == vertices.end()) return false;
        vertex = found->second;
        return true;
    }
};

// Predecessors and distances from one start vertex, all weights 1.
struct CPathManager::CPathTree {
    Vertex start;
    std::vector<Vertex> predecessors;
    std::vector<int> distances;

    CPathTree(const PathGraph& graph, Vertex from) : start(from) {
        const std::size_t n = boost::num_vertices(graph);
        predecessors.resize(n);
        distances.assign(n, INT_MAX);
        boost::dijkstra_shortest_paths(
            graph, from,
            boost::predecessor_map(predecessors.data())
                .distance_map(distances.data())
                .weight_map(
                    boost::make_static_property_map<boost::graph_traits<PathGraph>::edge_descriptor>(1))
                .distance_inf(INT_MAX));
    }
};

CPathManager::CPathManager() = default;

CPathManager::~CPathManager() = default;

void CPathManager::set_Context(CGraphContext2* context) {
    clear();
    context_ = context;
}

void CPathManager::clear() {
    tree_.reset();
    graph_.reset();
    first_ = nullptr;
    second_ = nullptr;
}

HRESULT CPathManager::get_Path(IUnknown* first, IUnknown* second, std::vector<CGraph2Node*>& path) {
    path.clear();
    if (!context_) return E_FAIL;
    if (!graph_) {
        graph_ = std::make_unique<CPathGraph>(*context_);
        ++graphBuilds_;
    }
    Vertex from = 0, to = 0;
    if (!first || !graph_->vertex_Of(*context_, first, from)) return E_INVALIDARG;
    if (!tree_ || tree_->start != from) {
        tree_ = std::make_unique<CPathTree>(graph_->graph, from);
        first_ = first;
        ++treeBuilds_;
    }
    second_ = second;
    if (!second || !graph_->vertex_Of(*context_, second, to)) return E_INVALIDARG;
    if (to != from && tree_->predecessors[to] == to) return E_INVALIDARG;
    for (Vertex at = to;; at = tree_->predecessors[at]) {
        path.push_back(const_cast<CGraph2Node*>(graph_->nodes[at]));
        if (at == from) break;
    }
    return S_OK;
}

}  // namespace TavGraph
