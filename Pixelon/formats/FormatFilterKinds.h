// The format filters of the raster formats the image model handles itself, as the filter managers make them.
#pragma once

#include "Pixelon/filters/IImageFilter.h"

namespace pixelon {

enum class FormatFilterKind { Jpeg, Tiff, Gif, Pcx, Bmp, Png, Png8, Targa, PhotoCd };

inline constexpr FormatFilterKind kFormatFilterKinds[] = {
    FormatFilterKind::Jpeg, FormatFilterKind::Tiff,  FormatFilterKind::Gif,
    FormatFilterKind::Pcx,  FormatFilterKind::Bmp,   FormatFilterKind::Png,
    FormatFilterKind::Png8, FormatFilterKind::Targa, FormatFilterKind::PhotoCd};

// A new filter of the kind with one reference; null and E_INVALIDARG when it cannot be made.
HRESULT create_FormatFilter(FormatFilterKind kind, IImageFilter** out);

}  // namespace pixelon
