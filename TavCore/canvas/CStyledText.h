// A self-drawing text with shadow and outline that devices make.
#pragma once

#include "model/IStyledText.h"

namespace TavGraph {

// With one reference, or null.
IStyledText* new_StyledText();

// Paints a text's outline on a surface with its current pen.
using OutlineText = void (*)(ICanvas& canvas, const char16_t* text, int count, const CanvasRect& rect);
// A styled text that always draws through the surface's own operations (output languages whose surface
// also has a screen context), its outline through the function (none: no outline).
IStyledText* new_SurfaceStyledText(OutlineText outline);

}  // namespace TavGraph
