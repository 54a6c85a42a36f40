// The shared texts of one feature kind, each kept once as a feature and ordered by its text (code units,
// case-sensitive). Listeners hear of renames and resets through the list's connection points.
#pragma once

#include <map>
#include <string>

#include "TavCore/model/IClassInfo.h"
#include "TavCore/model/ICloneable.h"
#include "TavCore/model/ICollectionSource.h"
#include "TavCore/model/IConfigurable.h"
#include "TavCore/model/IFeatureList.h"
#include "TavCore/model/IFeatureNotify.h"
#include "TavCore/model/IObjectInfo.h"
#include "TavCore/model/IParentLink.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

class CFeatureCatalog;
struct IFeature;

class CFeatureList : public com::ComObject<IFeatureList, IStringable, ICloneable, IClassInfo, IConfigurable,
                                           IParentLink, IObjectInfo, ICollectionSource, IFeatureNotify> {
public:
    CFeatureList(LONG kind, CFeatureCatalog* parent, IUnknown* listeners);
    ~CFeatureList() override;
    // OnFeatureChanged to every listener, with this list as source.
    virtual HRESULT notify_Changed(LONG_PTR first, LONG_PTR second);
    virtual HRESULT notify_Reset();

    // IFeatureList
    HRESULT get_Parent(IFeatureCatalog** out) override;
    HRESULT get_Features(IFeatureCollection** out) override;
    HRESULT get_Feature(const char16_t* tag, IFeature** out) override;
    HRESULT find_Feature(const char16_t* tag, IFeature** out) override;
    HRESULT rename_Feature(const char16_t* tag, IFeature* feature) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;

    // ICloneable
    HRESULT clone_Object(REFIID iid, void** out) override;
    HRESULT new_Object(REFIID iid, void** out) override;

    // ICollectionSource
    HRESULT get_Collection(IUnknown** out) override;

private:
    // the connection-point container; shared with clones
    com::ComPtr<IUnknown> listeners_;
    // by the feature's own tag text
    std::map<std::u16string, com::ComPtr<IFeature>> features_;
    // 0 to 12
    LONG kind_;
    // no reference
    CFeatureCatalog* parent_;
};
