/*
 * Turns a callback object into a function that posts the call to the UI dispatcher. Both lambdas
 * hold the listener, so it lives until the posted call has run.
 */
#include "TavOpt/update/JobCallback.h"

#include "model/IUpdateEngine.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/UiDispatcher.h"

namespace opt::update {

JobNotify notify_Of(IUnknown* callback) {
    ComPtr<IDownloadCallback> listener;
    if (!callback || FAILED(callback->QueryInterface(IID_PPV_ARGS(&listener)))) return nullptr;
    return [listener] { ui::UiDispatcher::instance().post([listener] { listener->JobTransferred(); }); };
}

}  // namespace opt::update
