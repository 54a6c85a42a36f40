// The graph of the second chart: one node per person, per family and per plain person at whom the graph
// stops, in order of creation, and the directed edges between them. The node factory makes the nodes and
// measures them into the node records that the layouter reads.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "TavCore/charts/relationshipgraph/CGraph2Node.h"
#include "TavLayout/LayoutInterfaces.h"

namespace TavGraph {

class CNodeFactory {
public:
    // Null measuring parts make nodes that keep a size of 0 × 0.
    explicit CNodeFactory(const CNodeMeasure& measure);

    std::unique_ptr<CGraph2Node> new_FamilyNode(IFamily* family) const;
    std::unique_ptr<CGraph2Node> new_PersonNode(IPerson* person) const;
    std::unique_ptr<CGraph2Node> new_StubNode(IPerson* person) const;
    // Places the node and writes the size of its outer rectangle into the record.
    void measure_Node(CNodeRecord& record, CGraph2Node& node) const;

private:
    CNodeMeasure measure_;
};

class CGraphBuilder {
public:
    explicit CGraphBuilder(std::unique_ptr<CNodeFactory> factory);
    ~CGraphBuilder();
    CGraphBuilder(const CGraphBuilder&) = delete;
    CGraphBuilder& operator=(const CGraphBuilder&) = delete;

    // The object's node, made when there is none. A stub asked for a person with a node gets that node, and
    // a person asked for a person with a stub gets the stub.
    CGraph2Node* add_PersonNode(IPerson* person);
    CGraph2Node* add_FamilyNode(IFamily* family);
    CGraph2Node* add_StubNode(IPerson* person);
    CGraph2Node* find_PersonNode(IPerson* person) const;
    CGraph2Node* find_FamilyNode(IFamily* family) const;
    // Any object: its person or family node, else null.
    CGraph2Node* find_Node(IUnknown* object) const;
    // Room for about this many persons and families, so that a large graph grows its maps once.
    void reserve(std::size_t persons, std::size_t families);
    // Duplicates are kept.
    void add_Edge(CGraph2Node* from, CGraph2Node* to);

    // One measured record per node in order of creation.
    std::vector<CNodeRecord> make_NodeRecords() const;
    std::vector<CEdgeRecord> make_EdgeRecords() const;

    const std::vector<IPerson*>& persons() const { return persons_; }
    const std::vector<IPerson*>& stubs() const { return stubs_; }
    const std::vector<IFamily*>& families() const { return families_; }
    const std::vector<std::unique_ptr<CGraph2Node>>& nodes() const { return nodes_; }
    const std::vector<CEdgeRecord>& edges() const { return edges_; }

private:
    CGraph2Node* keep(std::unique_ptr<CGraph2Node> node);

    std::unique_ptr<CNodeFactory> factory_;
    std::unordered_map<IPerson*, CGraph2Node*> personMap_;
    std::unordered_map<IFamily*, CGraph2Node*> familyMap_;
    std::vector<IPerson*> persons_;
    std::vector<IPerson*> stubs_;
    // The families in order of creation (the family map's order for its clients).
    std::vector<IFamily*> families_;
    std::vector<std::unique_ptr<CGraph2Node>> nodes_;
    std::vector<CEdgeRecord> edges_;
};

}  // namespace TavGraph
