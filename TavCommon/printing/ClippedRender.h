// Drawing the part of a picture that falls into a clip rectangle.
#pragma once

#include "platform/com/picture.h"

// Draws the part of a picture of width x height (picture units) placed on the device rectangle `target` that
// lies inside `clip`: the source rectangle is cut in the same proportion, and nothing is drawn outside the
// clip. S_OK when nothing is to be drawn; else the picture's result.
HRESULT render_Clipped(IPicture* picture, HDC hdc, const RECT& target, const RECT& clip, LONG width,
                       LONG height, const RECT* bounds);
