/*
 * Presents a filter collection as a file-dialog list without copying the filters.
 */
#include "TavCore/formats/plugins/FilterCollections.h"

namespace core {

int FilterInfoItems::count() const {
    int count = 0;
    return filters && SUCCEEDED(filters->get_Count(&count)) ? count : 0;
}

HRESULT FilterInfoItems::get(int index, void** out) const {
    ComPtr<IPluginFilter> filter;
    // The index counts from 0 here, but from 1 in the filter collection.
    HRESULT hr = filters->get_Item(index + 1, &filter);
    if (FAILED(hr)) return hr;
    // S_FALSE marks a filter without IFilterInfo, as opposed to a failed read.
    return SUCCEEDED(filter->QueryInterface(IID_IFilterInfo, out)) ? S_OK : S_FALSE;
}

HRESULT make_FilterInfoList(IFilterInfoList** out, IFilterCollection* filters) {
    return make_Collection(out, filters, FilterInfoItems{filters});
}

}  // namespace core
