/*
 * Draws only the visible part of a picture by cutting its target and its source in the same
 * proportion.
 */
#include "TavCommon/printing/ClippedRender.h"

#include <algorithm>

#include "platform/gdi/scopes.h"
#include "platform/text/text.h"

HRESULT render_Clipped(IPicture* picture, HDC hdc, const RECT& target, const RECT& clip, LONG width,
                       LONG height, const RECT* bounds) {
    const RECT part{std::max(target.left, clip.left), std::max(target.top, clip.top),
                    std::min(target.right, clip.right), std::min(target.bottom, clip.bottom)};
    const LONG targetWidth = target.right - target.left, targetHeight = target.bottom - target.top;
    if (!picture || part.right <= part.left || part.bottom <= part.top || targetWidth <= 0 ||
        targetHeight <= 0 || width <= 0 || height <= 0)
        return S_OK;
    // The source in picture units, y measured from the top first and then turned up as IPicture wants it.
    const LONG left = MulDiv(part.left - target.left, width, targetWidth);
    const LONG right = MulDiv(part.right - target.left, width, targetWidth);
    const LONG top = MulDiv(part.top - target.top, height, targetHeight);
    const LONG bottom = MulDiv(part.bottom - target.top, height, targetHeight);
    // Rounding can empty the source: pixels 10 and 11 of 100, over a picture 10 units wide, both
    // give 1.
    if (right <= left || bottom <= top) return S_OK;
    CSaveDC saved(hdc);
    IntersectClipRect(hdc, part.left, part.top, part.right, part.bottom);
    // With height 1000 and a part from 20 to 60 of 100 pixels, top is 200 and bottom 600: the
    // source starts at 800 and runs down by 400.
    return picture->Render(hdc, part.left, part.top, part.right - part.left, part.bottom - part.top, left,
                           height - top, right - left, top - bottom, bounds);
}
