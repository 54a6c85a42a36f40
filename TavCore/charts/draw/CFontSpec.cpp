/*
 * Decides at the first field that differs, and compares numbers with < instead of subtracting, so
 * extreme values cannot overflow the result.
 */
#include "TavCore/charts/draw/CFontSpec.h"

#include "platform/text/text.h"

namespace TavGraph {

int compare_Fonts(const CFontSpec& a, const CFontSpec& b) {
    if (int faces = text::compare_NoCase(a.face, b.face)) return faces;
    if (a.height != b.height) return a.height < b.height ? -1 : 1;
    if (a.style != b.style) return a.style < b.style ? -1 : 1;
    if (a.color != b.color) return a.color < b.color ? -1 : 1;
    return 0;
}

}  // namespace TavGraph
