/*
 * Presents a filter collection as a list of the filters that answer IFilterInfo. InfoItems reads
 * the collection and is used by both get_Item and the enumerator, so the two pass over the same
 * filters. No results are stored: a lookup walks the collection again.
 */
#include "plugins/TavPlugins/FilterInfoList.h"

#include "TavCore/foundation/collections/CCollection.h"

namespace plugins {

namespace {

// Counts from 0 while the collection counts from 1, so get(0) reads item 1. get uses the
// collection unchecked; without one, count is 0 and callers that stay below it do not get there.
struct InfoItems {
    ComPtr<IFilterCollection> filters;
    LONG count() const {
        int count = 0;
        if (filters) filters->get_Count(&count);
        return count;
    }
    // S_FALSE passes over a filter without file information.
    HRESULT get(LONG index, void** out) const {
        ComPtr<IPluginFilter> filter;
        HRESULT hr = filters->get_Item(index + 1, &filter);
        if (FAILED(hr)) return hr;
        return SUCCEEDED(filter->QueryInterface(IID_IFilterInfo, out)) ? S_OK : S_FALSE;
    }
};

class CFilterInfoList final : public com::ComObject<IFilterInfoList> {
public:
    explicit CFilterInfoList(IFilterCollection* filters) : items_{filters} {}

    HRESULT get_Count(int* count) override {
        if (!count) return E_POINTER;
        *count = items_.count();
        return S_OK;
    }
    // Item n (from 1) of the filters that answer IFilterInfo; E_FAIL past them.
    HRESULT get_Item(int index, IFilterInfo** item) override {
        if (!item) return E_POINTER;
        *item = nullptr;
        if (index < 1) return E_FAIL;
        int seen = 0;
        // Failures are passed over like S_FALSE. With filters A, B and C, where A has no file
        // information, item 1 is B, item 2 is C and item 3 gives E_FAIL, though the count is 3.
        for (LONG i = 0; i < items_.count(); ++i) {
            IFilterInfo* info = nullptr;
            if (items_.get(i, reinterpret_cast<void**>(&info)) != S_OK) continue;
            // The reference from QueryInterface passes to the caller; those of earlier matches are
            // released below.
            if (++seen == index) {
                *item = info;
                return S_OK;
            }
            info->Release();
        }
        return E_FAIL;
    }
    HRESULT get_Enum(IEnumFilterInfo** out) override {
        return com::create_object<core::CEnumerator<IEnumFilterInfo, InfoItems>,
                                  com::FailureAs<E_INVALIDARG>>(out, static_cast<IFilterInfoList*>(this),
                                                                items_);
    }

private:
    InfoItems items_;
};

}  // namespace

HRESULT make_FilterInfoList(IFilterInfoList** out, IFilterCollection* filters) {
    return com::create_object<CFilterInfoList, com::FailureAs<E_INVALIDARG>>(out, filters);
}

}  // namespace plugins
