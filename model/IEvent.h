// One event of a person or family: a view over the owner's event value.
#pragma once

#include "model/IEventBase.h"

struct IEvent : IEventBase {
    TAV_INTERFACE(IEvent, IUnknown, "BBF71B57-E875-42DD-A851-924363A1B579")

protected:
    // Deleting destructor: the object frees itself on its last Release.
    virtual ~IEvent() = default;

public:
    virtual HRESULT copy_To(IUnknown* target) = 0;
    // Null stores the empty text.
    [[nodiscard]] virtual HRESULT put_NoteText(const char16_t* text) = 0;
    // Day, month and year as one word; the qualifier stays.
    [[nodiscard]] virtual HRESULT put_PackedDate(LONG date) = 0;
    // E_FAIL when the text is not a date.
    virtual HRESULT parse_Date(const char16_t* text) = 0;
};

inline constexpr const IID& IID_IEvent = IEvent::tav_iid;
