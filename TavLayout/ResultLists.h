// The answers of a layout result to a chart's lists of nodes and edges: the places or routes found for
// them, in the order asked, as lists that hold the result.
#pragma once

#include <vector>

#include "TavLayout/LayoutLists.h"
#include "TavLayout/RecordLists.h"

namespace TavLayout {

// find(node) gives the node's place or null (left out).
template <class Find>
HRESULT select_Places(IPositionList** out, IUnknown* result, INodeList* nodes, Find find) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!nodes) return E_INVALIDARG;
    std::vector<const CPositionRecord*> places;
    for (void* node : items_Of<void*>(nodes))
        if (const CPositionRecord* place = find(node)) places.push_back(place);
    return make_StoredList<IPositionList, IPositionEnum>(out, result, std::move(places));
}

// find(edge) gives the edge's route or null (left out).
template <class Find>
HRESULT select_Routes(IRouteList** out, IUnknown* result, IEdgeList* edges, Find find) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!edges) return E_INVALIDARG;
    std::vector<const CRouteRecord*> routes;
    for (const CEdgeRecord* edge : items_Of<const CEdgeRecord*>(edges))
        if (const CRouteRecord* route = edge ? find(*edge) : nullptr) routes.push_back(route);
    return make_StoredList<IRouteList, IRouteEnum>(out, result, std::move(routes));
}

}  // namespace TavLayout
