/*
 * Lets a sink connect itself to an object's property notifications and disconnect again, both
 * through one lookup of the connection point.
 */
#include "TavCommon/connections/CPropertyNotifySink.h"

#include <utility>

#include "platform/com/ComPtr.h"

namespace {

HRESULT find_NotifyPoint(IUnknown* object, ComPtr<IConnectionPoint>& point) {
    ComPtr<IConnectionPointContainer> container;
    HRESULT hr = object->QueryInterface(IID_PPV_ARGS(&container));
    if (FAILED(hr)) return hr;
    if (!container) return E_NOINTERFACE;
    hr = container->FindConnectionPoint(IID_IPropertyNotifySink, &point);
    // Guards the callers, which use the point without a check after success.
    if (SUCCEEDED(hr) && !point) hr = E_FAIL;
    return hr;
}

}  // namespace

HRESULT CPropertyNotifySink::AdvisePropertyNotifySink(IUnknown* object) {
    if (!object) return E_INVALIDARG;
    ComPtr<IConnectionPoint> point;
    HRESULT hr = find_NotifyPoint(object, point);
    if (FAILED(hr)) return hr;
    // Only one cookie is kept, so undo an existing connection before advising again.
    return point->Advise(static_cast<IPropertyNotifySink*>(this), &cookie_);
}

HRESULT CPropertyNotifySink::UnadvisePropertyNotifySink(IUnknown* object) {
    // Cleared before any check. The object must be the one that was advised, since the cookie
    // means nothing to another.
    const DWORD cookie = std::exchange(cookie_, 0);
    if (!object) return E_INVALIDARG;
    ComPtr<IConnectionPoint> point;
    HRESULT hr = find_NotifyPoint(object, point);
    if (FAILED(hr)) return hr;
    return point->Unadvise(cookie);
}
