// A read-only IObjectList over the live elements of a container (the manager's categories, a pane's objects):
// it asks the container for its count and its items on every call and holds a reference to the container.
#pragma once

#include <functional>

#include "model/IObjectList.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace node {

class CObjectListView final : public com::ComObject<IObjectList> {
public:
    using Count = std::function<LONG()>;
    // The item at a 0-based index below the count, without a reference.
    using Item = std::function<IUnknown*(LONG index)>;

    CObjectListView(IUnknown* owner, Count count, Item item);

    HRESULT get_Count(LONG* count) override;
    // From 1; E_FAIL below 1 or above the count.
    HRESULT get_Item(LONG index, IUnknown** item) override;
    // An IEnumUnknown over the elements as they are now.
    HRESULT get_Enum(IUnknown** out) override;

private:
    com::ComPtr<IUnknown> owner_;
    Count count_;
    Item item_;
};

// The list with one reference, or null and E_OUTOFMEMORY.
HRESULT create_ObjectListView(IObjectList** out, IUnknown* owner, CObjectListView::Count count,
                              CObjectListView::Item item);

}  // namespace node
