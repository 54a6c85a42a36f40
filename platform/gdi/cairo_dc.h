// Device contexts over cairo: what the GUI, printing and PDF code hand in, and image bitmaps.
#pragma once

#include <cairo.h>

#include "platform/gdi/gdi.h"

namespace gdi {

// A device context drawing on a caller's cairo context. Its device space is the context's user space at this
// call (one device unit per user unit), `width` x `height` units large, with the given resolution. The
// context is referenced until DeleteDC. `technology` is what GetDeviceCaps(TECHNOLOGY) reports.
TAV_EXPORT HDC CreateCairoDC(cairo_t* cr, int width, int height, int dpiX, int dpiY,
                             int technology = DT_RASDISPLAY);

// A 32-bit top-down DIB section filled with `background` (its pixels as cairo ARGB32, alpha opaque).
TAV_EXPORT HBITMAP CreateImageBitmap(int width, int height, COLORREF background = 0xFFFFFF);
// The cairo surface behind a bitmap (owned by the bitmap), after pending drawing is flushed.
TAV_EXPORT cairo_surface_t* get_BitmapSurface(HBITMAP bitmap);
// Writes a bitmap as PNG.
TAV_EXPORT bool write_Png(HBITMAP bitmap, const char* path);
// Sets the resolution a memory context reports (96 dpi by default).
TAV_EXPORT BOOL SetDeviceResolution(HDC hdc, int dpiX, int dpiY);

}  // namespace gdi
