#include "TavCore/charts/relationshipgraph/CGraphBuilder.h"

#include "model/IFamily.h"
#include "model/IPerson.h"

namespace TavGraph {

CNodeFactory::CNodeFactory(const CNodeMeasure& measure) : measure_(measure) {}

std::unique_ptr<CGraph2Node> CNodeFactory::new_FamilyNode(IFamily* family) const {
    return std::make_unique<CGraph2Node>(CGraph2Node::Kind::family, family);
}

std::unique_ptr<CGraph2Node> CNodeFactory::new_PersonNode(IPerson* person) const {
    return std::make_unique<CGraph2Node>(CGraph2Node::Kind::person, person);
}

std::unique_ptr<CGraph2Node> CNodeFactory::new_StubNode(IPerson* person) const {
    return std::make_unique<CGraph2Node>(CGraph2Node::Kind::stub, person);
}

void CNodeFactory::measure_Node(CNodeRecord& record, CGraph2Node& node) const {
    if (!measure_.config || !measure_.text) return;
    node.place(measure_);
    record.width = node.outer_Rect().width;
    record.height = node.outer_Rect().height;
}

CGraphBuilder::CGraphBuilder(std::unique_ptr<CNodeFactory> factory) : factory_(std::move(factory)) {}

CGraphBuilder::~CGraphBuilder() = default;

void CGraphBuilder::reserve(std::size_t persons, std::size_t families) {
    personMap_.reserve(persons);
    familyMap_.reserve(families);
    persons_.reserve(persons);
    families_.reserve(families);
    nodes_.reserve(persons + families);
    // Each family links its partners and children: about one edge per node.
    edges_.reserve(persons + families);
}

CGraph2Node* CGraphBuilder::keep(std::unique_ptr<CGraph2Node> node) {
    nodes_.push_back(std::move(node));
    return nodes_.back().get();
}

CGraph2Node* CGraphBuilder::add_PersonNode(IPerson* person) {
    auto [at, added] = personMap_.try_emplace(person, nullptr);
    if (!added) return at->second;
    at->second = keep(factory_->new_PersonNode(person));
    persons_.push_back(person);
    return at->second;
}

CGraph2Node* CGraphBuilder::add_FamilyNode(IFamily* family) {
    auto [at, added] = familyMap_.try_emplace(family, nullptr);
    if (!added) return at->second;
    at->second = keep(factory_->new_FamilyNode(family));
    families_.push_back(family);
    return at->second;
}

CGraph2Node* CGraphBuilder::add_StubNode(IPerson* person) {
    auto [at, added] = personMap_.try_emplace(person, nullptr);
    if (!added) return at->second;
    at->second = keep(factory_->new_StubNode(person));
    stubs_.push_back(person);
    return at->second;
}

CGraph2Node* CGraphBuilder::find_PersonNode(IPerson* person) const {
    const auto at = personMap_.find(person);
    return at == personMap_.end() ? nullptr : at->second;
}

CGraph2Node* CGraphBuilder::find_FamilyNode(IFamily* family) const {
    const auto at = familyMap_.find(family);
    return at == familyMap_.end() ? nullptr : at->second;
}

CGraph2Node* CGraphBuilder::find_Node(IUnknown* object) const {
    if (!object) return nullptr;
    com::ComPtr<IPerson> person;
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&person))) && person)
        return find_PersonNode(person.Get());
    com::ComPtr<IFamily> family;
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&family))) && family)
        return find_FamilyNode(family.Get());
    return nullptr;
}

void CGraphBuilder::add_Edge(CGraph2Node* from, CGraph2Node* to) {
    edges_.push_back(CEdgeRecord{from, to});
}

std::vector<CNodeRecord> CGraphBuilder::make_NodeRecords() const {
    std::vector<CNodeRecord> records;
    records.reserve(nodes_.size());
    for (const auto& node : nodes_) {
        records.push_back(CNodeRecord{node.get(), 0, 0});
        factory_->measure_Node(records.back(), *node);
    }
    return records;
}

std::vector<CEdgeRecord> CGraphBuilder::make_EdgeRecords() const {
    return edges_;
}

}  // namespace TavGraph
