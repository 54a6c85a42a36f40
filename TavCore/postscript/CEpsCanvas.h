// One drawing as an Encapsulated PostScript file (EPSF 3.0) of a width in points; the height follows the
// extent's aspect.
#pragma once

#include "TavCore/postscript/CPsCanvas.h"

namespace TavGraph {

class CEpsCanvas final : public CPsCanvas {
public:
    // A null path writes to the standard output; a path that cannot be opened leaves the surface without
    // output, and finish answers false. A width of 0 is 512 points.
    CEpsCanvas(const char16_t* path, const CanvasRect& extent, int width);
    ~CEpsCanvas() override;

    // Ends the picture and puts the fonts in front of the body; true when the whole file was written.
    bool finish();
    // The height in points of a width for an extent (64-bit product, truncated).
    static int height_For(int width, const CanvasRect& extent);

private:
    bool finished_ = false;
};

// The output stream of a path (text mode), the standard output for none; null when it cannot be opened.
FILE* open_PsOutput(const char16_t* path);

}  // namespace TavGraph
