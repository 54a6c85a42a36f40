/*
 * Wraps a source object and a getter function into an object that hands out the source's
 * collection, either fetched through the getter at each call or copied into a snapshot.
 * make_Source builds both kinds, standalone or aggregated into an outer object, and set_Source
 * must run before the object is of use. The snapshot fills its vector in refresh and serves later
 * reads from there, directly or through a collection made over that vector. Events go out through
 * the connection points of the holder's sinks.
 */
#include "TavCore/foundation/collections/CCollectionSource.h"

#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "model/IObjectCollection.h"
#include "model/IPersonManager.h"
#include "platform/com/EnumCursor.h"
#include "platform/com/ListenerRelays.h"

namespace {

// The snapshot's items, read at each call.
struct KeptItems {
    const std::vector<ComPtr<IUnknown>>* items;
    LONG count() const { return static_cast<LONG>(items->size()); }
    HRESULT get(LONG index, void** out) const {
        IUnknown* item = (*items)[static_cast<size_t>(index)].Get();
        *out = item;
        // An entry can be null where refresh could not read an item; it still counts, but fetching
        // it fails.
        if (!item) return E_FAIL;
        item->AddRef();
        return S_OK;
    }
};

// The persons of a person manager: the slot asked by its interface, not by position in any table.
HRESULT get_Persons(IUnknown* source, IUnknown** out) {
    ComPtr<IPersonManager> manager;
    HRESULT hr = source->QueryInterface(IID_PPV_ARGS(&manager));
    if (FAILED(hr)) return hr;
    return manager->get_Persons(reinterpret_cast<IObjectCollection**>(out));
}

// Calls the sinks of one event interface of the holder's container.
template <class Events>
HRESULT fire_Sinks(const CInConnections& sinks, IUnknown* argument) {
    // Stays null when the sinks have no inner object or it offers no connection points; the relay
    // is called all the same and its answer is the result.
    ComPtr<IConnectionPointContainer> container;
    if (IUnknown* inner = sinks.GetUnknown()) inner->QueryInterface(IID_PPV_ARGS(&container));
    return com::relay_Event(container.Get(), &Events::fire, argument);
}

template <class T>
HRESULT make_Source(IUnknown** out, IUnknown* source, CollectionGetter getter, IUnknown* outer) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Memory running out is logged once and answers E_OUTOFMEMORY.
    return core::guard_Logged([&] {
        if (outer) {
            // COM aggregation: the creator has to receive the inner unknown, whose reference count
            // is the object's own. The ICollectionSource face passes its references on to outer
            // and serves here just to reach the T behind it.
            ComPtr<IUnknown> inner = com::make_aggregated<T>(outer);
            ComPtr<ICollectionSource> face;
            HRESULT hr = inner->QueryInterface(IID_PPV_ARGS(&face));
            if (FAILED(hr)) return hr;
            static_cast<T*>(face.Get())->set_Source(source, getter);
            // The face's reference belongs to the outer object: give it back before the outer counts on it.
            face.Reset();
            *out = inner.Detach();
            return S_OK;
        }
        // The smart pointer owns the object until Detach, so an exception from set_Source frees it
        // and leaves the caller's pointer null.
        ComPtr<T> object = com::make_object<T>();
        object->set_Source(source, getter);
        *out = static_cast<ICollectionSource*>(object.Detach());
        return S_OK;
    });
}

}  // namespace

template <class... Faces>
HRESULT CSourceHolder<Faces...>::get_Collection(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Without a getter or a source there is nothing to ask, and the call fails with the result
    // already null.
    if (!getter_ || !source_) return E_FAIL;
    return getter_(source_.Get(), out);
}

template <class... Faces>
HRESULT CSourceHolder<Faces...>::fire(IUnknown* argument) {
    return fire_Sinks<ICollectionSourceEvents>(sinks_, argument);
}

template <class... Faces>
HRESULT CSourceHolder<Faces...>::CSecondEvents::fire(IUnknown* argument) {
    // The second event interface shares the owner's sinks and differs only in the interface that
    // is called.
    return fire_Sinks<ICollectionSourceEvents2>(owner_->sinks_, argument);
}

