// A shared text of the family file (a given name, a surname, a place): kept once in the tree's feature lists
// and held by every name part, event or address that uses it. The use counter tells how many holders use it.
#pragma once

#include "platform/com/unknown.h"

struct IFeature : IUnknown {
    TAV_INTERFACE(IFeature, IUnknown, "2ABB1796-0170-4E1F-BCF1-80A78291F1DF")
    // The text stays owned by the feature; the empty text for an empty feature, never null.
    virtual HRESULT get_Text(const char16_t** text) = 0;
    // S_OK when the text is not empty, E_FAIL when it is.
    virtual HRESULT has_Text() = 0;
    // 1 when the text is not empty, 0 when it is (a plain value, not an HRESULT).
    virtual LONG is_Filled() = 0;
    // Adds a holder; the count before.
    virtual LONG add_Use() = 0;
    // Drops a holder; the count after.
    virtual LONG remove_Use() = 0;
};

inline constexpr const IID& IID_IFeature = IFeature::tav_iid;
