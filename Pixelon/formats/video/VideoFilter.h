// The import filter for video files: a video is shown as the still picture of its first frame.
#pragma once

#include "Pixelon/filters/IImageFilter.h"

namespace pixelon {

// A new video frame filter with one reference; null and E_INVALIDARG when it cannot be made.
HRESULT create_VideoFilter(IImageFilter** out);

}  // namespace pixelon
