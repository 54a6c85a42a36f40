// Defining a new event type: the type definition dialog with an editable tag, shown again until the user
// enters a tag that the type map does not have yet, or cancels; then the map makes the type.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/hresult.h"
#include "platform/win/types.h"

struct IEventType;
struct IEventTypeMap;
struct IUnknown;

// What the event type tree offers the procedure: its window, its context and its other object. A plain
// table, no reference counting.
struct IEventTypeHost {
    // The procedure itself, over the host's type map.
    virtual HRESULT define_EventType(IEventTypeMap* map, IEventType** out) = 0;
    virtual HRESULT get_ParentWindow(HWND* out) = 0;
    // With a reference, or null.
    virtual HRESULT get_ContextObject(IUnknown** out) = 0;
    virtual HRESULT get_OtherObject(IUnknown** out) = 0;

protected:
    ~IEventTypeHost() = default;
};

// The tag trimmed of blanks on both sides and upper case, every character that is no ASCII letter, digit or
// "_" made a "_".
std::u16string clean_EventTag(std::u16string_view entered);

// The procedure: the result of the last request for the parent window (S_OK when the dialog could be
// shown). The out argument is not written: the type made is the map's.
HRESULT run_NewEventType(IEventTypeHost* host, IEventTypeMap* map, IEventType** out);
