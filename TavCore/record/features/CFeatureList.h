// The shared texts of one feature kind, each kept once as a feature and ordered by its text (code units,
// case-sensitive). Listeners hear of renames and resets through the list's connection points.
// The entries lie in a CFeatureTable: a text is found by its hash, and the order is settled when it is
// first asked for (listing, an item by its index, the nearest text), not at each text a read files.
#pragma once

#include <string>
#include <string_view>

#include "TavCore/foundation/notify/RelayFaces.h"
#include "TavCore/record/features/CCatalogLink.h"
#include "TavCore/record/features/CListenerCollection.h"
#include "TavCore/record/features/FeatureTable.h"
#include "model/IClassInfo.h"
#include "model/ICloneable.h"
#include "model/ICollectionSource.h"
#include "model/IConfigurable.h"
#include "model/IFeature.h"
#include "model/IFeatureList.h"
#include "model/IObjectInfo.h"
#include "model/IParentLink.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

namespace core {

class CFeatureList final : public com::ComObject<IFeatureList, IStringable, ICloneable, IClassInfo,
                                                 IConfigurable, IParentLink, IObjectInfo, ICollectionSource>,
                           private com::IRelayHost {
public:
    // Keeps a rename (the list, the feature, its text before and after) as a step to undo.
    using RenameRecorder = void (*)(IFeatureList* list, IFeature* feature, const std::u16string& before,
                                    const std::u16string& after);
    // The undo layer above installs its recorder; without one a rename is kept nowhere.
    static void set_RenameRecorder(RenameRecorder recorder);

    // parent may be null (a list of no catalog).
    CFeatureList(LONG kind, ComPtr<CCatalogLink> parent, ComPtr<CListenerCollection> listeners);
    ~CFeatureList() override;

    LONG kind() const { return kind_; }
    // The entries, by text and in text order.
    const CFeatureTable& features() const { return features_; }
    // Files the features of another list here as well (a copied tree's lists).
    void add_Entries(const CFeatureList& other);

    // OnFeatureChanged (first, second, this list) and OnFeaturesReset (this list) to every listener.
    HRESULT notify_Changed(LONG_PTR first, LONG_PTR second);
    HRESULT notify_Reset();

    // IFeatureList
    HRESULT get_Parent(IFeatureCatalog** out) override;
    HRESULT get_Features(IFeatureCollection** out) override;
    HRESULT get_Feature(const char16_t* tag, IFeature** out) override;
    HRESULT find_Feature(const char16_t* tag, IFeature** out) override;
    HRESULT rename_Feature(const char16_t* tag, IFeature* feature) override;

    // IStringable: the kind's caption
    HRESULT get_String(const char16_t** text) override;

    // ICloneable
    HRESULT clone_Object(REFIID iid, void** out) override;
    HRESULT new_Object(REFIID iid, void** out) override;

    // IClassInfo
    const char16_t* get_ClassName() override;
    const GUID* get_ClassId() override;

    // IConfigurable
    bool load_Settings(IProperties*) override { return false; }
    bool save_Settings(IProperties*) override { return false; }
    bool Configure(HWND owner, IUnknown* other, LONG_PTR context) override;

    // IParentLink
    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override;
    HRESULT get_Members(IUnknown** out) override;

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** out) override;

    // ICollectionSource
    HRESULT get_Collection(IUnknown** out) override;

private:
    void* query_Face(REFIID iid) override;
    IUnknown* get_Inner() const override { return listeners_.Get(); }
    IConnectionPointContainer* get_RelayContainer() override { return listeners_->container(); }
    IUnknown* get_RelayIdentity() override { return get_Unknown(); }

    // shared with clones
    ComPtr<CListenerCollection> listeners_;
    CFeatureTable features_;
    LONG kind_;
    ComPtr<CCatalogLink> parent_;
    CFeatureRelay<IFeatureNotify> notify_{this};
};

}  // namespace core
