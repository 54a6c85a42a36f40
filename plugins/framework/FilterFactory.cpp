/*
 * Builds the plug-in's filters from its creator table on first demand and gives each caller a
 * collection over them. The collection reads the factory's own vector through a pointer, so the
 * factory is passed along with it and has to outlive it.
 */
#include "plugins/framework/FilterFactory.h"

#include "TavCore/formats/plugins/FilterCollections.h"

namespace plugin {

namespace {

// The factory's own list, read at each call; items are asked for the filter face.
struct FactoryFilters {
    const std::vector<ComPtr<IUnknown>>* filters;
    LONG count() const { return static_cast<LONG>(filters->size()); }
    // The index goes into the vector unchecked and counts from zero, so it must be below count().
    HRESULT get(LONG index, void** out) const {
        return (*filters)[index]->QueryInterface(IID_IPluginFilter, out);
    }
};

}  // namespace

HRESULT CFilterFactory::populate_Filters() {
    // An empty list counts as not yet filled, so when no creator succeeded the table is run again
    // on the next call.
    if (!filters_.empty()) return S_OK;
    for (const FilterCreator* creator = creators_; creator && *creator; ++creator) {
        ComPtr<IUnknown> filter;
        if (SUCCEEDED((*creator)(filter.GetAddressOf())) && filter) filters_.push_back(filter);
    }
    return S_OK;
}

HRESULT CFilterFactory::get_Filters(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    HRESULT hr = populate_Filters();
    if (FAILED(hr)) return hr;
    IFilterCollection* collection = nullptr;
    hr = core::make_FilterCollection(&collection, static_cast<IFilterFactory*>(this),
                                     FactoryFilters{&filters_});
    *out = collection;
    return hr;
}

HRESULT create_FilterFactory(IFilterFactory** out, const FilterCreator* creators) {
    return com::create_object<CFilterFactory, com::FailureAs<E_INVALIDARG>>(out, creators);
}

}  // namespace plugin
