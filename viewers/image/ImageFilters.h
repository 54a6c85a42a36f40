// The viewer's filters: the eleven fixed kernels, the box, median, minimum and maximum filters over a
// neighbourhood, and the histogram equalisation. They work on the three colour bytes of every pixel and keep
// its fourth byte; the border is reflected (the edge pixel repeats). Null for values the filter cannot use.
#pragma once

#include "viewers/image/CImageBuffer.h"

namespace viewers {

// The fixed kernels in the order of the predefined-filter dialog.
enum class FixedFilter : int {
    PrewittVertical,
    PrewittHorizontal,
    SobelVertical,
    SobelHorizontal,
    Laplace3x3,
    Laplace5x5,
    Gauss3x3,
    Gauss5x5,
    HighPass3x3,
    HighPass5x5,
    Sharpen3x3,
};
inline constexpr int kFixedFilterCount = 11;

enum class Neighbourhood { Box, Median, Minimum, Maximum };

// Null for a kind outside the eleven.
ImagePtr fixed_Filter(const CImageBuffer& source, int kind);
// A neighbourhood of columns x rows anchored at (columns / 2, rows / 2); null for a size below 1.
ImagePtr neighbourhood_Filter(const CImageBuffer& source, Neighbourhood kind, int columns, int rows);
// Spreads each colour channel's values over the whole range by its histogram.
ImagePtr equalize(const CImageBuffer& source);

}  // namespace viewers
