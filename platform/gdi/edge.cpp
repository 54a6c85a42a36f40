// Three-dimensional edges drawn as one-pixel lines in the system's button colours.
#include <array>

#include "platform/gdi/gdi.h"
#include "platform/gdi/syscolor.h"

namespace {

// The colours of one line: its top and left sides, its bottom and right sides.
struct LineColors {
    int topLeft;
    int bottomRight;
};

// Draws the sides of one line on the border of r; the bottom and right sides run over the corners.
bool draw_Line(HDC hdc, const RECT& r, LineColors colors, UINT flags) {
    if (r.right <= r.left || r.bottom <= r.top) return true;
    const HBRUSH light = GetSysColorBrush(colors.topLeft);
    const HBRUSH dark = GetSysColorBrush(colors.bottomRight);
    struct Side {
        UINT flag;
        RECT rect;
        HBRUSH brush;
    };
    const std::array sides{Side{BF_TOP, {r.left, r.top, r.right - 1, r.top + 1}, light},
                           Side{BF_LEFT, {r.left, r.top, r.left + 1, r.bottom - 1}, light},
                           Side{BF_BOTTOM, {r.left, r.bottom - 1, r.right, r.bottom}, dark},
                           Side{BF_RIGHT, {r.right - 1, r.top, r.right, r.bottom}, dark}};
    for (const Side& side : sides)
        if ((flags & side.flag) && side.rect.right > side.rect.left && side.rect.bottom > side.rect.top &&
            !FillRect(hdc, &side.rect, side.brush))
            return false;
    return true;
}

// Moves the flagged sides of r one pixel inwards.
void shrink(RECT& r, UINT flags) {
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
}

}  // namespace

BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags) {
    if (!rect || GetObjectType(hdc) == 0) return FALSE;
    RECT inside = *rect;
    const UINT outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
    const UINT inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
    if (outer) {
        const LineColors colors = outer & BDR_RAISEDOUTER ? LineColors{COLOR_3DLIGHT, COLOR_3DDKSHADOW}
                                                          : LineColors{COLOR_3DSHADOW, COLOR_3DHIGHLIGHT};
        if (!draw_Line(hdc, inside, colors, flags)) return FALSE;
        shrink(inside, flags);
    }
    if (inner) {
        const LineColors colors = inner & BDR_RAISEDINNER ? LineColors{COLOR_3DHIGHLIGHT, COLOR_3DSHADOW}
                                                          : LineColors{COLOR_3DDKSHADOW, COLOR_3DLIGHT};
        if (!draw_Line(hdc, inside, colors, flags)) return FALSE;
        shrink(inside, flags);
    }
    if (flags & BF_ADJUST) *rect = inside;
    return TRUE;
}
