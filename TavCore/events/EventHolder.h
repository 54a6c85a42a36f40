// An event a person or family stores: given the tree it hands out its event object, and it names its tag.
#pragma once

#include <memory>

#include "platform/com/unknown.h"

struct IEvent;

class EventHolder {
public:
    virtual ~EventHolder() = default;
    virtual HRESULT get_Event(IUnknown* tree, IEvent** event) = 0;
    virtual const char16_t* get_Tag() = 0;
    // Nothing about the event is recorded.
    virtual bool is_Empty() = 0;
    // A holder of a copy of the event.
    virtual std::unique_ptr<EventHolder> clone() const = 0;
};
