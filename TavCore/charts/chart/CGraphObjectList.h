// A set of a chart's boxes as node objects, for get_Objects and get_ObjectsOf: a typed list of IGraphObject
// (from 1), a generic object list, and an indexed view (from 0). The lists and their enumerators hold the
// list object, and the list object holds the chart.
#pragma once

#include <vector>

#include "model/ICollectionSource.h"
#include "model/IGraphObjectList.h"
#include "model/IObjectSnapshot.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace TavGraph {

class CGraphTree;
struct CGraphNode;

class CGraphObjectList final : public com::ComObject<IGraphObjectSet, ICollectionSource, IObjectSnapshot> {
public:
    // A node for which no object can be made is left out.
    CGraphObjectList(CGraphTree& chart, const std::vector<CGraphNode*>& nodes);
    ~CGraphObjectList() override;

    const std::vector<ComPtr<IGraphObject>>& items() const { return items_; }

    // IGraphObjectSet; the lists hold this object, whatever the owner.
    HRESULT get_GraphObjects(IUnknown* owner, IGraphObjectList** out) override;
    // ICollectionSource: a generic list (IObjectCollection) with the objects as they are stored.
    HRESULT get_Collection(IUnknown** out) override;
    // IObjectSnapshot: the same list; the objects by index from 0, E_INVALIDARG and null outside the range.
    HRESULT get_Collection(IObjectList** out) override;
    HRESULT get_Count(LONG* count) override;
    HRESULT get_Item(IUnknown** item, LONG index) override;

private:
    CGraphTree& chart_;
    std::vector<ComPtr<IGraphObject>> items_;
};

HRESULT create_GraphObjectList(IGraphObjectSet** out, const std::vector<CGraphNode*>& nodes,
                               CGraphTree& chart);

}  // namespace TavGraph
