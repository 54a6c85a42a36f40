/*
 * Default handlers that ignore changes and, by answering S_OK, permit each requested edit.
 */
#include "TavCommon/connections/CPropertyNotifyAdaptor.h"

HRESULT CPropertyNotifyAdaptor::OnChanged(DISPID) {
    return S_OK;
}

HRESULT CPropertyNotifyAdaptor::OnRequestEdit(DISPID) {
    return S_OK;
}

CPropertyNotifyAdaptor::~CPropertyNotifyAdaptor() = default;
