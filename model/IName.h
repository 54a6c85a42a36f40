// A person's name: six parts (0 given name, 1 nickname, 2 surname, 3 surname prefix, 4 name suffix, 5 title),
// each a shared text value of the tree's pools.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IFeature;
struct IFeatureList;

struct IName : IUnknown {
    TAV_INTERFACE(IName, IUnknown, "087EC0CB-F14B-4FAB-9524-A39E41DDD8D5")
    // The whole name as one text.
    virtual HRESULT get_Text(const char16_t** text) = 0;
    virtual HRESULT get_PartLabel(LONG index, const char16_t** label) = 0;
    // E_FAIL and null outside 0 to 5.
    virtual HRESULT get_Part(LONG index, const char16_t** text) = 0;
    // pool may be null.
    virtual HRESULT get_PartValue(LONG index, IFeature** value, IFeatureList** pool) = 0;
    [[nodiscard]] virtual HRESULT set_Part(LONG index, const char16_t* text) = 0;
    // Takes the source's text.
    [[nodiscard]] virtual HRESULT set_PartFrom(LONG index, IUnknown* source) = 0;
};

inline constexpr const IID& IID_IName = IName::tav_iid;
