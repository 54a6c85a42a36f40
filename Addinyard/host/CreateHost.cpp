// The library's export: a new filter host for the caller.
#include <new>

#include "Addinyard/host/CFilterHost.h"
#include "platform/win/export.h"

extern "C" TAV_EXPORT HRESULT CreateHostW(IImageFilterHost** out) {
    if (!out) return E_INVALIDARG;
    try {
        *out = com::make_object<addinyard::CFilterHost>().Detach();
        return S_OK;
    } catch (const std::bad_alloc&) {
        *out = nullptr;
        return E_INVALIDARG;
    }
}
