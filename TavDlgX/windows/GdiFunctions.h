// The drawing functions that not every system's GDI had, as one process-wide table made on first use; each
// entry is null where the system lacks the function. The chart code takes the world transforms from it.
#pragma once

#include "platform/gdi/gdi_types.h"
#include "platform/win/types.h"

struct GdiFunctions {
    BOOL (*AngleArc)(HDC, int, int, DWORD, float, float);
    BOOL (*PolyPolyline)(HDC, const POINT*, const DWORD*, DWORD);
    BOOL (*GetWorldTransform)(HDC, XFORM*);
    BOOL (*SetWorldTransform)(HDC, const XFORM*);
    BOOL (*ModifyWorldTransform)(HDC, const XFORM*, DWORD);
    BOOL (*CombineTransform)(XFORM*, const XFORM*, const XFORM*);
    int (*SetGraphicsMode)(HDC, int);
};

const GdiFunctions& load_GdiFunctions();
