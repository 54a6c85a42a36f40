// A source object together with the getter that yields its collection. The snapshot calls the getter once
// when the source is set and keeps the items, so its list stays fixed while the data changes. Both can be
// aggregated into an outer object.
#pragma once

#include <vector>

#include "TavCommon/connections/CInConnections.h"
#include "TavCore/model/ICollectionSource.h"
#include "TavCore/model/ICollectionSourceEvents.h"
#include "TavCore/model/ICollectionSourceEvents2.h"
#include "TavCore/model/IObjectSnapshot.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

// Calls one slot of the source and returns the collection it gives.
using CollectionGetter = HRESULT (*)(IUnknown* source, IUnknown** collection);

class CCollectionSource : public ICollectionSource,
                          public ICollectionSourceEvents,
                          public ICollectionSourceEvents2 {
public:
    virtual ~CCollectionSource();
    virtual HRESULT set_Source(IUnknown* source, CollectionGetter getter);

    com::ComPtr<IUnknown> source_;
    CollectionGetter getter_ = nullptr;
    // The sinks advised on the two event interfaces; other ids are asked of its inner object.
    CInConnections sinks_;
    LONG refs_ = 0;
    // Set when the object is aggregated.
    IUnknown* outer_ = nullptr;
};

class CCollectionSnapshot : public CCollectionSource, public IObjectSnapshot {
public:
    ~CCollectionSnapshot() override;

    std::vector<com::ComPtr<IUnknown>> items_;
};

HRESULT new_CollectionSource(ICollectionSource** out, IUnknown* source, CollectionGetter getter,
                             IUnknown* outer);
// A collection source whose getter calls slot 3 of the source.
HRESULT wrap_Collection(ICollectionSource** out, IUnknown* source);
