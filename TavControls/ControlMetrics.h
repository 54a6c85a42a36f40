// The default sizes of the library's controls, from the dialog base units and the icon metrics, computed
// once per process: controls are made at these rectangles and their parent's layout keeps that size as the
// control's fixed size (but never below the control's best size).
#pragma once

#include "platform/win/export.h"
#include "platform/win/types.h"

namespace controls {

struct TAV_EXPORT CControlMetrics {
    SIZE unit, smallControl, edit, list, tall, wide;
    RECT base, smallControlRect, editRect, listRect, sliderRect, tallRect, wideRect;
    SIZE smallIcon, largeIcon, mediumIcon;
    RECT smallIconRect, largeIconRect, mediumIconRect;

    // The icon rectangle of a size type: 0 small, 1 medium, anything else large.
    const RECT& icon_Rect(int sizeType) const;
    const SIZE& icon_Size(int sizeType) const;
};

// The metrics of base units (bx low word, by high word) and the two system icon sizes.
TAV_EXPORT CControlMetrics make_ControlMetrics(LONG baseUnits, SIZE smallIcon, SIZE largeIcon);
// The process's metrics: made on first use from the default GUI font and the system metrics, then kept.
TAV_EXPORT const CControlMetrics& get_ControlMetrics();

}  // namespace controls
