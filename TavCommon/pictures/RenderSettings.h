// Rendering options of a metafile picture played through the GDI+ device.
#pragma once

#include "platform/gdi/gdiplus.h"

// Colour flags: the low four bits ask white to be mapped to the background colour; the value 2 there (or any
// of bits 4 to 7 when inverted) also maps white in images.
struct RenderSettings {
    INT textRenderingHint = TextRenderingHintAntiAlias;
    INT textContrast = 2;
    INT smoothingMode = SmoothingModeHighQuality;
    INT interpolationMode = InterpolationModeHighQualityBicubic;
    INT pixelOffsetMode = PixelOffsetModeHighQuality;
    COLORREF backgroundColor = 0xFFFFFF;
    DWORD colorFlags = 2;
    BOOL inverted = FALSE;
    BOOL pixelPageUnit = FALSE;
    float pageScale = 1.0f;
    BOOL eraseBackground = FALSE;
};
static_assert(sizeof(RenderSettings) == 44);
