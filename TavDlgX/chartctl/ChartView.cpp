/*
 * Turns a chart's unscaled size into zoom limits and converts between those limits, slider
 * positions, list percentages, integer scales and scroll offsets. zoom_Range comes first, since
 * its ZoomRange feeds the other zoom functions. zoom_List walks the slider through zoom_At, so its
 * entries lie on the slider's curve. Nothing is stored between calls.
 */
#include "TavDlgX/chartctl/ChartView.h"

#include <algorithm>
#include <cmath>

namespace chartview {

ZoomRange zoom_Range(long width, long height, int fontSize, bool ntFamily) {
    if (width <= 0 || height <= 0) return {};
    const double smaller = static_cast<double>(std::min(width, height));
    const double larger = static_cast<double>(std::max(width, height));
    ZoomRange range{100.0 / smaller, 32767.0 / larger};
    if (fontSize > 0) {
        // A chart of 2000 by 1000 has the limits 0.1 and 16.38; font size 12 gives 24 / 12 = 2.0,
        // which lies between them and becomes the maximum.
        const double readable = 24.0 / fontSize;
        if (readable > range.maximum) {
            if (ntFamily) range.maximum = readable;
        } else if (readable > range.minimum) {
            range.maximum = readable;
        }
    }
    return range;
}

double zoom_At(const ZoomRange& range, int position, int first, int last) {
    if (last == first) return range.minimum;
    const double span = std::log(range.maximum - range.minimum + 1.0);
    return range.minimum + std::exp(span * (position - first) / (last - first)) - 1.0;
}

int position_Of(const ZoomRange& range, double zoom, int first, int last) {
    const double span = std::log(range.maximum - range.minimum + 1.0);
    // Equal limits make the span 0, which the division below could not take.
    if (span <= 0.0 || zoom - range.minimum + 1.0 <= 0.0) return 0;
    return static_cast<int>(std::log(zoom - range.minimum + 1.0) * (last - first) / span + 0.5);
}

std::vector<ZoomEntry> zoom_List(const ZoomRange& range) {
    std::vector<ZoomEntry> entries;
    for (int i = 0; i <= 9; ++i) {
        const int position =
            static_cast<int>(std::lround(static_cast<double>(i) * (kSliderMax - kSliderMin - 1) / 9));
        const double zoom = zoom_At(range, position);
        const double percent = 100.0 * zoom;
        int shown = 1;
        if (percent >= 1.0) {
            // The step keeps two leading digits and the count of steps is cut to a multiple of 5:
            // 1638 percent gives k = 2, step 100, 16 steps cut to 15, shown as 1500.
            const int k = std::max(0, static_cast<int>(std::trunc(std::log10(percent) - 1.0)));
            const long step = std::lround(std::pow(10.0, k));
            shown = static_cast<int>(step * (static_cast<long>(percent / step) / 5 * 5));
            if (shown < 1) shown = 1;
        }
        if (!entries.empty() && entries.back().percent == shown) continue;
        entries.push_back({shown, static_cast<float>(zoom)});
    }
    return entries;
}

Scale scale_Of(const ZoomRange& range, double zoom) {
    zoom = std::clamp(zoom, range.minimum, std::max(range.minimum, range.maximum));
    // The larger part of the fraction is fixed at 65535: zoom 2.0 gives 65535 / 32767, zoom 0.5
    // gives 32767 / 65535.
    if (zoom > 1.0) return {65535, static_cast<int>(65535.0 / zoom)};
    return {static_cast<int>(zoom * 65535.0), 65535};
}

int clamp_Offset(long offset, int client, long chart) {
    if (chart <= client) return 0;
    return static_cast<int>(std::clamp(offset, static_cast<long>(client) - chart, 0L));
}

}  // namespace chartview
