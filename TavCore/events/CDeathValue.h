// The event value of a death ("DEAT", icon 117, sign U+2020): also a cause (feature kind 8) and whether the
// person is known to have died (the living flag of a person).
#pragma once

#include "TavCore/events/CEventValue.h"
#include "platform/com/ComPtr.h"

struct IEvent;
struct IEventType;
struct IFeature;
struct IFeatureCatalog;

class CDeathValue : public CEventValue {
public:
    CDeathValue();
    CDeathValue(const CDeathValue& other);
    CDeathValue& operator=(const CDeathValue& other);
    ~CDeathValue() override;
    HRESULT set_Cause(const char16_t* text, IFeatureCatalog* catalog) override;
    bool is_Unknown() const override;
    int format_Line(char16_t* buffer) const override;
    LONG get_IconId() const override;
    const char16_t* get_Tag() const override;
    const char16_t* get_Label() const override;
    HRESULT get_EventType(IEventType** out) override;
    HRESULT new_EventObject(IUnknown* owner, IEvent** out) override;
    virtual HRESULT get_Cause(IFeature** out);
    // Empty including the cause.
    bool is_Empty() const;
    const char16_t* get_CauseText() const;
    BYTE get_Known() const;
    void put_Known(BYTE known);

private:
    // kind 8; the shared empty feature when there is none
    com::ComPtr<IFeature> cause_;
    // the living flag: 1 in a new person
    BYTE known_;
};
