// The factory a plug-in file hands out: it makes the plug-in's filters once, from its creator table, and
// hands out collections over them. Each plug-in exports one function over it:
//
//     const plugin::FilterCreator kCreators[] = {&create<CDottedNumbering>, ..., nullptr};
//     extern "C" TAV_EXPORT HRESULT CreateFilterFactoryW(IFilterFactory** out) {
//         return plugin::create_FilterFactory(out, kCreators);
//     }
#pragma once

#include <vector>

#include "model/IFilterFactory.h"
#include "model/IPluginManager.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace plugin {

// Makes one new filter with one reference for the caller.
using FilterCreator = HRESULT (*)(IUnknown** out);

// The creator of a filter class.
template <class Filter>
HRESULT create_Filter(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    IPluginFilter* made = nullptr;
    const HRESULT hr = com::create_object<Filter, com::FailureAs<E_OUTOFMEMORY>>(&made);
    *out = made;
    return hr;
}

class CFilterFactory final : public com::ComObject<IFilterFactory> {
public:
    // The table ends with a null entry; it stays the caller's (a static table).
    explicit CFilterFactory(const FilterCreator* creators) : creators_(creators) {}

    // A new collection over the filters, made on the first call; the collection holds the factory.
    HRESULT get_Filters(IUnknown** out) override;

    // Runs the creators unless filters exist: a failing creator is passed over, the others still run.
    HRESULT populate_Filters();

private:
    const FilterCreator* creators_;
    std::vector<ComPtr<IUnknown>> filters_;
};

// A new factory over the table; E_INVALIDARG for a null out and when none can be made.
HRESULT create_FilterFactory(IFilterFactory** out, const FilterCreator* creators);

}  // namespace plugin
