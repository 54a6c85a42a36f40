/*
 * Converts between chart units and navigator pixels with one scale for both axes, the fraction
 * that fit_Extent picks. scale_Visible multiplies by it for drawing, view_At by its inverse for
 * reading a mouse position, and MulDiv rounds each product to the nearest integer.
 */
#include "TavDlgX/chartpages/OverviewGeometry.h"

#include "platform/text/text.h"

namespace overview {

bool is_Empty(const RECT& rect) {
    return rect.right - rect.left <= 0 || rect.bottom - rect.top <= 0;
}

Fit fit_Extent(const RECT& area, const RECT& extent) {
    Fit fit;
    if (is_Empty(extent)) return fit;
    const int iw = area.right - area.left, ih = area.bottom - area.top;
    const int ew = extent.right - extent.left, eh = extent.bottom - extent.top;
    int w = 0, h = 0;
    // An area of 100 by 40 and an extent of 1000 by 500 would need a height of 50 at full width,
    // so the height decides: scale 40 / 500, picture 80 by 40 with its left edge at 10.
    if (ih < MulDiv(iw, eh, ew)) {
        h = ih;
        w = MulDiv(ih, ew, eh);
        fit.numerator = ih;
        fit.denominator = eh;
    } else {
        w = iw;
        h = MulDiv(iw, eh, ew);
        fit.numerator = iw;
        fit.denominator = ew;
    }
    fit.picture = RECT{(area.left + area.right - w) / 2, (area.top + area.bottom - h) / 2,
                       (area.left + area.right + w) / 2, (area.top + area.bottom + h) / 2};
    return fit;
}

RECT scale_Visible(const Fit& fit, const RECT& visible) {
    const auto scale = [&fit](int value) { return MulDiv(value, fit.numerator, fit.denominator); };
    return RECT{fit.picture.left + scale(visible.left), fit.picture.top + scale(visible.top),
                fit.picture.left + scale(visible.right), fit.picture.top + scale(visible.bottom)};
}

RECT view_At(const Fit& fit, POINT point, const RECT& visible) {
    if (fit.numerator <= 0) return visible;
    const int x = MulDiv(point.x - fit.picture.left, fit.denominator, fit.numerator);
    const int y = MulDiv(point.y - fit.picture.top, fit.denominator, fit.numerator);
    const int hw = (visible.right - visible.left) / 2, hh = (visible.bottom - visible.top) / 2;
    return RECT{x - hw, y - hh, x + hw, y + hh};
}

}  // namespace overview
