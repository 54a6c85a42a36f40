// How the background downloads reach an IDownloadCallback: a download finishes on a thread of its own, and
// the callback hears of it on the main thread, as the component system would deliver it there.
#pragma once

#include "TavOpt/update/UpdateState.h"
#include "platform/com/unknown.h"

namespace opt::update {

// Nothing when the object is null or no IDownloadCallback.
JobNotify notify_Of(IUnknown* callback);

}  // namespace opt::update
