// Helpers of the metafile pictures around the player: the metafile kind, drawing EMF+ metafiles as GDI+
// images, and the natural size of a metafile on a device.
#pragma once

#include "platform/gdi/gdiplus.h"

// MetafileTypeEmfPlusOnly (4) or MetafileTypeEmfPlusDual (5) for metafiles with EMF+ records, else
// MetafileTypeEmf (3).
TAV_EXPORT int GetMetafileKind(HENHMETAFILE metafile);
// Draws the metafile as a GDI+ image into the bounds; TRUE when both GDI+ calls succeed.
TAV_EXPORT BOOL DrawMetafileImage(HDC hdc, HENHMETAFILE metafile, const RECT* bounds);
// The pixel size of the metafile's frame on a device (the screen when hdc is null), fitted into the reference
// device's area; `scale` (optional) receives how much the frame had to shrink.
TAV_EXPORT BOOL MeasureMetafile(HENHMETAFILE metafile, SIZE* size, HDC hdc, float* scale);
