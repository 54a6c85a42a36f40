/*
 * Derives the default control sizes from the dialog base units and the two system icon sizes.
 * get_ControlMetrics reads the system values and passes them to make_ControlMetrics, which only
 * calculates, so that one gives the same result for the same arguments.
 */
#include "TavControls/ControlMetrics.h"

#include "platform/gdi/metrics.h"
#include "platform/text/text.h"
#include "platform/ui/dialogs/DialogUnits.h"

namespace controls {

namespace {

RECT at_Origin(const SIZE& size) {
    return RECT{0, 0, size.cx, size.cy};
}

}  // namespace

// The reference points into this object and must not outlive it.
const RECT& CControlMetrics::icon_Rect(int sizeType) const {
    if (sizeType == 0) return smallIconRect;
    if (sizeType == 1) return mediumIconRect;
    return largeIconRect;
}

const SIZE& CControlMetrics::icon_Size(int sizeType) const {
    if (sizeType == 0) return smallIcon;
    if (sizeType == 1) return mediumIcon;
    return largeIcon;
}

CControlMetrics make_ControlMetrics(LONG baseUnits, SIZE smallIcon, SIZE largeIcon) {
    const LONG bx = LOWORD(baseUnits), by = HIWORD(baseUnits);
    // MulDiv rounds to the nearest: by 16 gives 24, by 15 gives 23.
    const LONG by15 = MulDiv(by, 3, 2);
    CControlMetrics m{};
    m.unit = {bx, by};
    m.smallControl = {bx, by};
    m.edit = {bx, by15};
    m.list = {bx, 10 * by};
    m.tall = {bx, 3 * by};
    m.wide = {8 * bx, by15};
    m.base = at_Origin(m.unit);
    m.smallControlRect = at_Origin(m.smallControl);
    m.editRect = at_Origin(m.edit);
    m.listRect = at_Origin(m.list);
    // A square, so both sides come from bx: 24 by 24 for bx 8.
    m.sliderRect = RECT{0, 0, 3 * bx, 3 * bx};
    m.tallRect = at_Origin(m.tall);
    m.wideRect = at_Origin(m.wide);
    m.smallIcon = smallIcon;
    m.largeIcon = largeIcon;
    // Halfway between the two: 16 and 32 give 24.
    m.mediumIcon = {(smallIcon.cx + largeIcon.cx) / 2, (smallIcon.cy + largeIcon.cy) / 2};
    m.smallIconRect = at_Origin(m.smallIcon);
    m.largeIconRect = at_Origin(m.largeIcon);
    m.mediumIconRect = at_Origin(m.mediumIcon);
    return m;
}

const CControlMetrics& get_ControlMetrics() {
    // Later changes of the system metrics do not reach this copy.
    static const CControlMetrics metrics = make_ControlMetrics(
        ui::GetDialogBaseUnits(), SIZE{GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)},
        SIZE{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)});
    return metrics;
}

}  // namespace controls
