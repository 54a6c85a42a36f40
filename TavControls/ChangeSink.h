// A property-change sink that lives as a member of its control and runs the control's handler on every
// change; the handler's failure is the caller's answer.
#pragma once

#include <functional>

#include "TavCommon/connections/CPropertyNotifyAdaptor.h"

namespace controls {

class CChangeSink : public CPropertyNotifyAdaptor {
public:
    explicit CChangeSink(std::function<void()> changed) : changed_(std::move(changed)) {}
    HRESULT OnChanged(DISPID) override {
        if (changed_) changed_();
        return S_OK;
    }
    IUnknown* unknown() { return static_cast<IPropertyNotifySink*>(this); }

private:
    std::function<void()> changed_;
};

}  // namespace controls
