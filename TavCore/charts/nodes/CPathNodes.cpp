/*
 * Serves path nodes by calling the supplied function for each record on demand instead of storing
 * them. The list hands the same function, owner and count to its enumerators, and each of those
 * keeps its own position.
 */
#include "TavCore/charts/nodes/CPathNodes.h"

namespace TavGraph {

CPathNodeList::CPathNodeList(IUnknown* owner, PathNodeAt nodeAt, std::size_t count)
    : owner_(owner), nodeAt_(std::move(nodeAt)), count_(count) {}

HRESULT CPathNodeList::get_Count(LONG* count) {
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(count_);
    return S_OK;
}

HRESULT CPathNodeList::get_Item(LONG index, IUnknown** item) {
    if (!item) return E_POINTER;
    *item = nullptr;
    // Index 0 must be refused before the subtraction below, which would wrap round to a huge
    // record number.
    if (index < 1 || static_cast<std::size_t>(index) > count_) return E_FAIL;
    *item = nodeAt_(static_cast<std::size_t>(index) - 1);
    if (*item) (*item)->AddRef();
    return S_OK;
}

HRESULT CPathNodeList::get_Enum(IUnknown** out) {
    if (!out) return E_POINTER;
    auto items = com::make_object<CEnumPathNodes>(owner_.Get(), nodeAt_, count_);
    *out = static_cast<IEnumPathNodes*>(items.Detach());
    return S_OK;
}

CEnumPathNodes::CEnumPathNodes(IUnknown* owner, PathNodeAt nodeAt, std::size_t count, std::size_t at)
    : owner_(owner), nodeAt_(std::move(nodeAt)), count_(count), at_(at) {}

HRESULT CEnumPathNodes::Next(ULONG count, IUnknown** items, ULONG* fetched) {
    if (!items && count) return E_POINTER;
    ULONG copied = 0;
    while (copied < count && at_ < count_) {
        items[copied] = nodeAt_(at_++);
        // The caller gets its own reference; a null node is still stored and counted.
        if (items[copied]) items[copied]->AddRef();
        ++copied;
    }
    if (fetched) *fetched = copied;
    return copied < count ? S_FALSE : S_OK;
}

HRESULT CEnumPathNodes::Skip(ULONG count) {
    const std::size_t left = count_ - at_;
    // Comparing with what is left avoids overflow in at_ + count. With 5 nodes at position 3,
    // Skip(2) succeeds and Skip(3) stops at 5 with S_FALSE.
    if (count > left) {
        at_ = count_;
        return S_FALSE;
    }
    at_ += count;
    return S_OK;
}

HRESULT CEnumPathNodes::Reset() {
    at_ = 0;
    return S_OK;
}

HRESULT CEnumPathNodes::Clone(IEnumObjects** out) {
    if (!out) return E_POINTER;
    // The copy starts at the current position and then advances independently.
    auto copy = com::make_object<CEnumPathNodes>(owner_.Get(), nodeAt_, count_, at_);
    *out = copy.Detach();
    return S_OK;
}

}  // namespace TavGraph
