// A bitmap packed as a device-independent bitmap in global memory (header, colour table, bits), as drag
// data and the clipboard hand pictures on; and the scaling of a rectangle by a zoom fraction.
#pragma once

#include "platform/gdi/gdi_types.h"
#include "platform/win/types.h"

// The packed bitmap in the given compression, its colours through the palette (the default palette when
// none is given); null for BI_BITFIELDS, when memory runs out or when the bits cannot be read. The caller
// owns the block.
HGLOBAL make_Dib(HBITMAP bitmap, DWORD compression, HPALETTE palette);

// Each coordinate scaled by numerator / denominator, rounded as MulDiv rounds.
RECT scale_Rect(const RECT& rect, int numerator, int denominator);