// The member bodies above are visible in this source file alone, so each set of faces in use needs
// its instantiation here to link elsewhere.
template class CSourceHolder<>;
template class CSourceHolder<IObjectSnapshot>;

void CCollectionSnapshot::set_Source(IUnknown* source, CollectionGetter getter) {
    // The base call comes first: refresh reads through the source and getter it stores.
    CSourceHolder::set_Source(source, getter);
    refresh();
}

void CCollectionSnapshot::refresh() {
    // Emptied before anything can fail, so a failed refresh leaves an empty snapshot and not the
    // old items.
    items_.clear();
    ComPtr<IUnknown> got;
    // The qualified call asks the live source through the getter; the snapshot's own
    // get_Collection would only serve items_ back.
    if (FAILED(CSourceHolder::get_Collection(&got)) || !got) return;
    ComPtr<IObjectCollection> collection;
    if (SUCCEEDED(got->QueryInterface(IID_PPV_ARGS(&collection))) && collection) {
        LONG count = 0;
        // The count merely sizes the vector; the cursor decides how many items are taken.
        if (SUCCEEDED(collection->get_Count(&count)) && count > 0) items_.reserve(static_cast<size_t>(count));
        for (com::CursorOf<IObjectCollection> cursor(collection.Get()); !cursor.at_End(); cursor.advance())
            items_.emplace_back(cursor.get());
        return;
    }
    // Collections of other item kinds all answer the generic list.
    ComPtr<IObjectList> list;
    LONG count = 0;
    if (FAILED(got->QueryInterface(IID_PPV_ARGS(&list))) || !list || FAILED(list->get_Count(&count))) return;
    items_.reserve(static_cast<size_t>(std::max<LONG>(count, 0)));
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<IUnknown> item;
        // The result is not checked: an item that fails is stored as null, which keeps the later
        // ones in place. List index 3 lands in items_[2] whether or not index 2 could be read.
        list->get_Item(index, &item);
        items_.push_back(std::move(item));
    }
}

HRESULT CCollectionSnapshot::get_Collection(IObjectList** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    IObjectCollection* made = nullptr;
    // The new collection points into items_, so it gets this snapshot as its owner; that reference
    // keeps the vector alive as long as the collection.
    HRESULT hr = core::make_Collection(&made, get_Unknown(), KeptItems{&items_});
    if (FAILED(hr)) return hr;
    ComPtr<IObjectCollection> collection;
    // Attach takes over the reference make_Collection handed out without adding one; it is
    // released on return, leaving the caller the one from QueryInterface.
    collection.Attach(made);
    return collection->QueryInterface(IID_PPV_ARGS(out));
}

HRESULT CCollectionSnapshot::get_Count(LONG* count) {
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(items_.size());
    return S_OK;
}

HRESULT CCollectionSnapshot::get_Item(IUnknown** item, LONG index) {
    if (!item) return E_INVALIDARG;
    *item = nullptr;
    // Counts from 0, unlike the collection from get_Collection: with three items 0 to 2 are valid
    // here, 1 to 3 there. The negative test precedes the cast, which would turn -1 into a huge
    // index.
    if (index < 0 || static_cast<size_t>(index) >= items_.size() || !items_[static_cast<size_t>(index)])
        return E_INVALIDARG;
    *item = items_[static_cast<size_t>(index)].Get();
    (*item)->AddRef();
    return S_OK;
}

HRESULT new_CollectionSource(IUnknown** out, IUnknown* source, CollectionGetter getter, IUnknown* outer) {
    return make_Source<CCollectionSource>(out, source, getter, outer);
}

HRESULT new_CollectionSnapshot(IUnknown** out, IUnknown* source, CollectionGetter getter, IUnknown* outer) {
    return make_Source<CCollectionSnapshot>(out, source, getter, outer);
}

HRESULT wrap_Collection(ICollectionSource** out, IUnknown* source) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IUnknown> made;
    // With get_Persons as the getter, the source must answer IPersonManager when the collection is
    // fetched. The null outer makes a standalone object, and made drops its reference on return,
    // so a failed query frees it.
    HRESULT hr = new_CollectionSource(&made, source, &get_Persons, nullptr);
    if (FAILED(hr)) return hr;
    return made->QueryInterface(IID_PPV_ARGS(out));
}
