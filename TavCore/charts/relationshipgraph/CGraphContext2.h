// Connects the second chart's graph with the layout library: the graph as flat node and edge records offered
// through IGraphSource, the layouter chosen for the layout mode, the result kept, and the chart's questions
// about places, routes and bounds answered from it. The context owns the graph and with it the nodes.
#pragma once

#include <memory>
#include <vector>

#include "TavCore/charts/relationshipgraph/CGraphBuilder.h"
#include "TavLayout/LayoutInterfaces.h"
#include "TavLayout/LayoutLists.h"
#include "platform/com/ComPtr.h"
#include "platform/com/StaticObject.h"

struct IItemCollection;
struct IObjectCollection;

namespace TavGraph {

// Where layouters come from; tests hand in their own.
struct CLayouterFactories {
    HRESULT (*exe)(IUnknown** out, int kind);
    HRESULT (*dot)(ILayouter** out);
};
CLayouterFactories default_Layouters();

// The program kind for a layout mode: 0 1 2 4 3 for modes 0 to 4, 0 for any other.
int layouter_Kind(LONG mode);

class CGraphContext2 final : public com::StaticObject<com::ComObject<IGraphSource>> {
public:
    explicit CGraphContext2(std::unique_ptr<CGraphBuilder> graph,
                            CLayouterFactories factories = default_Layouters());
    ~CGraphContext2() override;

    // Measures every node into the node records and copies the edges; failures are thrown.
    void make_Records();
    // Chooses a layouter and lays the graph out with it (measuring first when that has not been done).
    HRESULT init(ILayoutSettings* settings);
    // The program layouter of the mode when it knows its version, else the DOT layouter.
    HRESULT get_Layouter(ILayouter** out, ILayoutSettings* settings) const;

    // IGraphSource: the records as they stand, owned by the context.
    HRESULT get_Nodes(ULONG* count, const CNodeRecord** nodes) override;
    HRESULT get_Edges(ULONG* count, const CEdgeRecord** edges) override;

    bool is_Laid() const { return result_ != nullptr; }
    ILayoutResult* result() const { return result_.Get(); }
    // Throws the result's failure; an empty rectangle before a layout.
    CanvasRect get_Bounds() const;
    HRESULT get_Positions(ULONG* count, const CPositionRecord** records) const;
    HRESULT get_Routes(ULONG* count, const CRouteRecord** records) const;
    // The places of the layout as a list that holds the result; logged failure without one.
    HRESULT get_Nodes(IPositionList** out) const;
    // The places and routes of the nodes and edges given (the result's answers); E_FAIL before a layout.
    HRESULT get_NodesOf(IPositionList** out, INodeList* nodes) const;
    HRESULT get_EdgesOf(IRouteList** out, IEdgeList* edges) const;

    // The graph's persons and families as they stand, each collection holding its items.
    HRESULT get_Persons(IObjectCollection** out) const;
    HRESULT get_Families(IItemCollection** out) const;

    // The person of the graph with the identifier, with a reference; null and E_FAIL for none.
    HRESULT find_Person(LONG id, IPerson** out) const;
    CGraphBuilder& graph() const { return *graph_; }

private:
    std::unique_ptr<CGraphBuilder> graph_;
    CLayouterFactories factories_;
    std::vector<CNodeRecord> nodes_;
    std::vector<CEdgeRecord> edges_;
    bool measured_ = false;
    com::ComPtr<ILayoutResult> result_;
};

}  // namespace TavGraph
