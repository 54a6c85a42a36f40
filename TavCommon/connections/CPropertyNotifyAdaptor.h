// An IPropertyNotifySink with empty handlers that lives as a member of its owner; the owner overrides
// OnChanged to react. It is never freed through Release.
#pragma once

#include "platform/com/StaticObject.h"
#include "platform/com/connection.h"
#include "platform/win/export.h"

class TAV_EXPORT CPropertyNotifyAdaptor : public com::StaticObject<com::ComObject<IPropertyNotifySink>> {
public:
    CPropertyNotifyAdaptor() = default;

    HRESULT OnChanged(DISPID id) override;
    HRESULT OnRequestEdit(DISPID id) override;
    ~CPropertyNotifyAdaptor() override;
};
