// Small family files written from a list of families, graphs built over them without measuring, and a
// stand-in layouter that puts every node into one row.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TavCore/charts/relationshipgraph/CGraphBuilder.h"
#include "TavCore/charts/relationshipgraph/CGraphContext2.h"
#include "TavCore/charts/relationshipgraph/CGraphTypes.h"
#include "TavCore/charts/tests/ChartFixture.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavLayout/ResultLists.h"
#include "TavLayout/TavLayout.h"
#include "model/IFamily.h"
#include "model/IPerson.h"
#include "platform/com/ComObject.h"
#include "streams/processes.h"

namespace TavGraph::fixture {

// A family of the file: husband and wife (0: none) and the children, with the marriage year.
struct Family {
    int husband;
    int wife;
    std::vector<int> children;
    int year = 1900;
};

// A GEDCOM text of persons 1 … count (odd ids male, even female, born in 1800 + id) and the families.
inline std::string gedcom_Of(int count, const std::vector<Family>& families) {
    // The links from persons back to families, which GEDCOM repeats in the INDI records. Families
    // are numbered from 1 in list order: {{1, 2, {3, 4}}, {3, 6, {7}}} gives person 3 both FAMS
    // @F2@ and FAMC @F1@.
    std::map<int, std::vector<int>> spouseOf, childOf;
    for (std::size_t f = 0; f < families.size(); ++f) {
        if (families[f].husband) spouseOf[families[f].husband].push_back(static_cast<int>(f + 1));
        if (families[f].wife) spouseOf[families[f].wife].push_back(static_cast<int>(f + 1));
        for (int child : families[f].children)
            childOf[child].push_back(static_cast<int>(f + 1));
    }
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    for (int i = 1; i <= count; ++i) {
        const std::string id = std::to_string(i);
        text += "0 @I" + id + "@ INDI\n1 NAME P" + id + " /Test/\n1 SEX " + (i % 2 ? "M" : "F") + "\n";
        // The year wraps at 200 persons, so person 201 is born in 1801 like person 1.
        text += "1 BIRT\n2 DATE " + std::to_string(1800 + i % 200) + "\n";
        for (int f : spouseOf[i])
            text += "1 FAMS @F" + std::to_string(f) + "@\n";
        for (int f : childOf[i])
            text += "1 FAMC @F" + std::to_string(f) + "@\n";
    }
    for (std::size_t f = 0; f < families.size(); ++f) {
        text += "0 @F" + std::to_string(f + 1) + "@ FAM\n";
        if (families[f].husband) text += "1 HUSB @I" + std::to_string(families[f].husband) + "@\n";
        if (families[f].wife) text += "1 WIFE @I" + std::to_string(families[f].wife) + "@\n";
        text += "1 MARR\n2 DATE " + std::to_string(families[f].year) + "\n";
        for (int child : families[f].children)
            text += "1 CHIL @I" + std::to_string(child) + "@\n";
    }
    return text + "0 TRLR\n";
}

// Gives 0 for null and for an object that does not answer IPerson, the same value that stands for
// a missing spouse in Family.
inline LONG id_Of(IUnknown* object) {
    com::ComPtr<IPerson> person;
    LONG id = 0;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&person)))) person->get_Id(&id);
    return id;
}

// "P<id>" for a person node, "S<id>" for a plain one, "F<husband>-<wife>" for a family node.
inline std::string label_Of(const CGraph2Node* node) {
    if (node->kind() != CGraph2Node::Kind::family)
        return (node->kind() == CGraph2Node::Kind::stub ? "S" : "P") + std::to_string(id_Of(node->object()));
    // A family node's object has to answer IFamily, as the pointer is used unchecked. A partner
    // left null reads as 0, so a family with only wife 2 becomes F0-2.
    com::ComPtr<IFamily> family;
    node->object()->QueryInterface(IID_PPV_ARGS(&family));
    IPerson* husband = nullptr;
    IPerson* wife = nullptr;
    family->get_Partners(&husband, &wife);
    return "F" + std::to_string(id_Of(husband)) + "-" + std::to_string(id_Of(wife));
}

// The graph of a type from a start person (0: the tree's persons), as labels.
struct Graph {
    std::vector<std::string> nodes;
    std::vector<std::string> edges;
    // Compares edges without regard to their order, while an edge that occurs twice still counts
    // twice.
    std::multiset<std::string> edgeSet() const { return {edges.begin(), edges.end()}; }
    bool has_Node(const std::string& label) const {
        return std::find(nodes.begin(), nodes.end(), label) != nodes.end();
    }
};

// Labels keep the builder's order. The edge ends are the nodes' addresses, so they can be cast
// back to nodes and labelled the same way; the builder has to be alive during the call.
inline Graph graph_Of(const CGraphBuilder& builder) {
    Graph graph;
    for (const auto& node : builder.nodes())
        graph.nodes.push_back(label_Of(node.get()));
    for (const CEdgeRecord& edge : builder.edges())
        graph.edges.push_back(label_Of(static_cast<const CGraph2Node*>(edge.from)) + ">" +
                              label_Of(static_cast<const CGraph2Node*>(edge.to)));
    return graph;
}

inline std::unique_ptr<CGraphBuilder> unmeasured_Builder() {
    return std::make_unique<CGraphBuilder>(std::make_unique<CNodeFactory>(CNodeMeasure{}));
}

