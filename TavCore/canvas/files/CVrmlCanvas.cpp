/*
 * Streams a scene to a file while it is drawn: the constructor writes the header and opens a
 * group, each drawn shape appends one box to it, and finish closes the group and then the file.
 * All output passes through write, which does nothing without an open file.
 */
#include "TavCore/canvas/files/CVrmlCanvas.h"

#include <cstdio>
#include <string>

#include "TavCore/canvas/GraphicsLog.h"
#include "platform/text/text.h"

namespace TavGraph {

namespace {

// A number in the default general format of a narrow stream: six significant digits, no trailing zeros.
std::string general(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

}  // namespace

CVrmlCanvas::CVrmlCanvas(const char16_t* path) : CWndCanvas(nullptr) {
    if (path) file_.reset(std::fopen(text::to_Utf8(path).c_str(), "wb"));
    if (!file_) {
        log_Error("Could not open the VRML file " + (path ? text::to_Utf8(path) : std::string("(none)")));
        return;
    }
    write("#VRML V2.0 utf8\nViewpoint { position 0 0 20000 description \"Default\"}\nTransform { children [");
}

CVrmlCanvas::~CVrmlCanvas() {
    finish();
}

bool CVrmlCanvas::finish() {
    if (!file_) return false;
    write("]}");
    // The error flag has to be read before fclose ends the stream. The release leaves the member
    // null, so the deleter cannot close the file again and a second finish returns false.
    const bool failed = std::ferror(file_.get()) != 0;
    return std::fclose(file_.release()) == 0 && !failed;
}

void CVrmlCanvas::write(const std::string& text) {
    if (!file_) return;
    std::string bytes;
    bytes.reserve(text.size() + 16);
    for (char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file_.get());
}

void CVrmlCanvas::DrawRectangle(const CanvasRect* r) {
    if (!r) return;
    // A VRML box is centred on its translation, so half the size is added: x 10 and width 5 give
    // 12.
    write("Transform {\ntranslation " + general(r->x + (r->width >> 1)) + " " +
          general(r->y + (r->height >> 1)) + " " + general(0) +
          "\nchildren [\nShape {\n\tgeometry Box { size " + std::to_string(r->width) + " " +
          std::to_string(r->height) +
          " 100}\n  appearance Appearance {  material Material { diffuseColor 1 0 0 } }}\n]}\n");
}

}  // namespace TavGraph
