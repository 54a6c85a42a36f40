/*
 * Wraps one drawing in an EPS header and trailer. The constructor writes the header straight to
 * the output, then begin_Body diverts the drawing to a temporary file. finish closes the picture
 * and has finish_Body join fonts and body.
 */
#include "TavCore/postscript/CEpsCanvas.h"

#include <cstdint>

#include "TavCore/canvas/GraphicsLog.h"
#include "platform/text/text.h"

namespace TavGraph {

FILE* open_PsOutput(const char16_t* path) {
    if (!path) return stdout;
    FILE* file = std::fopen(text::to_Utf8(path).c_str(), "w");
    if (!file) log_Error("The PostScript file " + text::to_Utf8(path) + " cannot be opened for writing.");
    return file;
}

int CEpsCanvas::height_For(int width, const CanvasRect& extent) {
    if (extent.width == 0) return 0;
    // An extent of 200 by 100 at width 512 gives 512 * 100 / 200 = 256.
    return static_cast<int>(static_cast<std::int64_t>(width) * extent.height / extent.width);
}

CEpsCanvas::CEpsCanvas(const char16_t* path, const CanvasRect& extent, int width)
    : CPsCanvas(open_PsOutput(path), extent) {
    if (!out().stream()) return;
    const int w = width ? width : 512;
    const int h = height_For(w, extent);
    out().write("%!PS-Adobe-3.0 EPSF-3.0\n");
    write_Creator(nullptr);
    write_BoundingBox(CanvasRect{0, 0, w, h});
    write_Prolog();
    out().printf("gsave\n%d %d translate\n%d %d div %d %d div scale\n", static_cast<int>(-extent.x),
                 static_cast<int>(-extent.y), w, static_cast<int>(extent.width), h,
                 static_cast<int>(extent.height));
    begin_Body();
}

bool CEpsCanvas::finish() {
    // The destructor calls finish too, so a repeated call just reports the result.
    if (finished_) return succeeded();
    finished_ = true;
    if (!out().stream()) return false;
    // An open transform's gsave has to be closed before the grestore that pairs with the header's
    // gsave.
    end_Transform();
    out().write("grestore\nshowpage\n");
    write_Trailer();
    out().write("%%EOF\n");
    finish_Body();
    return succeeded();
}

CEpsCanvas::~CEpsCanvas() {
    finish();
}

}  // namespace TavGraph
