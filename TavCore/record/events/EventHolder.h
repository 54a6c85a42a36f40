// An event a person or family stores: given the tree it hands out its event object, and it names its tag.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "platform/com/unknown.h"

class CEventValue;

struct IEvent;
class EventHolder;

// Makes the holder of a new, empty event of one fixed kind.
using EventKindMaker = std::unique_ptr<EventHolder> (*)();

class EventHolder {
public:
    virtual ~EventHolder() = default;
    virtual HRESULT get_Event(IUnknown* tree, IEvent** event) = 0;
    virtual const char16_t* get_Tag() = 0;
    // Nothing about the event is recorded.
    virtual bool is_Empty() = 0;
    // A holder of a copy of the event.
    virtual std::unique_ptr<EventHolder> clone() const = 0;
    // The maker of an empty event of this event's own kind (birth, death, ...); null for an event whose kind
    // comes from its type alone.
    virtual EventKindMaker kind_Maker() const { return nullptr; }
    // The value held; null for a holder that holds none of its own.
    virtual CEventValue* event_Value() { return nullptr; }
};

template <class Value>
class CValueHolder;

template <class Value>
std::unique_ptr<EventHolder> make_ValueHolder() {
    return std::make_unique<CValueHolder<Value>>();
}

// The holder of one event value of the class; its event objects belong to the object given to get_Event.
template <class Value>
class CValueHolder final : public EventHolder {
public:
    template <class... Args>
    explicit CValueHolder(Args&&... args) : value_(std::forward<Args>(args)...) {}
    CValueHolder(const CValueHolder&) = default;
    CValueHolder& operator=(const CValueHolder&) = default;

    HRESULT get_Event(IUnknown* owner, IEvent** event) override {
        return value_.new_EventObject(owner, event);
    }
    const char16_t* get_Tag() override { return value_.get_Tag(); }
    CEventValue* event_Value() override { return &value_; }
    bool is_Empty() override { return value_.is_Empty(); }
    std::unique_ptr<EventHolder> clone() const override { return std::make_unique<CValueHolder>(*this); }
    EventKindMaker kind_Maker() const override {
        if constexpr (std::is_default_constructible_v<Value>)
            return &make_ValueHolder<Value>;
        else
            return nullptr;
    }
    Value& value() { return value_; }

private:
    Value value_;
};
