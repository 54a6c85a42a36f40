// The zoom overview of a chart: the whole chart's extent and the part a chart window shows, in unscaled
// chart units.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IOverview : IUnknown {
    TAV_INTERFACE(IOverview, IUnknown, "CA8355A4-BE8D-4F9D-8A92-46EDFFBD0DE8")
    // Extent and visible part both become the rectangle.
    [[nodiscard]] virtual HRESULT set_Extent(const RECT& extent) = 0;
    [[nodiscard]] virtual HRESULT set_Visible(const RECT& visible) = 0;
    virtual HRESULT get_Extent(RECT* out) = 0;
    virtual HRESULT get_Visible(RECT* out) = 0;
};

inline constexpr const IID& IID_IOverview = IOverview::tav_iid;
