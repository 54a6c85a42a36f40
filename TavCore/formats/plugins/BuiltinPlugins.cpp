/*
 * Keeps a list of filter objects and answers lookups from it. Registering and unregistering change
 * the list by object identity, a search goes through it in order of registration, and a listing
 * works on a copy. Applying a filter has nothing to run and fails.
 */
#include "TavCore/formats/plugins/BuiltinPlugins.h"

#include <algorithm>
#include <cstring>

#include "TavCore/formats/plugins/FilterCollections.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "model/IClassInfo.h"

namespace core {

namespace {

// COM promises one IUnknown pointer per object, while pointers to its other interfaces may differ,
// so both sides are asked for IUnknown before comparing. Neither argument may be null.
bool same_Object(IUnknown* a, IUnknown* b) {
    ComPtr<IUnknown> first, second;
    a->QueryInterface(IID_PPV_ARGS(&first));
    b->QueryInterface(IID_PPV_ARGS(&second));
    return first.Get() == second.Get();
}

}  // namespace

HRESULT CBuiltinPlugins::find_Plugin(IPluginFilter** out, const GUID* classId, HWND) {
    if (!out) return E_INVALIDARG;
    if (!classId || *classId == CLSID_SelectPlugin) return E_FAIL;
    for (const ComPtr<IUnknown>& filter : filters_) {
        ComPtr<IClassInfo> info;
        // A filter that gives no class information cannot be found by class; it still appears in
        // get_Plugins.
        if (FAILED(filter.As(&info)) || !info) continue;
        const GUID* id = info->get_ClassId();
        if (id && std::memcmp(id, classId, sizeof(GUID)) == 0)
            return filter->QueryInterface(IID_PPV_ARGS(out));
    }
    return E_FAIL;
}

HRESULT CBuiltinPlugins::get_Plugins(IFilterCollection** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // The collection holds the snapshot as its owner, which keeps the items alive after this
    // pointer goes.
    auto snapshot = com::make_object<CVectorHolder<ComPtr<IUnknown>>>(filters_);
    return make_FilterCollection(out, snapshot.Get(), HeldItems<IPluginFilter>{snapshot.Get()});
}

HRESULT CBuiltinPlugins::apply_Plugin(IUnknown*, IUnknown*, IUnknown*, HWND) {
    // The user always chooses first, and there is no dialog to choose in.
    return E_FAIL;
}

void CBuiltinPlugins::register_Filter(IUnknown* filter) {
    if (!filter) return;
    auto listed = [&](const ComPtr<IUnknown>& entry) { return same_Object(entry.Get(), filter); };
    if (std::none_of(filters_.begin(), filters_.end(), listed)) filters_.emplace_back(filter);
}

void CBuiltinPlugins::unregister_Filter(IUnknown* filter) {
    if (!filter) return;
    std::erase_if(filters_, [&](const ComPtr<IUnknown>& entry) { return same_Object(entry.Get(), filter); });
}

CBuiltinPlugins& builtin_Plugins() {
    // Kept for the life of the process, as the module keeps the plug-in library's manager.
    static const ComPtr<CBuiltinPlugins> plugins = com::make_object<CBuiltinPlugins>();
    return *plugins.Get();
}

}  // namespace core
