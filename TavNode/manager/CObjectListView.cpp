/*
 * Shows a container as a list by calling two functions, one for the count and one for an item, so
 * changes in the container show at once. The owner reference must cover whatever those functions
 * read.
 */
#include "TavNode/manager/CObjectListView.h"

#include <vector>

#include "platform/com/enum.h"

namespace node {

CObjectListView::CObjectListView(IUnknown* owner, Count count, Item item)
    : owner_(owner), count_(std::move(count)), item_(std::move(item)) {}

HRESULT CObjectListView::get_Count(LONG* count) {
    if (!count) return E_POINTER;
    *count = count_();
    return S_OK;
}

HRESULT CObjectListView::get_Item(LONG index, IUnknown** item) {
    if (!item) return E_POINTER;
    *item = nullptr;
    // Callers count from 1 and the item function from 0: with three elements, index 3 asks for
    // item 2 and index 4 fails.
    if (index < 1 || index > count_()) return E_FAIL;
    *item = item_(index - 1);
    // The item function gives no reference, so the caller's is added here.
    if (*item) (*item)->AddRef();
    return S_OK;
}

HRESULT CObjectListView::get_Enum(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    std::vector<IUnknown*> items;
    for (LONG i = 0, n = count_(); i < n; ++i)
        items.push_back(item_(i));
    IEnumUnknown* enumerator = nullptr;
    const HRESULT hr = com::create_Enumerator<IEnumUnknown>(items, &enumerator);
    *out = enumerator;
    return hr;
}

HRESULT create_ObjectListView(IObjectList** out, IUnknown* owner, CObjectListView::Count count,
                              CObjectListView::Item item) {
    return com::create_object<CObjectListView>(out, owner, std::move(count), std::move(item));
}

}  // namespace node
