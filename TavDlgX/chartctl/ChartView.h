// The chart window's view arithmetic without a window: the zoom limits of a chart, the logarithmic zoom
// slider, the entries of the zoom list, the scale of a zoom and the clamping of the scroll offset.
#pragma once

#include <vector>

namespace chartview {

// The slider's positions after the range is set up.
inline constexpr int kSliderMin = 0, kSliderMax = 32767;

struct ZoomRange {
    double minimum = 0.0;
    double maximum = 1.0;
};

// The limits for a chart of the unscaled extent: the smaller side shrinks to 100 pixels, the larger grows to
// 32767; the zoom at which the text (font size) is 24 pixels high may move the maximum. A side of 0 gives
// 0.0 to 1.0.
ZoomRange zoom_Range(long width, long height, int fontSize, bool ntFamily = true);

// The slider maps positions to zooms logarithmically: equal steps multiply (zoom - minimum + 1).
double zoom_At(const ZoomRange& range, int position, int first = kSliderMin, int last = kSliderMax);
int position_Of(const ZoomRange& range, double zoom, int first = kSliderMin, int last = kSliderMax);

// One entry of the zoom list: the shown percentage and the zoom it stands for.
struct ZoomEntry {
    int percent;
    float zoom;
};
// Ten slider positions as rounded percentages, equal neighbours once.
std::vector<ZoomEntry> zoom_List(const ZoomRange& range);

// The chart's scale for a zoom clamped to the range, as numerator and denominator.
struct Scale {
    int numerator;
    int denominator;
};
Scale scale_Of(const ZoomRange& range, double zoom);

// A scroll offset on one axis: 0 when the chart fits the client, else within [client - chart, 0].
int clamp_Offset(long offset, int client, long chart);

}  // namespace chartview
