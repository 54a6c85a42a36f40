// The library's one export: the process's designer manager.
#include "model/IBoxDesign.h"
#include "platform/win/export.h"

extern "C" TAV_EXPORT HRESULT CreateDesignerManagerW(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return E_NOTIMPL;
}
