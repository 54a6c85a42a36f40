/*
 * Keeps an ordered vector of counted source pointers and answers lookups, collections and copies
 * from it. get_Objects goes through get_Sources, which builds a new collection for each call, so a
 * caller's collection does not follow later additions. Lookup by number is a linear walk that asks
 * each source for its id.
 */
#include "TavCore/search/CSourceMatchList.h"

#include <new>

#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "model/IEnumSources.h"
#include "model/IObjectList.h"
#include "model/ISource.h"
#include "model/ISourceCollection.h"

CSourceMatchList::CSourceMatchList(std::vector<com::ComPtr<ISource>> sources)
    : sources_(std::move(sources)) {}

CSourceMatchList::~CSourceMatchList() = default;

HRESULT CSourceMatchList::get_Objects(IObjectList** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IUnknown> sources;
    HRESULT hr = get_Sources(&sources);
    return FAILED(hr) ? hr : sources->QueryInterface(IID_PPV_ARGS(out));
}

HRESULT CSourceMatchList::add_Source(ISource* source) {
    if (!source) return E_INVALIDARG;
    return core::guard_Logged([&] {
        sources_.emplace_back(source);
        return S_OK;
    });
}

HRESULT CSourceMatchList::remove_Source(LONG) {
    return E_NOTIMPL;
}

HRESULT CSourceMatchList::get_Source(LONG number, ISource** out) {
    if (!out) return E_FAIL;
    *out = nullptr;
    for (const auto& source : sources_) {
        LONG id = 0;
        // A source that cannot tell its id is passed over, so one failing source does not end the
        // lookup.
        if (SUCCEEDED(source->get_Id(&id)) && id == number) {
            source->AddRef();
            *out = source.Get();
            return S_OK;
        }
    }
    return E_FAIL;
}

HRESULT CSourceMatchList::get_Sources(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return core::guard_Logged([&] {
        // The items are copied, each with its own reference, so the collection can outlive this
        // list.
        std::vector<ComPtr<IUnknown>> items(sources_.begin(), sources_.end());
        auto holder = com::make_object<core::CVectorHolder<ComPtr<IUnknown>>>(std::move(items));
        ISourceCollection* collection = nullptr;
        HRESULT hr = core::make_Collection(&collection, holder.Get(), core::HeldItems<ISource>{holder.Get()});
        *out = collection;
        return hr;
    });
}

// The answer is an HRESULT, not a truth value: S_OK, which is 0, means empty, and E_FAIL means
// there is at least one source.
HRESULT CSourceMatchList::is_Empty() {
    return sources_.empty() ? S_OK : E_FAIL;
}

HRESULT CSourceMatchList::clone_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return core::guard_Logged(
        [&] { return com::make_object<CSourceMatchList>(sources_)->QueryInterface(iid, out); });
}

HRESULT CSourceMatchList::new_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return core::guard_Logged([&] {
        return com::make_object<CSourceMatchList>(std::vector<ComPtr<ISource>>())->QueryInterface(iid, out);
    });
}
