// The event value of a death ("DEAT", icon 117, sign U+2020): also a cause (feature kind 8) and the person's
// living flag, which the readers clear when a file records the death or the burial.
#pragma once

#include "TavCore/record/events/CEventValue.h"
#include "platform/com/ComPtr.h"

struct IEvent;
struct IFeature;
struct IFeatureCatalog;

class CDeathValue : public CEventValue {
public:
    CDeathValue();
    CDeathValue(const CDeathValue& other);
    CDeathValue& operator=(const CDeathValue& other);
    ~CDeathValue() override;
    HRESULT set_Cause(const char16_t* text, IFeatureCatalog* catalog) override;
    // A death with nothing recorded counts only when the living flag is clear.
    bool is_Unknown() const override;
    HRESULT new_EventObject(IUnknown* owner, IEvent** out) override;
    void set_Counted(bool counted) override;
    virtual HRESULT get_Cause(IFeature** out);
    // Empty including the cause; the living flag is not looked at.
    bool is_Empty() const;
    const char16_t* get_CauseText() const;
    BYTE get_Known() const;
    void put_Known(BYTE known);

private:
    // kind 8; the shared empty feature when there is none
    FeatureUse cause_;
    // the living flag: 1 in a new person
    BYTE known_;
};
