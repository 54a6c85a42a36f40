/*
 * Keeps a set of object pointers and serves it as a collection that reads the set in place.
 * new_ItemSetObject creates the object empty and swaps the caller's items in only after creation
 * succeeded.
 */
#include "TavCore/people/sets/CItemSet.h"

#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "model/IEnumItems.h"
#include "model/IItemCollection.h"
#include "platform/invariant.h"

namespace {

struct ItemDelivery {
    // The reference added here belongs to the receiver; the set stores bare pointers and holds
    // none itself.
    static HRESULT deliver(IUnknown* item, void** out) {
        *out = item;
        if (item) item->AddRef();
        return item ? S_OK : E_FAIL;
    }
};

}  // namespace

HRESULT CItemSet::get_Families(IItemCollection** out) {
    return core::make_Collection(out, get_Unknown(),
                                 core::NodeItems<std::set<IUnknown*>, ItemDelivery>{&items_});
}

HRESULT new_ItemSetObject(IItemSet** out, std::set<IUnknown*>* items) {
    HRESULT hr = com::create_object<CItemSet, com::FailureAs<E_INVALIDARG>>(out, std::set<IUnknown*>());
    if (SUCCEEDED(hr) && items) tav::down_cast<CItemSet*>(*out)->take(*items);
    return hr;
}
