#include "TavCore/charts/paths/PathLists.h"

#include "TavCore/charts/relationshipgraph/CGraph2Node.h"
#include "TavLayout/RecordLists.h"
#include "platform/com/guard.h"

namespace TavGraph {

using TavLayout::CObjectListFace;
using TavLayout::RecordRange;

namespace {

using NodeListBase = CObjectListFace<IPathNodeList, IPathNodeEnum, CGraph2Node*>;
using EdgeListBase = CObjectListFace<IEdgeList, IEdgeEnum, CEdgeRecord>;

// As IObjectList, a node hands out its person or family.
class CPathNodeList final : public NodeListBase {
public:
    using NodeListBase::get_Enum;
    using NodeListBase::get_Item;
    using NodeListBase::NodeListBase;

    HRESULT get_Item(LONG index, IUnknown** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        CGraph2Node* node = nullptr;
        const HRESULT hr = get_Item(index, &node);
        if (FAILED(hr)) return hr;
        if (!node->object()) return E_FAIL;
        *out = node->object();
        (*out)->AddRef();
        return S_OK;
    }
    HRESULT get_Enum(IUnknown** out) override { return get_Enum(reinterpret_cast<IPathNodeEnum**>(out)); }
};

// As IObjectList only the count: an edge is a record, not an object.
class CPathEdgeList final : public EdgeListBase {
public:
    using EdgeListBase::EdgeListBase;
    using EdgeListBase::get_Enum;
    using EdgeListBase::get_Item;

    HRESULT get_Item(LONG, IUnknown** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT get_Enum(IUnknown** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
};

// The nodes of one path; the lists over them hold it, and it holds what keeps the nodes alive.
class CPathHolder final : public com::ComObject<IPath> {
public:
    CPathHolder(IUnknown* owner, std::vector<CGraph2Node*> nodes) : owner_(owner), nodes_(std::move(nodes)) {}
    HRESULT get_Nodes(IPathNodeList** out) override { return make_PathNodeList(out, get_Unknown(), nodes_); }

private:
    com::ComPtr<IUnknown> owner_;
    std::vector<CGraph2Node*> nodes_;
};

// The edge records of a node list; the edge lists over them hold it.
class CPathEdges final : public com::ComObject<IUnknown> {
public:
    explicit CPathEdges(IPathNodeList* nodes) : nodes_(nodes) {
        const std::vector<CGraph2Node*> path = nodes_Of(nodes);
        for (std::size_t i = 0; i + 1 < path.size(); ++i)
            edges_.push_back(CEdgeRecord{path[i], path[i + 1]});
    }
    RecordRange<CEdgeRecord> edges() const {
        return RecordRange<CEdgeRecord>{edges_.data(), static_cast<LONG>(edges_.size())};
    }

private:
    com::ComPtr<IPathNodeList> nodes_;
    std::vector<CEdgeRecord> edges_;
};

}  // namespace

HRESULT make_PathNodeList(IPathNodeList** out, IUnknown* owner, const std::vector<CGraph2Node*>& nodes) {
    return com::create_object<CPathNodeList>(
        out, owner, RecordRange<CGraph2Node*>{nodes.data(), static_cast<LONG>(nodes.size())});
}

HRESULT make_Path(IPath** out, IUnknown* owner, std::vector<CGraph2Node*> nodes) {
    return com::create_object<CPathHolder>(out, owner, std::move(nodes));
}

HRESULT make_PathEdges(IEdgeList** out, IPathNodeList* nodes) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!nodes) return E_INVALIDARG;
    return com::guard([&] {
        auto edges = com::make_object<CPathEdges>(nodes);
        return com::create_object<CPathEdgeList>(out, edges.Get(), edges->edges());
    });
}

std::vector<CGraph2Node*> nodes_Of(IPathNodeList* nodes) {
    std::vector<CGraph2Node*> result;
    LONG count = 0;
    if (!nodes || FAILED(nodes->get_Count(&count))) return result;
    result.reserve(static_cast<std::size_t>(count));
    for (LONG i = 1; i <= count; ++i) {
        CGraph2Node* node = nullptr;
        if (SUCCEEDED(nodes->get_Item(i, &node))) result.push_back(node);
    }
    return result;
}

}  // namespace TavGraph
