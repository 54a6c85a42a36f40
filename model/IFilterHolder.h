// An object that holds an export selection: the export book and the GEDCOM writer.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IExportSelection;

struct IFilterHolder : IUnknown {
    TAV_INTERFACE(IFilterHolder, IUnknown, "0BA48999-1912-4285-9420-F7891EC613E4")
    // E_FAIL and null when none is held.
    virtual HRESULT get_Filter(IExportSelection** filter) = 0;
    // Takes the object's export selection; null clears it.
    [[nodiscard]] virtual HRESULT put_Filter(IUnknown* filter) = 0;
};

inline constexpr const IID& IID_IFilterHolder = IFilterHolder::tav_iid;

// The GEDCOM writer's name for the same face.
using IExportSelectionSite = IFilterHolder;
inline constexpr const IID& IID_IExportSelectionSite = IFilterHolder::tav_iid;
