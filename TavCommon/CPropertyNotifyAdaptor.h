// An IPropertyNotifySink with empty handlers that lives as a member of its owner; the owner overrides
// OnChanged to react. It is never freed through Release.
#pragma once

#include "platform/com/connection.h"
#include "platform/win/export.h"

class TAV_EXPORT CPropertyNotifyAdaptor : public IPropertyNotifySink {
public:
    CPropertyNotifyAdaptor() = default;
    CPropertyNotifyAdaptor(const CPropertyNotifyAdaptor&) = delete;
    CPropertyNotifyAdaptor& operator=(const CPropertyNotifyAdaptor&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT OnChanged(DISPID id) override;
    HRESULT OnRequestEdit(DISPID id) override;
    virtual ~CPropertyNotifyAdaptor();
};
