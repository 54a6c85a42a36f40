// A picture of the family file drawn as a pattern over a rectangle: tile size and origin offset.
#pragma once

#include "model/ICanvasDevice.h"

struct ITiledImage : ICanvasDrawable {
    TAV_INTERFACE(ITiledImage, ICanvasDrawable, "08E562BA-EC18-4071-9508-FA20FA0BE3CB")
    // Full size in pixels; 0 without a picture.
    virtual LONG get_ImageWidth() = 0;
    virtual LONG get_ImageHeight() = 0;
    [[nodiscard]] virtual HRESULT load_File(const char16_t* path) = 0;
    [[nodiscard]] virtual HRESULT set_TileOffset(LONG x, LONG y) = 0;
    [[nodiscard]] virtual HRESULT set_TileSize(LONG width, LONG height) = 0;
};

inline constexpr const IID& IID_ITiledImage = ITiledImage::tav_iid;
