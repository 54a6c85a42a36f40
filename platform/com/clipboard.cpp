#include "platform/com/clipboard.h"

#include <mutex>

#include "platform/com/ComPtr.h"

namespace {
std::mutex clipboard_lock;
// Never destroyed: at process exit the held object's library may be gone already.
ComPtr<IUnknown>& held() {
    static auto* data = new ComPtr<IUnknown>;
    return *data;
}
// Set while this thread releases the object a new one replaced: an object that empties the clipboard as it
// goes (its data was there) must not take the new object with it.
thread_local bool releasingReplaced = false;
}  // namespace

HRESULT OleSetClipboard(IUnknown* data) {
    if (!data && releasingReplaced) return S_OK;
    ComPtr<IUnknown> old;
    {
        std::lock_guard guard(clipboard_lock);
        old = held();
        held() = data;
    }
    // The old object goes outside the lock: its last release may call back.
    const bool outer = releasingReplaced;
    releasingReplaced = true;
    old.Reset();
    releasingReplaced = outer;
    return S_OK;
}

HRESULT OleGetClipboard(IUnknown** data) {
    if (!data) return E_INVALIDARG;
    std::lock_guard guard(clipboard_lock);
    *data = held().Get();
    if (!*data) return S_FALSE;
    (*data)->AddRef();
    return S_OK;
}
