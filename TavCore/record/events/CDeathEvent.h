// The event object of a death value: also answers IEvent2, and its cause is the value's.
#pragma once

#include "TavCore/record/events/CEvent.h"
#include "model/IEvent2.h"
#include "platform/com/ComExtension.h"

class CDeathValue;

// A caller holding this object gets the same answers as from a plain CEvent, except for the cause
// and is_Empty.
class CDeathEvent : public com::ComExtension<CEvent, IEvent2> {
public:
    CDeathEvent(CDeathValue* value, IUnknown* owner);

    // IEvent2
    HRESULT is_Unknown() override;
    HRESULT has_Image() override;
    HRESULT has_Note() override;
    HRESULT get_Text(const char16_t** text) override;
    HRESULT get_Type(IEventType** out) override;
    HRESULT get_Type(const char16_t** tag) override;
    HRESULT get_Date(IDate** out) override;
    HRESULT get_Place(IFeature** place, IFeatureList** places) override;
    HRESULT get_Images(IImageManager** out) override;
    HRESULT get_Note(INote** out) override;
    HRESULT get_Sources(ISourceable** out) override;
    // CEvent's version has no cause to give and ends in E_FAIL; this one succeeds, with the cause
    // the value holds.
    HRESULT get_Cause(IFeature** cause, IFeatureList** causes) override;
    HRESULT set_Cause(const char16_t* text) override;
    HRESULT set_Place(const char16_t* text) override;
    // S_OK when nothing is recorded, E_FAIL otherwise, so SUCCEEDED is enough to test it.
    HRESULT is_Empty() override;

private:
    CDeathValue* death() const;
};