// A layouter that puts the nodes into one row, 100 units apart, and routes each edge straight between the
// box centres; `bounds` overrides the bounds when its width is set.
class CRowLayouter final : public com::ComObject<ILayouter, IRemoteVersion> {
public:
    // Static because the chart creates its layouters through the factories and a test never holds
    // the instance. A test that sets it has to set it back, or later layouts in the process use it
    // too.
    static inline CanvasRect bounds{0, 0, 0, 0};
    // Counts Layout calls of all instances and is not reset here, so a test should compare it with
    // the value it read beforehand.
    static inline int layouts = 0;

    HRESULT Layout(ILayoutResult** out, IGraphSource* graph, ILayoutSettings*) override;
    HRESULT get_Version(int*, int*, int*, bool*) override { return S_OK; }
    HRESULT get_Path(const char16_t**) override { return E_NOTIMPL; }
};

class CRowResult final : public com::ComObject<ILayoutResult> {
public:
    // Each place and route points at a record of the graph source, so the source has to outlive
    // the result.
    std::vector<CPositionRecord> places;
    std::vector<CRouteRecord> routes;
    // Owns the points that the routes refer to; changing an inner vector after its route is made
    // would leave that route with a stale pointer.
    std::vector<std::vector<CRoutePoint>> points;
    CanvasRect bounds{0, 0, 0, 0};

    // Hands out the vector's own storage, which stays valid only as long as this result lives.
    HRESULT get_Nodes(ULONG* count, const CPositionRecord** records) override {
        *count = static_cast<ULONG>(places.size());
        *records = places.data();
        return S_OK;
    }
    // Looks each asked node up by address in a linear search; a node that was not placed gives
    // null.
    HRESULT get_NodesOf(IPositionList** out, INodeList* nodes) override {
        return TavLayout::select_Places(out, this, nodes, [this](void* node) -> const CPositionRecord* {
            for (const CPositionRecord& place : places)
                if (place.node->node == node) return &place;
            return nullptr;
        });
    }
    HRESULT get_Edges(ULONG* count, const CRouteRecord** records) override {
        *count = static_cast<ULONG>(routes.size());
        *records = routes.data();
        return S_OK;
    }
    HRESULT get_EdgesOf(IRouteList** out, IEdgeList* edges) override {
        // An edge matches a route in either direction, so asking for b to a finds the route of a
        // to b. The first match wins.
        return TavLayout::select_Routes(
            out, this, edges, [this](const CEdgeRecord& edge) -> const CRouteRecord* {
                for (const CRouteRecord& route : routes)
                    if ((route.edge->from == edge.from && route.edge->to == edge.to) ||
                        (route.edge->from == edge.to && route.edge->to == edge.from))
                        return &route;
                return nullptr;
            });
    }
    HRESULT get_Bounds(CanvasRect* out) override {
        *out = bounds;
        return S_OK;
    }
};

inline HRESULT CRowLayouter::Layout(ILayoutResult** out, IGraphSource* graph, ILayoutSettings*) {
    ++layouts;
    ULONG count = 0;
    const CNodeRecord* nodes = nullptr;
    graph->get_Nodes(&count, &nodes);
    auto result = com::make_object<CRowResult>();
    LONG x = 0, height = 0;
    std::map<const void*, POINT> centres;
    for (ULONG i = 0; i < count; ++i) {
        // With boxes 300 and 200 wide the places are x = 0 and 400, and x ends at 700: the bounds
        // computed below include the gap after the last box. The tops all lie at 0, so the tallest
        // box gives the height.
        result->places.push_back(CPositionRecord{&nodes[i], x, 0});
        centres[nodes[i].node] = POINT{x + nodes[i].width / 2, nodes[i].height / 2};
        x += nodes[i].width + 100;
        height = std::max<LONG>(height, nodes[i].height);
    }
    const CEdgeRecord* edges = nullptr;
    graph->get_Edges(&count, &edges);
    // Sized before the loop, and each inner vector is filled before its route takes the address of
    // its two points.
    result->points.resize(count);
    for (ULONG i = 0; i < count; ++i) {
        const POINT a = centres[edges[i].from];
        const POINT b = centres[edges[i].to];
        result->points[i] = {{a.x, a.y}, {b.x, b.y}};
        result->routes.push_back(CRouteRecord{&edges[i], 2, result->points[i].data()});
    }
    // Only the width decides: an override with width 0 counts as unset, whatever its other values.
    result->bounds = bounds.width ? bounds : CanvasRect{0, 0, x, height};
    *out = result.Detach();
    return S_OK;
}

// The class has two interfaces, so the cast has to pick the one whose IUnknown is handed out; a
// direct conversion would be ambiguous. Detach passes the reference on to the caller.
inline HRESULT row_Exe(IUnknown** out, int) {
    *out = static_cast<ILayouter*>(com::make_object<CRowLayouter>().Detach());
    return S_OK;
}

inline HRESULT row_Dot(ILayouter** out) {
    *out = com::make_object<CRowLayouter>().Detach();
    return S_OK;
}

// Both factories give the row layouter, so a chart using them needs no Graphviz whichever it asks.
inline CLayouterFactories row_Layouters() {
    return CLayouterFactories{row_Exe, row_Dot};
}

}  // namespace TavGraph::fixture
