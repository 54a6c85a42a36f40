// The fallback import filter: any file, embedded as an OLE object and shown through it.
#pragma once

#include "Pixelon/filters/IImageFilter.h"

namespace pixelon {

// A new OLE document filter with one reference; null and E_INVALIDARG when it cannot be made.
HRESULT create_OleFilter(IImageFilter** out);

}  // namespace pixelon
