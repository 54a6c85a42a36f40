#include "platform/com/clipboard.h"

#include <mutex>

#include "platform/com/ComPtr.h"

namespace {
std::mutex lock;
// Never destroyed: at process exit the held object's library may be gone already.
ComPtr<IUnknown>& held() {
    static auto* data = new ComPtr<IUnknown>;
    return *data;
}
}  // namespace

HRESULT OleSetClipboard(IUnknown* data) {
    ComPtr<IUnknown> old;
    {
        std::lock_guard guard(lock);
        old = held();
        held() = data;
    }
    // The old object goes outside the lock: its last release may call back.
    return S_OK;
}

HRESULT OleGetClipboard(IUnknown** data) {
    if (!data) return E_INVALIDARG;
    std::lock_guard guard(lock);
    *data = held().Get();
    if (!*data) return S_FALSE;
    (*data)->AddRef();
    return S_OK;
}
