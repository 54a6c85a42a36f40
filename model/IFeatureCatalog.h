// One feature list per feature kind, made on first use.
#pragma once

#include "model/IParentLink.h"

struct IFeature;
struct IFeatureList;
struct IFeatureListCollection;

struct IFeatureCatalog : IParentLink {
    TAV_INTERFACE(IFeatureCatalog, IParentLink, "AA2C7292-E179-4BC0-9FFC-CAE9B61EEE4C")
    virtual HRESULT get_Lists(IFeatureListCollection** out) = 0;
    // The list that holds this very feature.
    virtual HRESULT find_ListOf(IFeature* feature, IFeatureList** out) = 0;
    // The list of the kind, made when missing.
    virtual HRESULT get_List(LONG kind, IFeatureList** out) = 0;

protected:
    // Deleting destructor: the object frees itself on its last Release.
    virtual ~IFeatureCatalog() = default;

public:
};

inline constexpr const IID& IID_IFeatureCatalog = IFeatureCatalog::tav_iid;

// The same interface under the names other callers use.
using ITreeObjects = IFeatureCatalog;
inline constexpr const IID& IID_ITreeObjects = IFeatureCatalog::tav_iid;
using IFeatureHolder = IFeatureCatalog;
inline constexpr const IID& IID_IFeatureHolder = IFeatureCatalog::tav_iid;
