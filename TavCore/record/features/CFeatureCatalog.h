// One feature list per feature kind, made on first use. The tree aggregates it; its lists' events reach the
// listeners of the catalog's IFeatureNotify face (the tree's, when aggregated).
#pragma once

#include <array>
#include <map>

#include "TavCommon/connections/COutConnections.h"
#include "TavCore/foundation/notify/RelayFaces.h"
#include "TavCore/record/features/CCatalogLink.h"
#include "TavCore/record/features/CFeatureList.h"
#include "TavCore/record/features/CListenerCollection.h"
#include "TavCore/record/features/FeatureTexts.h"
#include "model/IClassInfo.h"
#include "model/ICollectionSource.h"
#include "model/IConfigurable.h"
#include "model/IFeatureCatalog.h"
#include "model/IFeatureEvents.h"
#include "model/IObjectInfo.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace core {

class CFeatureCatalog final : public com::ComObject<IFeatureCatalog, IFeatureEvents, IClassInfo,
                                                    IConfigurable, IObjectInfo, ICollectionSource>,
                              private com::IRelayHost {
public:
    using ListMap = std::map<LONG, ComPtr<CFeatureList>>;

    CFeatureCatalog();
    ~CFeatureCatalog() override;

    // Files the features of each list of other in the list of the same kind here (a copied tree's catalog).
    HRESULT copy_Lists(const CFeatureCatalog& other);
    // Lets go of every list (they live on for their holders, no longer heard).
    void release_Lists();

    // IFeatureCatalog, IParentLink
    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override;
    HRESULT get_Members(IUnknown** out) override;
    HRESULT get_Lists(IFeatureListCollection** out) override;
    HRESULT find_ListOf(IFeature* feature, IFeatureList** out) override;
    HRESULT get_List(LONG kind, IFeatureList** out) override;

    // IFeatureEvents: passed on through the catalog's IFeatureNotify face
    HRESULT OnFeatureChanged(LONG_PTR first, LONG_PTR second, IUnknown* source) override;
    HRESULT OnFeaturesReset(IUnknown* source) override;

    // IClassInfo
    const char16_t* get_ClassName() override;
    const GUID* get_ClassId() override;

    // IConfigurable
    bool load_Settings(IProperties*) override { return false; }
    bool save_Settings(IProperties*) override { return false; }
    bool Configure(HWND owner, IUnknown* other, LONG_PTR context) override;

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override { return QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t**, const char16_t**) override { return S_OK; }
    HRESULT get_Properties(IUnknown** out) override;

    // ICollectionSource
    HRESULT get_Collection(IUnknown** out) override;

private:
    void* query_Face(REFIID iid) override;
    IUnknown* get_Inner() const override { return listeners_.Get(); }
    IConnectionPointContainer* get_RelayContainer() override { return listeners_->container(); }
    IUnknown* get_RelayIdentity() override { return get_Unknown(); }
    // Makes the list of the kind, files it and hears it: get_List's first call for a kind, kept out of the
    // way of its calls for a list that is there.
    [[gnu::noinline]] HRESULT make_List(LONG kind);
    // Calls the event on the face that QueryInterface gives for IFeatureNotify.
    template <class... Params, class... Args>
    HRESULT pass_On(HRESULT (IFeatureEvents::*event)(Params...), Args... args);

    ComPtr<CListenerCollection> listeners_;
    // ascending kind
    ListMap lists_;
    // The lists of lists_ by kind, without references, so that asking for a made list looks in no map.
    std::array<CFeatureList*, kFeatureKinds> byKind_{};
    // the catalog's subscriptions to its lists
    COutConnections connections_;
    // hears the lists without counting, so that a list never keeps its catalog alive
    CFeatureRelay<IFeatureEvents, CEventForwarder> listSink_{static_cast<IFeatureEvents*>(this)};
    ComPtr<CCatalogLink> link_;
    CFeatureRelay<IFeatureNotify> notify_{this};
};

// The name the tree's requirements use for its aggregated catalog.
using CTreeFeatures = CFeatureCatalog;

// With an outer object an aggregated catalog, whose inner IUnknown is handed out; else a plain one's
// IUnknown. E_INVALIDARG for a null out pointer or when it cannot be made.
HRESULT new_FeatureCatalog(IUnknown* outer, IUnknown** out);

// Files the features of from's lists in to's lists of the same kinds; both must be catalogs of this library.
HRESULT copy_FeatureCatalog(IFeatureCatalog* from, IFeatureCatalog* to);

}  // namespace core
