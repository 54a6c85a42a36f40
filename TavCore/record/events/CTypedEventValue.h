// The event value of a user-defined event type: tag, icon and label come from the type object it was made
// for.
#pragma once

#include <string>
#include <utility>

#include "TavCore/record/events/CEventValue.h"
#include "platform/com/unknown.h"

struct IEventType;

class CTypedEventValue : public CEventValue {
public:
    explicit CTypedEventValue(IEventType* type);
    // The type's icon; 112 without a type.
    LONG get_IconId() const override;
    const char16_t* get_Tag() const override;
    const char16_t* get_Label() const override;
    HRESULT get_EventType(IEventType** out) override;

    // Reading
    // The text a file gives on the event's line ("1 _XYZ abc").
    const std::u16string& text() const { return text_; }
    void set_Text(std::u16string text) { text_ = std::move(text); }

private:
    std::u16string text_;
};
