/*
 * Serves a fixed vector of filter items through COM; get_Item copies the smart pointer and
 * detaches the copy, which gives the caller a reference of its own.
 */
#include "Pixelon/filters/FilterInfoList.h"

#include "platform/com/enum.h"
#include "streams/streams.h"

namespace pixelon {

HRESULT CFilterInfoList::get_Count(int* count) {
    if (!count) return E_POINTER;
    *count = static_cast<int>(items_.size());
    return S_OK;
}

HRESULT CFilterInfoList::get_Item(int index, IFilterInfo** item) {
    if (!item) return E_POINTER;
    *item = nullptr;
    // With three items, index 1 reads items_[0] and index 3 reads items_[2], while 0 and 4 fail
    // and leave the result null.
    if (index < 1 || index > static_cast<int>(items_.size())) return E_FAIL;
    *item = ComPtr<IFilterInfo>(items_[static_cast<std::size_t>(index) - 1]).Detach();
    return S_OK;
}

HRESULT CFilterInfoList::get_Enum(IEnumFilterInfo** out) {
    std::vector<IFilterInfo*> items;
    items.reserve(items_.size());
    for (const auto& item : items_)
        items.push_back(item.Get());
    return com::create_Enumerator(items, out);
}

void* CFilterInfoList::query_Face(REFIID iid) {
    return iid == IID_IObjectList ? static_cast<IFilterInfoList*>(this) : nullptr;
}

HRESULT create_FilterInfoList(IFilterInfoList** out, std::vector<ComPtr<IFilterInfo>> items) {
    return com::create_object<CFilterInfoList>(out, std::move(items));
}

}  // namespace pixelon
