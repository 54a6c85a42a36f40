// The installed family that a font description names, as the screen enumerates it: its record carries the
// family's cell height at one common size, by which two faces are made to come out equally tall.
#pragma once

#include "TavCore/charts/draw/CFontSpec.h"
#include "platform/gdi/drawtext.h"

namespace TavGraph {

struct CFontRecord {
    LOGFONTW font{};
    TEXTMETRICW metrics{};
    // False (and everything zero) when no family matched.
    bool found = false;
};

// The request enumerated for a description: height -|height|, bold or normal weight, italic and underline
// from the style bits, the default character set and the face cut to the face field.
LOGFONTW font_Request(const CFontSpec& spec);
CFontRecord lookup_Font(const CFontSpec& spec);

// The height that makes a font of `symbolFace` as tall as one of `textFace` at `height`; the height itself
// when either face is unknown.
int matched_Height(int height, const CFontRecord& text, const CFontRecord& symbol);

}  // namespace TavGraph
