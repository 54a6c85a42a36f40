// One feature list per feature kind, made on first use. The tree aggregates it; its lists' events reach
// the catalog's own listeners.
#pragma once

#include <map>
#include <memory>

#include "TavCore/model/IClassInfo.h"
#include "TavCore/model/ICollectionSource.h"
#include "TavCore/model/IConfigurable.h"
#include "TavCore/model/IFeatureCatalog.h"
#include "TavCore/model/IFeatureEvents.h"
#include "TavCore/model/IFeatureNotify.h"
#include "TavCore/model/IObjectInfo.h"
#include "TavCore/notify/RelayFaces.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

struct IAdviseList;
struct IFeatureList;

// The catalog announces its lists' events through a relay face of the IFeatureNotify/IFeatureEvents pair.
class CFeatureCatalog : public com::ComObject<IFeatureCatalog, IFeatureEvents, IClassInfo, IConfigurable,
                                              IObjectInfo, ICollectionSource> {
public:
    CFeatureCatalog();
    ~CFeatureCatalog() override;

    // IFeatureCatalog
    HRESULT get_Lists(IFeatureListCollection** out) override;
    HRESULT find_ListOf(IFeature* feature, IFeatureList** out) override;
    HRESULT get_List(LONG kind, IFeatureList** out) override;

    // ICollectionSource
    HRESULT get_Collection(IUnknown** out) override;

private:
    // the connection-point container of the catalog's own listeners
    com::ComPtr<IUnknown> listeners_;
    // ascending kind
    std::map<LONG, com::ComPtr<IFeatureList>> lists_;
    // the catalog's subscriptions to its lists
    com::ComPtr<IAdviseList> connections_;
    // hears the lists; counts no references
    std::unique_ptr<core::CFeatureRelay<IFeatureEvents, core::CEventForwarder>> listSink_;
};

// The name the tree uses for its aggregated catalog.
using CTreeFeatures = CFeatureCatalog;

// With an outer object an aggregated catalog, whose inner IUnknown is handed out; else a plain one.
HRESULT new_FeatureCatalog(IUnknown* outer, IUnknown** out);
