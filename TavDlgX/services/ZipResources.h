// The ZIP archives among the dialog library's own resources (type "ZIP"): 9077 holds a sample family file
// for the chart previews.
#pragma once

#include "model/IResourceZipFactory.h"
#include "platform/com/hresult.h"

inline constexpr int kZipSampleFamily = 9077;

// The factory over the library's own module; E_INVALIDARG and null when it cannot be made.
HRESULT open_ZipResources(IResourceZipFactory** out);
