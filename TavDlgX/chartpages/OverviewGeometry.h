// The zoom overview's arithmetic: the chart's extent fitted into a rectangle, the visible part drawn into
// that picture, and a point of the navigator turned into a new visible part. Chart units are the chart's
// unscaled ones; the extent is expected to start at 0, 0.
#pragma once

#include "platform/win/types.h"

namespace overview {

// The extent fitted by its longer relative side, centred in the area; the scale is numerator / denominator
// (the fitted length over the extent's length).
struct Fit {
    RECT picture{};
    int numerator = 0, denominator = 1;
};

// Width or height not above 0.
bool is_Empty(const RECT& rect);
// An empty extent gives an empty picture with the scale 0.
Fit fit_Extent(const RECT& area, const RECT& extent);
// The visible rectangle in the picture's pixels.
RECT scale_Visible(const Fit& fit, const RECT& visible);
// The visible part centred at the point, keeping its halved (truncated) width and height; not clamped to
// the extent. An empty fit keeps the visible part.
RECT view_At(const Fit& fit, POINT point, const RECT& visible);

}  // namespace overview
