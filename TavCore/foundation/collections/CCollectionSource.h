// A source object together with the getter that yields its collection. The source calls the getter each time
// it is asked; the snapshot calls it once when the source is set and keeps the items, so its list stays fixed
// while the data change. Both can be aggregated into an outer object.
#pragma once

#include <vector>

#include "TavCommon/connections/CInConnections.h"
#include "model/ICollectionSource.h"
#include "model/ICollectionSourceEvents.h"
#include "model/ICollectionSourceEvents2.h"
#include "model/IObjectSnapshot.h"
#include "platform/com/ComObject.h"
#include "platform/com/MemberFace.h"
#include "platform/win/types.h"

// Calls one slot of the source and returns the collection it gives.
using CollectionGetter = HRESULT (*)(IUnknown* source, IUnknown** collection);

// The part both classes share; Faces are the further interfaces of the class.
template <class... Faces>
class CSourceHolder : public com::ComObject<ICollectionSource, ICollectionSourceEvents, Faces...> {
public:
    CSourceHolder() : second_(this) { sinks_.Create(this->get_Unknown()); }

    // Stores both, the source with one reference.
    virtual void set_Source(IUnknown* source, CollectionGetter getter) {
        source_ = source;
        getter_ = getter;
    }
    // The collection the getter gives now; a face's own collection getter stays visible beside it.
    using Faces::get_Collection...;
    HRESULT get_Collection(IUnknown** out) override;

    // Each event face calls every sink advised for its own interface until one fails.
    HRESULT fire(IUnknown* argument) override;

protected:
    IUnknown* get_Inner() const override { return sinks_.GetUnknown(); }
    void* query_Face(REFIID iid) override {
        return iid == com::iid_of<ICollectionSourceEvents2> ? static_cast<ICollectionSourceEvents2*>(&second_)
                                                            : nullptr;
    }

    ComPtr<IUnknown> source_;
    CollectionGetter getter_ = nullptr;
    // The sinks advised on the two event interfaces; other ids are asked of its container.
    CInConnections sinks_;

private:
    // The second event face: its operation has the signature of the first one's.
    class CSecondEvents final : public com::MemberFace<ICollectionSourceEvents2> {
    public:
        explicit CSecondEvents(CSourceHolder* owner) : MemberFace(owner->get_Unknown()), owner_(owner) {}
        HRESULT fire(IUnknown* argument) override;

    private:
        CSourceHolder* owner_;
    };
    CSecondEvents second_;
};

class CCollectionSource final : public CSourceHolder<> {};

class CCollectionSnapshot final : public CSourceHolder<IObjectSnapshot> {
public:
    // Stores both and takes the items the getter gives now.
    void set_Source(IUnknown* source, CollectionGetter getter) override;

    using CSourceHolder::get_Collection;
    // A read-only list over the kept items; it keeps the snapshot alive.
    HRESULT get_Collection(IObjectList** out) override;
    HRESULT get_Count(LONG* count) override;
    // The index counts from 0; E_INVALIDARG and null outside the items or for an empty entry.
    HRESULT get_Item(IUnknown** item, LONG index) override;

private:
    void refresh();

    std::vector<ComPtr<IUnknown>> items_;
};

// A new source object; with an outer object it is aggregated and out receives the inner unknown the outer
// keeps, else the object's ICollectionSource. E_INVALIDARG and null when it cannot be made.
HRESULT new_CollectionSource(IUnknown** out, IUnknown* source, CollectionGetter getter, IUnknown* outer);
// The same for a snapshot.
HRESULT new_CollectionSnapshot(IUnknown** out, IUnknown* source, CollectionGetter getter, IUnknown* outer);
// A collection source over the source's IPersonManager (its slot 3, get_Persons).
HRESULT wrap_Collection(ICollectionSource** out, IUnknown* source);
