/*
 * Turns a font description into a GDI enumeration request, keeps the first record the screen
 * reports for it, and scales a height by the ratio of two such records' cell heights.
 */
#include "TavCore/charts/draw/FontLookup.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/gdi.h"
#include "platform/text/text.h"

namespace TavGraph {

namespace {

int take_First(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD, LPARAM data) {
    auto* record = reinterpret_cast<CFontRecord*>(data);
    record->font = *font;
    record->metrics = *metrics;
    record->found = true;
    // Zero ends the enumeration, so a later match cannot overwrite the first.
    return 0;
}

}  // namespace

LOGFONTW font_Request(const CFontSpec& spec) {
    LOGFONTW request{};
    request.lfHeight = -std::abs(spec.height);
    request.lfWeight = (spec.style & 1) ? FW_BOLD : FW_NORMAL;
    request.lfItalic = (spec.style & 2) ? 1 : 0;
    request.lfUnderline = (spec.style & 4) ? 1 : 0;
    request.lfCharSet = DEFAULT_CHARSET;
    // One unit stays free for the terminating zero, which the zeroed request already holds.
    const std::size_t length = std::min<std::size_t>(spec.face.size(), LF_FACESIZE - 1);
    std::copy_n(spec.face.data(), length, request.lfFaceName);
    return request;
}

CFontRecord lookup_Font(const CFontSpec& spec) {
    CFontRecord record;
    const LOGFONTW request = font_Request(spec);
    HDC screen = GetDC(nullptr);
    // The callback runs within this call, so it can fill the local record.
    EnumFontFamiliesExW(screen, &request, &take_First, reinterpret_cast<LPARAM>(&record), 0);
    if (screen) ReleaseDC(nullptr, screen);
    return record;
}

int matched_Height(int height, const CFontRecord& text, const CFontRecord& symbol) {
    // A zero divisor would give MulDiv's -1.
    if (!text.found || !symbol.found || text.metrics.tmHeight <= 0 || symbol.metrics.tmHeight <= 0)
        return height;
    // The sign survives: height -40 with cell heights 20 and 25 gives -32.
    return MulDiv(height, text.metrics.tmHeight, symbol.metrics.tmHeight);
}

}  // namespace TavGraph
