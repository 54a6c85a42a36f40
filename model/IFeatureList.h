// The shared texts of one feature kind, each kept once and ordered by its text.
#pragma once

#include "platform/com/unknown.h"

struct IFeature;
struct IFeatureCatalog;
struct IFeatureCollection;

struct IFeatureList : IUnknown {
    TAV_INTERFACE(IFeatureList, IUnknown, "F43E1BC1-E584-4824-B8EB-8C4E52D68AF4")
    virtual HRESULT get_Parent(IFeatureCatalog** out) = 0;
    virtual HRESULT get_Features(IFeatureCollection** out) = 0;
    // The feature of the text, made when missing.
    virtual HRESULT get_Feature(const char16_t* tag, IFeature** out) = 0;
    // The first feature not less than the text: S_OK when equal, S_FALSE when greater.
    virtual HRESULT find_Feature(const char16_t* tag, IFeature** out) = 0;
    [[nodiscard]] virtual HRESULT rename_Feature(const char16_t* tag, IFeature* feature) = 0;
};

inline constexpr const IID& IID_IFeatureList = IFeatureList::tav_iid;
