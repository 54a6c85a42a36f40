/*
 * Answers COM calls for a sink whose lifetime belongs to its owner, so no references are counted
 * and both notifications succeed without acting.
 */
#include "TavCommon/CPropertyNotifyAdaptor.h"

HRESULT CPropertyNotifyAdaptor::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IPropertyNotifySink) {
        *out = static_cast<IPropertyNotifySink*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG CPropertyNotifyAdaptor::AddRef() {
    // A constant, paired with the 1 from Release, so a caller never sees the count reach zero.
    return 2;
}

ULONG CPropertyNotifyAdaptor::Release() {
    return 1;
}

HRESULT CPropertyNotifyAdaptor::OnChanged(DISPID) {
    return S_OK;
}

HRESULT CPropertyNotifyAdaptor::OnRequestEdit(DISPID) {
    // S_OK permits the requested edit; an override can return S_FALSE to refuse it.
    return S_OK;
}

CPropertyNotifyAdaptor::~CPropertyNotifyAdaptor() = default;
