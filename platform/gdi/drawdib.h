// DrawDib: drawing device-independent bitmaps through a handle that a module keeps for its life. The fourth
// byte of 32-bit pixels is not alpha: every pixel is drawn opaque.
#pragma once

#include "platform/gdi/gdi.h"

TAV_DECLARE_HANDLE(HDRAWDIB);

enum : UINT { DDF_HALFTONE = 0x0400 };

TAV_EXPORT HDRAWDIB DrawDibOpen();
TAV_EXPORT BOOL DrawDibClose(HDRAWDIB hdd);
// Draws the source rectangle of the bits (as the header describes them) into the target rectangle; a target
// extent of -1 takes the source's.
TAV_EXPORT BOOL DrawDibDraw(HDRAWDIB hdd, HDC hdc, int xd, int yd, int cxd, int cyd,
                            const BITMAPINFOHEADER* header, const void* bits, int xs, int ys, int cxs,
                            int cys, UINT flags);
