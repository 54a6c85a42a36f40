// How the picture objects tell their IPropertyNotifySink listeners that they changed.
#pragma once

#include "TavCommon/connections/CCallbackAdapter.h"
#include "TavCommon/connections/CInConnections.h"

inline void notify_Changed(const CInConnections& connections, DISPID dispid = DISPID_PICTURE) {
    CCallbackAdapter changed(&notify_PropertyChanged, dispid);
    connections.Fire(IID_IPropertyNotifySink, &changed);
}
