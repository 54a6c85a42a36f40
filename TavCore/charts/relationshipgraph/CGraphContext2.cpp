#include "TavCore/charts/relationshipgraph/CGraphContext2.h"

#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavLayout/RecordLists.h"
#include "TavLayout/TavLayout.h"
#include "model/IFamily.h"
#include "model/IItemCollection.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "platform/com/guard.h"
#include "streams/processes.h"

namespace TavGraph {

CLayouterFactories default_Layouters() {
    return CLayouterFactories{CreateExeLayouter, CreateDotLayouter};
}

int layouter_Kind(LONG mode) {
    switch (mode) {
        case 1:
            return 1;
        case 2:
            return 2;
        case 3:
            return 4;
        case 4:
            return 3;
        default:
            return 0;
    }
}

CGraphContext2::CGraphContext2(std::unique_ptr<CGraphBuilder> graph, CLayouterFactories factories)
    : graph_(std::move(graph)), factories_(factories) {}

CGraphContext2::~CGraphContext2() = default;

HRESULT CGraphContext2::get_Layouter(ILayouter** out, ILayoutSettings* settings) const {
    if (!out) return E_POINTER;
    *out = nullptr;
    LONG mode = 0;
    if (!settings || FAILED(settings->get_LayoutMode(&mode))) mode = 0;
    CLogMethod method(graphics_Logger(), "CGraphContext2::get_Layouter", __FILE__, __LINE__);
    com::ComPtr<IUnknown> object;
    HRESULT hr = factories_.exe ? factories_.exe(&object, layouter_Kind(mode)) : E_NOTIMPL;
    if (SUCCEEDED(hr) && !object) hr = E_POINTER;
    com::ComPtr<IRemoteVersion> version;
    if (SUCCEEDED(hr)) hr = object.As(&version);
    if (SUCCEEDED(hr)) hr = version->get_Version(nullptr, nullptr, nullptr, nullptr);
    if (SUCCEEDED(hr)) return object->QueryInterface(IID_PPV_ARGS(out));
    method.log_Failure(hr);
    return factories_.dot ? factories_.dot(out) : E_NOTIMPL;
}

void CGraphContext2::make_Records() {
    nodes_ = graph_->make_NodeRecords();
    edges_ = graph_->make_EdgeRecords();
    measured_ = true;
}

HRESULT CGraphContext2::init(ILayoutSettings* settings) {
    CLogMethod method(graphics_Logger(), "CGraphContext2::init", __FILE__, __LINE__);
    com::ComPtr<ILayouter> layouter;
    HRESULT hr = get_Layouter(&layouter, settings);
    if (SUCCEEDED(hr) && !layouter) hr = E_POINTER;
    if (FAILED(hr)) return method.log_Failure(hr);
    if (!measured_) {
        hr = com::guard([&] {
            make_Records();
            return S_OK;
        });
        if (FAILED(hr)) return method.log_Failure(hr);
    }
    result_ = nullptr;
    return layouter->Layout(&result_, this, settings);
}

HRESULT CGraphContext2::get_Nodes(ULONG* count, const CNodeRecord** nodes) {
    if (!count || !nodes) return E_POINTER;
    *count = static_cast<ULONG>(nodes_.size());
    *nodes = nodes_.data();
    return S_OK;
}

HRESULT CGraphContext2::get_Edges(ULONG* count, const CEdgeRecord** edges) {
    if (!count || !edges) return E_POINTER;
    *count = static_cast<ULONG>(edges_.size());
    *edges = edges_.data();
    return S_OK;
}

CanvasRect CGraphContext2::get_Bounds() const {
    CanvasRect bounds{0, 0, 0, 0};
    if (result_) com::check(result_->get_Bounds(&bounds));
    return bounds;
}

HRESULT CGraphContext2::get_Positions(ULONG* count, const CPositionRecord** records) const {
    if (!count || !records) return E_POINTER;
    *count = 0;
    *records = nullptr;
    return result_ ? result_->get_Nodes(count, records) : S_OK;
}

HRESULT CGraphContext2::get_Routes(ULONG* count, const CRouteRecord** records) const {
    if (!count || !records) return E_POINTER;
    *count = 0;
    *records = nullptr;
    return result_ ? result_->get_Edges(count, records) : S_OK;
}

HRESULT CGraphContext2::get_Nodes(IPositionList** out) const {
    if (!out) return E_POINTER;
    *out = nullptr;
    CLogMethod method(graphics_Logger(), "CGraphContext2::get_Nodes", __FILE__, __LINE__);
    ULONG count = 0;
    const CPositionRecord* records = nullptr;
    HRESULT hr = result_ ? result_->get_Nodes(&count, &records) : E_FAIL;
    if (SUCCEEDED(hr))
        hr = TavLayout::make_RecordList<IPositionList, IPositionEnum>(
            out, result_.Get(), TavLayout::RecordRange<CPositionRecord>{records, static_cast<LONG>(count)});
    return FAILED(hr) ? method.log_Failure(hr) : hr;
}

HRESULT CGraphContext2::get_NodesOf(IPositionList** out, INodeList* nodes) const {
    if (!out) return E_POINTER;
    *out = nullptr;
    return result_ ? result_->get_NodesOf(out, nodes) : E_FAIL;
}

HRESULT CGraphContext2::get_EdgesOf(IRouteList** out, IEdgeList* edges) const {
    if (!out) return E_POINTER;
    *out = nullptr;
    return result_ ? result_->get_EdgesOf(out, edges) : E_FAIL;
}

namespace {

// A collection of the objects, each held, asked for the item interface.
template <class Item, class Collection, class Object>
HRESULT held_Collection(Collection** out, const std::vector<Object*>& objects) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return com::guard([&] {
        std::vector<com::ComPtr<IUnknown>> items(objects.begin(), objects.end());
        auto holder = com::make_object<core::CVectorHolder<com::ComPtr<IUnknown>>>(std::move(items));
        return core::make_Collection(out, holder.Get(), core::HeldItems<Item>{holder.Get()});
    });
}

}  // namespace

HRESULT CGraphContext2::get_Persons(IObjectCollection** out) const {
    return held_Collection<IPerson>(out, graph_->persons());
}

HRESULT CGraphContext2::get_Families(IItemCollection** out) const {
    return held_Collection<IFamily>(out, graph_->families());
}

HRESULT CGraphContext2::find_Person(LONG id, IPerson** out) const {
    if (!out) return E_POINTER;
    *out = nullptr;
    for (IPerson* person : graph_->persons()) {
        LONG each = 0;
        if (SUCCEEDED(person->get_Id(&each)) && each == id) {
            person->AddRef();
            *out = person;
            return S_OK;
        }
    }
    return E_FAIL;
}

}  // namespace TavGraph
