// The entry field of a shared value (an auto-complete field): its text selection, and the field with the
// list its values come from.
#pragma once

#include "platform/com/unknown.h"

struct IFeatureList;

struct IEditField : IUnknown {
    TAV_INTERFACE(IEditField, IUnknown, "1F223E83-EE4A-4FCD-A1F1-DC61A9F6260E")
    // Selects the characters first..last of the field and focuses it; E_FAIL without a window.
    [[nodiscard]] virtual HRESULT set_Selection(LONG first, LONG last) = 0;
    // The field as a feature and the list of its values, each with a reference; either out may be null.
    virtual HRESULT get_Field(IUnknown** field, IFeatureList** list) = 0;
};

inline constexpr const IID& IID_IEditField = IEditField::tav_iid;
