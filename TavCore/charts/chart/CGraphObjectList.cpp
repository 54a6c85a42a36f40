/*
 * Wraps a set of chart nodes in node objects once, at construction, and then serves that fixed set
 * as lists and by index. The list methods build a collection around NodeObjects, a small view with
 * a bare pointer to the list object; the identity passed beside it is the owner that keeps that
 * pointer good. The chart is referenced before the first node object is made and released after
 * the list has dropped its own.
 */
#include "TavCore/charts/chart/CGraphObjectList.h"

#include "TavCore/charts/chart/CGraphNodeObject.h"
#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "model/IObjectCollection.h"

namespace TavGraph {

namespace {

// The list object's node objects: asked for IGraphObject, or as they are stored.
template <bool Typed>
struct NodeObjects {
    const CGraphObjectList* list;
    LONG count() const { return static_cast<LONG>(list->items().size()); }
    HRESULT get(LONG index, void** out) const {
        // The index is not checked here, so it must lie in 0 to count() - 1.
        IGraphObject* item = list->items()[index].Get();
        if (!item) return E_FAIL;
        // QueryInterface adds the caller's reference itself; the stored pointer below needs its
        // own AddRef.
        if constexpr (Typed) return item->QueryInterface(IID_IGraphObject, out);
        *out = static_cast<IUnknown*>(item);
        item->AddRef();
        return S_OK;
    }
};

}  // namespace

CGraphObjectList::CGraphObjectList(CGraphTree& chart, const std::vector<CGraphNode*>& nodes) : chart_(chart) {
    chart_.AddRef();
    items_.reserve(nodes.size());
    for (CGraphNode* node : nodes) {
        ComPtr<IGraphObject> item;
        // A skipped node leaves no gap: if the second of three fails, the count is 2 and the third
        // node has index 1.
        if (SUCCEEDED(create_GraphObject(&item, node, chart_))) items_.push_back(std::move(item));
    }
}

CGraphObjectList::~CGraphObjectList() {
    // The node objects were made with the chart, and Release may end it, so they go first.
    items_.clear();
    chart_.Release();
}

HRESULT CGraphObjectList::get_GraphObjects(IUnknown*, IGraphObjectList** out) {
    return core::make_Collection(out, get_Unknown(), NodeObjects<true>{this});
}

HRESULT CGraphObjectList::get_Collection(IUnknown** out) {
    return core::make_Collection(reinterpret_cast<IObjectCollection**>(out), get_Unknown(),
                                 NodeObjects<false>{this});
}

HRESULT CGraphObjectList::get_Collection(IObjectList** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IObjectCollection> list;
    const HRESULT hr = core::make_Collection(list.GetAddressOf(), get_Unknown(), NodeObjects<false>{this});
    return FAILED(hr) ? hr : list->QueryInterface(IID_PPV_ARGS(out));
}

HRESULT CGraphObjectList::get_Count(LONG* count) {
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(items_.size());
    return S_OK;
}

HRESULT CGraphObjectList::get_Item(IUnknown** item, LONG index) {
    if (!item) return E_INVALIDARG;
    *item = nullptr;
    if (index < 0 || index >= static_cast<LONG>(items_.size()) || !items_[index]) return E_INVALIDARG;
    *item = items_[index].Get();
    (*item)->AddRef();
    return S_OK;
}

HRESULT create_GraphObjectList(IGraphObjectSet** out, const std::vector<CGraphNode*>& nodes,
                               CGraphTree& chart) {
    return com::create_object<CGraphObjectList, com::FailureAs<E_INVALIDARG>>(out, chart, nodes);
}

}  // namespace TavGraph
