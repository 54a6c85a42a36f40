/*
 * Sends one drawing, supplied as a callback, to an EPS file, a PDF or a scaled printer page. Each
 * route reports its progress, lets the callback draw on a surface and then finishes that surface;
 * success needs both the drawing and the finished file. The PDF route first writes a temporary EPS
 * through write_DrawingEps and converts that.
 */
#include "TavCore/postscript/DrawingOutput.h"

#include <algorithm>
#include <cstdint>

#include "TavCommon/connections/CProgress.h"
#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/postscript/CEpsCanvas.h"
#include "TavCore/postscript/CPsDocCanvas.h"
#include "TavCore/postscript/PdfConversion.h"
#include "general/IGeneral.h"
#include "platform/text/text.h"

namespace TavGraph {

namespace {
// The product is formed in 64 bits and the quotient truncated toward zero, then clamped to the
// 32-bit range. A zero denominator gives 0.
LONG muldiv(std::int64_t value, std::int64_t numerator, std::int64_t denominator) {
    return denominator ? static_cast<LONG>(
                             std::clamp<std::int64_t>(value * numerator / denominator, INT32_MIN, INT32_MAX))
                       : 0;
}
}  // namespace

bool write_DrawingEps(const char16_t* path, const CanvasRect& extent, int width, IProgressSrc* progressSource,
                      const DrawInto& draw) {
    if (!path) return false;
    const CProgress progress(progressSource);
    progress.SetAction(4427);
    progress.Format(4656, path);
    bool drawn = false, written = false;
    {
        CEpsCanvas eps(path, extent, width);
        drawn = draw(eps);
        // finish runs even when drawing failed, and the block's end destroys the surface before
        // the file may be deleted below.
        written = eps.finish();
    }
    if (!written) core::general().delete_File(path);
    return drawn && written && !progress.IsCanceled();
}

HRESULT export_DrawingPdf(const char16_t* path, const CanvasRect& extent, IProgressSrc* progressSource,
                          const DrawInto& draw) {
    if (!path || extent.width <= 0 || extent.height <= 0) return E_INVALIDARG;
    const CProgress progress(progressSource);
    // The longer side gets 3250 units: an extent of 1000 by 2000 gives the width 3250 * 1000 /
    // 2000 = 1625.
    const int width =
        extent.width >= extent.height ? 3250 : static_cast<int>(muldiv(3250, extent.width, extent.height));
    const char16_t* made = core::general().create_TempFile(u".eps");
    if (!made || !*made) return E_FAIL;
    const std::u16string temp = made;
    struct Remove {
        const std::u16string& path;
        ~Remove() { core::general().delete_File(path.c_str()); }
    } remove{temp};
    if (!write_DrawingEps(temp.c_str(), extent, width, progressSource, draw)) {
        // Cancelling also makes the EPS step return false, so it is asked about first and reported
        // as an abort, not logged as an error.
        if (progress.IsCanceled()) return E_ABORT;
        log_Error("TavGraph::export_DrawingPdf failed, reason: the EPS file could not be written.");
        return E_FAIL;
    }
    progress.SetAction(4435);
    progress.Format(4656, path);
    if (progress.IsCanceled()) return E_ABORT;
    return convert_EpsToPdf(path, temp.c_str());
}

// A missing side follows from the extent's proportions. Height 2000 with margins of 100 above and
// below and no offset leaves 1800, and an extent of 400 by 300 then gives the width 2400. When
// both sides are set they are used as they are, without subtracting margins.
SIZE print_Size(const PsPrintLayout& l, const CanvasRect& extent) {
    if (l.width <= 0 && l.height <= 0)
        return SIZE{muldiv(extent.width, 254, 720), muldiv(extent.height, 254, 720)};
    if (l.width <= 0) {
        const LONG h = l.height - l.marginTop - l.marginBottom - l.offsetY;
        return SIZE{muldiv(h, extent.width, extent.height), h};
    }
    if (l.height <= 0) {
        const LONG w = l.width - l.marginLeft - l.marginRight - l.offsetX;
        return SIZE{w, muldiv(w, extent.height, extent.width)};
    }
    return SIZE{l.width, l.height};
}

bool print_DrawingToPs(const char16_t* path, const PsPrintLayout& l, const CanvasRect& extent, bool landscape,
                       IProgressSrc* progressSource, const DrawInto& draw) {
    if (extent.width <= 0 || extent.height <= 0) return false;
    const CProgress progress(progressSource);
    progress.SetAction(4434);
    progress.Format(4656, path ? path : u"");
    const SIZE size = print_Size(l, extent);
    // A length of 254 at resolution 600 gives 254 * 6000 / 254 = 6000 dots.
    auto device = [&](LONG tenths) { return muldiv(tenths, std::int64_t{l.resolution} * 10, 254); };
    const CanvasRect page{device(l.marginLeft), device(l.marginTop), device(size.cx), device(size.cy)};
    const CanvasRect paper{0, 0, device(l.marginLeft + l.offsetX + size.cx + l.marginRight),
                           device(l.marginTop + l.offsetY + size.cy + l.marginBottom)};
    CPsPrinterCanvas surface(path, page, paper, extent, SIZE{l.resolution, l.resolution}, landscape,
                             progressSource);
    const bool drawn = draw(surface);
    // finish stands first, so the document is closed even when the callback failed.
    return surface.finish() && drawn;
}

}  // namespace TavGraph
