// Where a picture of width W and height H lands when it is rendered with the IPicture arguments: the source
// is in picture units with the y axis up, so the usual upright call (0, H, W, -H) covers (x, y, x + cx, y +
// cy).
#pragma once

#include "platform/text/text.h"
#include "platform/win/types.h"

inline RECT get_RenderRect(LONG width, LONG height, LONG x, LONG y, LONG cx, LONG cy, LONG xSrc, LONG ySrc,
                           LONG cxSrc, LONG cySrc) {
    RECT r;
    r.left = x - MulDiv(xSrc, cx, cxSrc);
    r.top = y + MulDiv(ySrc - height, cy, -cySrc);
    r.right = r.left + MulDiv(width, cx, cxSrc);
    r.bottom = r.top + MulDiv(height, cy, -cySrc);
    return r;
}
